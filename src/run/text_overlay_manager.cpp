#include "run/text_overlay_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "run/floating_text_zav.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

// Lifts above the target's position, and how far each kind of text rises.
constexpr float kSmallLift = 1;
constexpr float kSmallRise = 1;
constexpr float kBannerLift = 3;
constexpr float kBannerRise = 2;

// Both templates: a root for the tweens and a child with a world-space canvas and its Text, on the
// last sorting layer so that no unit or effect covers a number. Banners draw over small texts.
// A banner shrinks its font to its rect's width (at its grown scale of 1.25 the rect spans most of
// the screen) so that a long one such as "CHAIN CREATED!" still reads whole.
void BuildFloatingText(engine::GameObject& root, int sortingOrder, engine::Vec2 canvasSize, bool fitWidth) {
    auto& zav = root.AddComponent<FloatingTextZav>();
    engine::GameObject& label = engine::ui::CreateUiObject(root.scene(), "Label", &root);
    const float k = 1 / FloatingTextZav::kCanvasPixelsPerUnit;
    label.transform().localScale = {k, k, 1};
    auto& canvas = label.AddComponent<engine::ui::Canvas>();
    canvas.renderMode = engine::ui::Canvas::RenderMode::WorldSpace;
    canvas.sortingLayer = engine::SortingLayer::MoreUI;
    canvas.sortingOrder = sortingOrder;
    canvas.raycastEnabled = false;
    auto& rect = *label.GetComponent<engine::ui::RectTransform>();
    rect.SetSizeDelta(canvasSize);
    rect.SetAnchoredPosition({0, 0});
    auto& text = label.AddComponent<engine::ui::Text>("", 72.0f, engine::Color::White());
    text.wrap = false;  // a long banner stays one line and may run past its rect
    text.alignment = engine::ui::HorizontalAlign::Center;
    text.verticalAlignment = engine::ui::VerticalAlign::Middle;
    text.outlineColor = engine::Color{0.09f, 0.05f, 0.12f, 1};
    text.shadowOffset = {0, -7};
    text.shadowColor = engine::Color{0, 0, 0, 0.35f};
    text.raycastTarget = false;
    text.autoSize = fitWidth;
    text.minFontSize = 24;
    zav.text = &text;
}

}  // namespace

FloatingTextZav* TextOverlayManager::Spawn(const std::string& templateName, const engine::Transform* target,
                                           float lift, std::string_view message) {
    if (!target) {
        engine::Log::Warning("TextOverlayManager: no target to show \"{}\" over", message);
        return nullptr;
    }
    GameManager* manager = GameManager::Existing();
    engine::GameObject* parent = manager ? manager->Container.Get() : nullptr;
    engine::GameObject* object =
        scene().Instantiate(templateName, target->position() + engine::Vec3{0, lift, 0}, parent);
    if (!object) return nullptr;  // the scene has logged the unknown template
    // Cameras look straight down -z, so facing the main camera means no turn at all.
    object->transform().SetRotation(0);
    auto* zav = object->GetComponent<FloatingTextZav>();
    if (!zav) {
        engine::Log::Error("TextOverlayManager: template \"{}\" has no FloatingTextZav", templateName);
        scene().Destroy(*object);
    }
    return zav;
}

bool TextOverlayManager::SmallTextsFull() {
    // Pruned only once full, so a quiet fight never walks the list.
    if (smallTexts_.size() < kMaxSmallTexts) return false;
    std::erase_if(smallTexts_, [](const engine::Handle<FloatingTextZav>& t) { return !t; });
    return smallTexts_.size() >= kMaxSmallTexts;
}

FloatingTextZav* TextOverlayManager::ShowOverlayText(const engine::Transform* target,
                                                     std::string_view message, engine::Color color,
                                                     float duration, float fontSize, bool rotatetext,
                                                     bool isCrit) {
    if (SmallTextsFull()) return nullptr;
    FloatingTextZav* text = Spawn(floatingTextTemplate, target, kSmallLift, message);
    if (!text) return nullptr;
    text->Setup(message, color, duration, kSmallRise, fontSize, rotatetext, isCrit);
    smallTexts_.emplace_back(text);
    return text;
}

FloatingTextZav* TextOverlayManager::ShowOverlayText2(const engine::Transform* target,
                                                      std::string_view message, engine::Color color,
                                                      float duration, float fontSize) {
    FloatingTextZav* text = Spawn(floatingBannerTemplate, target, kBannerLift, message);
    if (text) text->Setup2(message, color, duration, kBannerRise, fontSize);
    return text;
}

void RegisterFloatingTextTemplates(engine::Catalog& catalog) {
    catalog.RegisterTemplate(kFloatingTextTemplate, [](engine::GameObject& root) {
        BuildFloatingText(root, draw_order::kFloatingTexts, {800, 300}, false);
    });
    catalog.RegisterTemplate(kFloatingBannerTemplate, [](engine::GameObject& root) {
        BuildFloatingText(root, draw_order::kBanners, {820, 400}, true);
    });
}

void RegisterFloatingTextContent(engine::Catalog& catalog) {
    RegisterFloatingTextTemplates(catalog);
    AddMainScenePart("TextOverlayManager", [](MainSceneRefs& refs) {
        refs.scene.CreateObject("TextOverlayManager").AddComponent<TextOverlayManager>();
    });
}

}  // namespace game
