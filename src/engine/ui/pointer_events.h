#pragma once
// Pointer events delivered by the EventSystem to UI components.
//
// A component takes part by deriving from the handler interfaces it needs. Each event goes to the
// first object, from the object under the pointer up through its parents, that has an enabled
// component with that interface and is not under a non-interactable CanvasGroup; every such
// component on that object receives it. All positions are canvas space (y up, see rect_math.h).
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine::ui {

class Graphic;
class Canvas;

// One hit of a raycast through the UI.
struct RaycastResult {
    Handle<GameObject> gameObject;  // the object of the graphic hit
    Handle<Graphic> graphic;
    Handle<Canvas> canvas;
    Vec2 position;  // canvas space
    int depth = 0;  // 0 is the topmost hit
    bool hit() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    Vec2 position;       // now
    Vec2 delta;          // since the previous event of this press
    Vec2 pressPosition;  // where the press went down
    // The object that receives the click: the click handler above the pressed graphic, else the
    // pointer-down handler. Null when neither exists.
    Handle<GameObject> pointerPress;
    // The graphic's own object that the press landed on, handler or not.
    Handle<GameObject> rawPointerPress;
    // The drag handler chosen at press time (null when nothing under the press can be dragged).
    Handle<GameObject> pointerDrag;
    RaycastResult pointerPressRaycast;
    RaycastResult pointerCurrentRaycast;
    bool dragging = false;
    // Cleared once a drag begins: a drag is never also a click.
    bool eligibleForClick = false;
    // An InitializePotentialDrag handler may clear it to start the drag on the first movement.
    bool useDragThreshold = true;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

// Sent to the object that received the pointer down, when the pointer goes up, or as soon as a drag
// of another object takes the press over.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

// A press and release over the same click handler, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

// At press time, to the drag handler that a drag would go to (scroll views stop gliding here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};

// Also what makes an object draggable: the drag target is chosen by this interface.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine::ui
