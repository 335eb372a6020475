#pragma once
// EventSystem: turns the pointer into UI events (see pointer_events.h).
//
// Each Update it reads the frame's pointer from Input (unless readInput is off) and feeds it to
// ProcessPointer, which tests and tools may also call directly with their own samples. A press
// raycasts the canvases (Canvas::RaycastAll, topmost first) and picks, from the hit graphic up
// through its parents, the pointer-down, click and drag handlers. A drag begins once the pointer
// has moved dragThreshold canvas pixels from the press; a click is sent when the pointer goes up
// over the same click handler and no drag began.
//
// One EventSystem is current at a time (the last one enabled), and only it reads input. Game code
// that works outside the UI (dragging in the world) reads pointer() and the raycast results from it.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

// One pointer event, in target pixels (origin top-left, y down), as Input reports positions.
struct PointerSample {
    PointerAction action;
    Vec2 position;
};

// The pointer as the event system last saw it.
struct PointerState {
    Vec2 position;       // canvas space (y up)
    Vec2 pixelPosition;  // target pixels (y down)
    Vec2 pressPosition;  // canvas space, of the current or last press
    Vec2 delta;          // canvas space, of the last movement while held
    bool held = false;
    bool pressedThisFrame = false;   // a press was processed since the last Update
    bool releasedThisFrame = false;  // a release was processed since the last Update
};

class EventSystem : public Component {
public:
    // The enabled event system, or null.
    static EventSystem* Current();
    // The current one, else one already in `scene` (enabled or not, as during a scene build), else
    // a new scene object "EventSystem" holding one.
    static EventSystem& EnsureExists(Scene& scene);

    float dragThreshold = 10;  // canvas pixels
    bool readInput = true;     // Update feeds Input's pointer to ProcessPointer

    void ProcessPointer(const PointerSample& sample);

    const PointerState& pointer() const { return pointer_; }
    // The event data of the current (or last) press.
    const PointerEventData& eventData() const { return data_; }
    // What lies under the pointer now, topmost first.
    RaycastResult CurrentRaycast() const;
    // Whether a UI graphic that catches the pointer lies under it (world input should then wait).
    bool IsPointerOverUI() const { return CurrentRaycast().hit(); }
    // Whether the current press started on the UI.
    bool pressStartedOnUI() const { return pressOnUI_; }
    bool dragging() const { return data_.dragging; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Press(Vec2 canvasPoint);
    void Move(Vec2 canvasPoint);
    void Release(Vec2 canvasPoint);
    void ReadInput();

    PointerState pointer_;
    PointerEventData data_;
    Handle<GameObject> downTarget_, clickTarget_, dragTarget_;
    bool upSent_ = false;
    bool pressOnUI_ = false;
};

}  // namespace engine::ui
