#include "ui/screen_animations.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"

namespace game {

namespace {

// The controller as a data asset, so that Resources keeps one per Runtime.
struct ScreenAnimationAsset {
    std::shared_ptr<const engine::AnimatorController> controller;
};

void from_json(const nlohmann::json& json, ScreenAnimationAsset& asset) {
    asset.controller = engine::AnimatorController::FromJson(json, kScreenAnimationsResource);
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> DefaultScreenAnimations() {
    if (!engine::Runtime::Exists()) {
        engine::Log::Error("Screen animations need a running game");
        return nullptr;
    }
    auto asset =
        engine::Runtime::Current().resources().LoadAsset<ScreenAnimationAsset>(kScreenAnimationsResource);
    if (!asset) return nullptr;  // Resources has said why
    if (!asset->controller || asset->controller->empty()) {
        engine::Log::Error("Screen animations \"{}\" hold no states; screens open without animation",
                           kScreenAnimationsResource);
        return nullptr;
    }
    return asset->controller;
}

engine::ui::CanvasGroup* CanvasGroupFader::Group() const {
    if (!group_) group_ = GetComponent<engine::ui::CanvasGroup>();
    return group_.Get();
}

engine::Color CanvasGroupFader::color() const {
    const engine::ui::CanvasGroup* g = Group();
    return engine::Color::White().WithAlpha(g ? g->alpha : 1.0f);
}

void CanvasGroupFader::SetColor(engine::Color c) {
    engine::ui::CanvasGroup* g = Group();
    if (!g) {
        // A fade needs a group to act on; one is made rather than losing the fade.
        engine::Log::Warning("CanvasGroupFader on {} had no CanvasGroup; one is added", gameObject().name);
        g = &gameObject().AddComponent<engine::ui::CanvasGroup>();
        group_ = g;
    }
    g->alpha = engine::Clamp01(c.a);
}

}  // namespace game
