#pragma once
// CanvasController: the game's screen controller, CanvasControllerBase bound to the game's panels,
// popups and overlays. Every operation is static:
//
//   CanvasController::Open(CanvasController::Panels::Main);
//   CanvasController::Open(CanvasController::Overlays::BottomBar);
//   CanvasController::ClosePopup(CanvasController::Popups::Pause, [] { ... });
//   if (auto* hud = CanvasController::GetPanel<IngameUI>()) ...
//
// The element objects must bear the enum members' names (ignoring case). The enum values are
// fixed; members that no screen of the game uses stay, so that numbers never shift.
//
// Building the scene layout: CreateScreenCanvas makes the canvas with the controller, the element
// layers, the interaction blocker and the fade image; AddScreenElement adds one screen to it.
//
//   CanvasController& screens = CreateScreenCanvas(scene);
//   auto& pause = AddScreenElement<PausePopup>(screens, CanvasController::Popups::Pause);
//   // fill pause.gameObject() with the popup's content (children of the element's object)
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/scene.h"
#include "ui/canvas_controller_base.h"
#include "ui/screen_animations.h"
#include "ui/ui_element_base.h"
#include "vocab/screen_ids.h"

namespace game {

class CanvasController
    : public CanvasControllerBase<CanvasController, CanvasPanels, CanvasPopups, CanvasOverlays> {
public:
    // The element layers of a canvas made by CreateScreenCanvas (null for a controller made
    // otherwise). Popups draw over overlays, overlays over panels; all under the blocker and fade.
    engine::Handle<engine::GameObject> panelLayer, overlayLayer, popupLayer;
};

// Makes the screen canvas: a root object "CanvasController" holding the Canvas and the
// controller, a full-canvas "SafeArea" holding the layers "Panels", "Overlays" and "Popups", then
// the "InteractionBlocker" (a clear image that catches the pointer) and "FadeToBlack" (a black
// image), both hidden. The controller registers itself when the object wakes: at once, or at the
// end of the scene or template build this is called from. If a controller already exists (kept
// from before a scene load), that one is returned and nothing is built.
CanvasController& CreateScreenCanvas(engine::Scene& scene, int sortingOrder = 0);

// The kind of element an enum value names.
enum class ScreenKind { Panel, Popup, Overlay };

// Makes an element object named `name` in the controller's layer for `kind` (the canvas root when
// the controller has no layers): a RectTransform covering the canvas, a CanvasGroup, the
// CanvasGroupFader that lets animations fade the group, and an Animator in unscaled time playing
// the default screen controller (DefaultScreenAnimations(); none when that cannot be loaded, so
// the element opens and closes at once). The object is inactive and listed in the controller's
// array for `kind`. Its root rests at the canvas centre: the animations move the root, so lay the
// screen's content out in children.
engine::GameObject& CreateScreenElement(CanvasController& controller, ScreenKind kind, std::string name);

// CreateScreenElement for an enum value, with a screen component T (deriving from UI_Panel,
// UI_Popup or UI_Overlay to match) made from `args` and added as the element. Returns it.
template <class T, class... Args>
T& AddScreenElement(CanvasController& controller, CanvasPanels id, Args&&... args) {
    static_assert(std::is_base_of_v<UI_Panel, T>, "a panel's screen derives from UI_Panel");
    return CreateScreenElement(controller, ScreenKind::Panel, std::string(ToString(id)))
        .AddComponent<T>(std::forward<Args>(args)...);
}
template <class T, class... Args>
T& AddScreenElement(CanvasController& controller, CanvasPopups id, Args&&... args) {
    static_assert(std::is_base_of_v<UI_Popup, T>, "a popup's screen derives from UI_Popup");
    return CreateScreenElement(controller, ScreenKind::Popup, std::string(ToString(id)))
        .AddComponent<T>(std::forward<Args>(args)...);
}
template <class T, class... Args>
T& AddScreenElement(CanvasController& controller, CanvasOverlays id, Args&&... args) {
    static_assert(std::is_base_of_v<UI_Overlay, T>, "an overlay's screen derives from UI_Overlay");
    return CreateScreenElement(controller, ScreenKind::Overlay, std::string(ToString(id)))
        .AddComponent<T>(std::forward<Args>(args)...);
}

}  // namespace game
