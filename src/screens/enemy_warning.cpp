#include "screens/enemy_warning.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "feedback/image_tweener.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"

namespace game {

namespace art = popup_art;
using engine::Color;

namespace {

// A wait that fades the group from `from` to `to` over kFadeSeconds of real time.
auto FadeGroup(engine::Handle<engine::ui::CanvasGroup> group, float from, float to) {
    if (group) group->alpha = from;
    return engine::WaitPerFrame([group, from, to, elapsed = 0.0f](float, float realDelta) mutable {
        elapsed += realDelta;
        const float t = std::clamp(elapsed / EnemyWarning::kFadeSeconds, 0.0f, 1.0f);
        if (group) group->alpha = from + (to - from) * t;
        return t >= 1;
    });
}

}  // namespace

void EnemyWarning::SetText(std::string_view text) {
    if (engine::ui::Text* label = TheText.Get()) label->SetText(text);
}

void EnemyWarning::OnShow() {
    SoundManager::PlaySound(SoundNames::WaveWarning);
    ApplyTweensBelow(gameObject(), false);
    StartRoutine(ShowRoutine());
}

void EnemyWarning::OnHide() {
    KillTweensBelow(gameObject());
}

engine::Routine EnemyWarning::ShowRoutine() {
    co_await FadeGroup(objCanvas, 0, 1);
    co_await engine::WaitRealSeconds(popupDuration);
    co_await FadeGroup(objCanvas, 1, 0);
    co_await engine::WaitRealSeconds(kFadeSeconds);
    // The hook is copied first: it may outlive this popup if it reloads the scene.
    std::function<void()> over = onWarningOver;
    CanvasController::ClosePopup(CanvasPopups::EnemyWarning, [over] {
        if (over) over();
    });
}

EnemyWarning& AddEnemyWarning(CanvasController& screens) {
    auto& warning = AddScreenElement<EnemyWarning>(screens, CanvasPopups::EnemyWarning);
    // Its own routine fades it; the element itself just appears.
    warning.animOpenName = "Shown";
    engine::GameObject& root = warning.gameObject();

    engine::GameObject& content = art::Node(root, "Content", {0, 330}, {1080, 300});
    auto& group = content.AddComponent<engine::ui::CanvasGroup>();
    group.blocksRaycasts = false;  // the battle goes on under it
    art::Box(content, "Shadow", {0, -14}, {1140, 230}, Color::Black().WithAlpha(0.35f), 0);
    art::Box(content, "Stripe", {0, 0}, {1140, 230}, Color::FromHex(0x7d0f1c).WithAlpha(0.92f), 0);
    art::Box(content, "EdgeTop", {0, 108}, {1140, 14}, art::kGold, 0);
    art::Box(content, "EdgeBottom", {0, -108}, {1140, 14}, art::kGold, 0);
    // Slow rays turn behind the warning sign, which throbs; the words slide in from the right.
    engine::ui::Image& rays = art::Icon(content, "Rays", "armory_rays", {-410, 0}, 224);
    rays.SetColor(art::kGold.WithAlpha(0.55f));
    auto& spin = rays.gameObject().AddComponent<ImageTweener>();
    spin.tweenType = ImageTweener::TweenType::Rotation360Loop;
    spin.rotationDuration = 6;
    engine::ui::Image& icon = art::Icon(content, "Icon", "popup_warning", {-410, 0}, 150);
    icon.gameObject().AddComponent<ImageTweener>().tweenType = ImageTweener::TweenType::Pulse;
    auto& text = art::Label(content, "Text", "", {70, 0}, {820, 180}, 76, Color::FromHex(0xffe9a8));
    text.wrap = true;
    text.minFontSize = 40;
    auto& entry = text.gameObject().AddComponent<ImageTweener>();
    entry.tweenType = ImageTweener::TweenType::SingleAnimation;
    entry.entryDirection = ImageTweener::EntryDirection::Right;
    entry.offsetAmount = 260;

    warning.objCanvas = &group;
    warning.TheText = &text;
    return warning;
}

}  // namespace game
