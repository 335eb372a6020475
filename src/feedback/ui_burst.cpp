/*
 * Builds a ring of spark images and animates them on demand. AddUiBurst creates the node and its
 * children; Play later reads those children back, puts each at its starting pose and gives it
 * three tweens of equal length, for position, scale and alpha.
 */
#include "feedback/ui_burst.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/ui.h"

namespace game {

void UiBurst::Play() {
    engine::TweenManager* tweens = engine::Runtime::Exists() ? &engine::Runtime::Current().tweens() : nullptr;
    engine::GameObject& root = gameObject();
    root.SetActive(true);
    // A copy, so the count that spaces the angles stays fixed during the loop.
    const std::vector<engine::GameObject*> sparks = root.children();
    const int count = static_cast<int>(sparks.size());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* spark = sparks[static_cast<std::size_t>(i)];
        auto* rect = spark ? spark->GetComponent<engine::ui::RectTransform>() : nullptr;
        auto* image = spark ? spark->GetComponent<engine::ui::Image>() : nullptr;
        if (!rect || !image) continue;
        // Comes before the reset, so a tween stopped here cannot write over the fresh starting
        // pose.
        if (tweens) tweens->KillTweensOf(spark);
        // Twelve sparks stand 30 degrees apart; spark 3 lands between 78 and 102, so the jitter
        // never makes neighbours swap places.
        const float angle =
            360.0f * static_cast<float>(i) / static_cast<float>(count) + engine::Random::Range(-12.0f, 12.0f);
        // With the default distance of 190 this gives about 133 to 218 units.
        const float reach = distance * engine::Random::Range(0.7f, 1.15f);
        const engine::Vec2 to =
            engine::Vec2{std::cos(engine::kDeg2Rad * angle), std::sin(engine::kDeg2Rad * angle)} * reach;
        rect->SetAnchoredPosition({0, 0});
        spark->transform().localScale = {1, 1, 1};
        image->SetAlpha(1);
        if (!tweens) continue;
        tweens
            ->To(
                rect, [rect] { return rect->anchoredPosition(); },
                [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); }, to, kSeconds)
            .SetEase(engine::Ease::OutCubic)
            .SetUpdate(true);
        tweens->Scale(*spark, 0.2f, kSeconds).SetEase(engine::Ease::InQuad).SetUpdate(true);
        tweens->Fade(*image, 0, kSeconds).SetEase(engine::Ease::InQuad).SetUpdate(true);
    }
}

UiBurst& AddUiBurst(engine::GameObject& parent, std::string name, engine::Vec2 at, engine::Color color,
                    engine::Vec2 anchor, int sparks) {
    engine::GameObject& o = engine::ui::Node(parent, std::move(name), at, {10, 10}, anchor);
    auto& burst = o.AddComponent<UiBurst>();
    for (int i = 0; i < sparks; ++i) {
        // Even sparks are 48 units and odd ones 34, so sizes alternate round the ring.
        engine::ui::Image& spark = engine::ui::Icon(o, "Spark", {}, {0, 0}, i % 2 ? 34.0f : 48.0f);
        spark.SetSprite("spark");
        spark.SetColor(color.WithAlpha(0));
    }
    return burst;
}

}  // namespace game
