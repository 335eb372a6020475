/*
 * Builds the object tree the screen controller works on. CreateScreenCanvas makes the canvas, its
 * layers and the controller once, and CreateScreenElement then adds screens to those layers. Both
 * keep what they build inactive until it is complete, because waking an object starts its
 * components' own work. The controller's handles and lists link the two: elements find their layer
 * there and are recorded there.
 */
#include "ui/canvas_controller.h"

#include <array>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

// A child of `parent` covering it.
engine::GameObject& FullScreenChild(engine::Scene& scene, std::string name, engine::GameObject& parent) {
    engine::GameObject& o = engine::ui::CreateUiObject(scene, std::move(name), &parent);
    o.GetComponent<engine::ui::RectTransform>()->Stretch();
    return o;
}

}  // namespace

CanvasController& CreateScreenCanvas(engine::Scene& scene, int sortingOrder) {
    // The caller's sortingOrder has no effect in this case.
    if (CanvasController* existing = CanvasController::Existing()) return *existing;

    engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene, "CanvasController", sortingOrder);
    engine::GameObject& root = canvas.gameObject();
    // Asleep while it is filled in: the controller's creation work needs its fields set.
    root.SetActive(false);

    // Siblings draw in the order they are made, so swapping these lines would change which layer
    // covers which.
    engine::GameObject& safeArea = FullScreenChild(scene, "SafeArea", root);
    engine::GameObject& panels = FullScreenChild(scene, "Panels", safeArea);
    engine::GameObject& overlays = FullScreenChild(scene, "Overlays", safeArea);
    engine::GameObject& popups = FullScreenChild(scene, "Popups", safeArea);

    // The blocker and the fade hang from the root, not from the safe area, so they cover the
    // screen's edges too.
    engine::GameObject& blocker = FullScreenChild(scene, "InteractionBlocker", root);
    blocker.AddComponent<engine::ui::Image>().SetColor(engine::Color::Clear());  // invisible, catches rays
    blocker.SetActive(false);

    engine::GameObject& fade = FullScreenChild(scene, "FadeToBlack", root);
    auto& fadeImage = fade.AddComponent<engine::ui::Image>();
    fadeImage.SetColor(engine::Color::Black());
    fade.SetActive(false);

    auto& controller = root.AddComponent<CanvasController>();
    controller.canvas = &canvas;
    controller.safeAreaRectTransform = safeArea.GetComponent<engine::ui::RectTransform>();
    controller.interactionBlocker = &blocker;
    controller.fadeToBlackImage = &fadeImage;
    controller.panelLayer = &panels;
    controller.overlayLayer = &overlays;
    controller.popupLayer = &popups;
    // Has to stay last: the controller wakes here and finds its canvas, layers, blocker and fade
    // already set.
    root.SetActive(true);
    return controller;
}

engine::GameObject& CreateScreenElement(CanvasController& controller, ScreenKind kind, std::string name) {
    engine::GameObject* layer = nullptr;
    std::vector<engine::Handle<engine::GameObject>>* list = nullptr;
    // A new kind needs its own case: a missing layer falls back to the root below, but list has no
    // fallback and is used untested at the end.
    switch (kind) {
        case ScreenKind::Panel:
            layer = controller.panelLayer.Get();
            list = &controller.panels;
            break;
        case ScreenKind::Popup:
            layer = controller.popupLayer.Get();
            list = &controller.popups;
            break;
        case ScreenKind::Overlay:
            layer = controller.overlayLayer.Get();
            list = &controller.overlays;
            break;
    }
    if (!layer) layer = &controller.gameObject();

    engine::Scene& scene = controller.scene();
    engine::GameObject& element = engine::ui::CreateUiObject(scene, std::move(name), layer);
    // Inactive before anything is added: the screen's own Awake and show run when it first opens.
    element.SetActive(false);
    element.GetComponent<engine::ui::RectTransform>()->Stretch();
    element.AddComponent<engine::ui::CanvasGroup>();
    element.AddComponent<CanvasGroupFader>();
    if (auto animations = DefaultScreenAnimations()) {
        auto& animator = element.AddComponent<engine::Animator>(std::move(animations));
        // The pause menu and other popups can hold the game clock at 0; in scaled time their
        // opening animation would never advance.
        animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    }
    // Recorded before it has a screen component: AddScreenElement adds that to the returned
    // object, which is still inactive then.
    list->push_back(engine::Handle<engine::GameObject>(&element));
    return element;
}

}  // namespace game
