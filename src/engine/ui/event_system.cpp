/*
 * Turns raw pointer state into press, drag and click calls on UI components. Update runs
 * ReadInput, which splits a frame into Down, Move and Up samples, and ProcessPointer routes these
 * to Press, Move and Release. Press raycasts once and fixes the down, click and drag targets; the
 * later steps work on those targets until Release clears them. The steps share data_, which is
 * handed to the handlers, and upSent_, which keeps a press from getting two pointer-up calls.
 * Several systems may be enabled, but only the one enabled last can read input.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace engine::ui {

namespace {

std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> systems;
    return systems;
}

template <class I>
bool HasHandler(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// Climbs from the hit object to the nearest ancestor able to take the event, so a label inside a
// button finds the button. Only CanvasGroup locks are tested here: a Button whose own flag is off
// is still found, and it ignores the click itself instead of passing it to a parent.
template <class I>
GameObject* FindHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->parent()) {
        if (!o->activeInHierarchy() || o->destroyRequested()) continue;
        if (HasHandler<I>(*o) && GroupStateOf(*o).interactable) return o;
    }
    return nullptr;
}

// Calls f on every enabled component of target that implements I. Components cannot disappear
// before the end of the frame, so the list taken first stays valid while handlers run.
template <class I, class F>
void Execute(GameObject* target, F&& f) {
    if (!target || target->destroyRequested()) return;
    std::vector<std::pair<Component*, I*>> handlers;
    for (const auto& c : target->components())
        if (auto* h = dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get(), h);
    // Enabled state is tested at call time, so a handler that disables a sibling component stops
    // the sibling's call.
    for (auto& [c, h] : handlers)
        if (c->isActiveAndEnabled()) f(*h);
}

}  // namespace

EventSystem* EventSystem::Current() {
    return Enabled().empty() ? nullptr : Enabled().back();
}

EventSystem& EventSystem::EnsureExists(Scene& scene) {
    if (EventSystem* e = Current()) return *e;
    // One made earlier in a scene build is not enabled yet; a second would turn every tap into two.
    if (EventSystem* e = scene.FindObjectOfType<EventSystem>(true)) return *e;
    return scene.CreateObject("EventSystem").AddComponent<EventSystem>();
}

void EventSystem::OnEnable() {
    auto& e = Enabled();
    if (std::find(e.begin(), e.end(), this) == e.end()) e.push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Enabled(), this);
    // A press in progress ends quietly: its handlers may be gone by the time input returns.
    pointer_.held = false;
    data_.dragging = false;
    downTarget_.Reset();
    clickTarget_.Reset();
    dragTarget_.Reset();
}

void EventSystem::Update() {
    pointer_.pressedThisFrame = false;
    pointer_.releasedThisFrame = false;
    // Only the current system reads the pointer, so no press is handled twice.
    if (readInput && Current() == this && Runtime::Exists()) ReadInput();
}

// One frame may hold several pointer events. A tap that starts and ends between two updates yields
// Down and Up together, and a release followed by a new press yields Up, then Down. A pointer that
// is held with no press seen here, as after OnDisable, is ignored until the next press.
void EventSystem::ReadInput() {
    const Input& in = Runtime::Current().input();
    const bool wasHeld = pointer_.held;
    const Vec2 pos = in.pointerPosition();
    if (wasHeld) {
        if (CanvasToTarget(pointer_.position, Canvas::kReferenceSize.y) != pos)
            ProcessPointer({PointerAction::Move, pos});
        if (in.pointerReleasedThisFrame() || !in.pointerHeld()) ProcessPointer({PointerAction::Up, pos});
        if (!in.pointerPressedThisFrame()) return;
    }
    if (in.pointerPressedThisFrame()) {
        ProcessPointer({PointerAction::Down, in.pointerPressPosition()});
        if (in.pointerPressPosition() != pos) ProcessPointer({PointerAction::Move, pos});
        if (!in.pointerHeld()) ProcessPointer({PointerAction::Up, pos});
        return;
    }
    // Hovering: keep the position current for CurrentRaycast.
    if (!in.pointerHeld()) ProcessPointer({PointerAction::Move, pos});
}

void EventSystem::ProcessPointer(const PointerSample& sample) {
    // Samples come in target pixels; everything after this works in canvas units, as
    // Canvas::Raycast does.
    Vec2 p = TargetToCanvas(sample.position, Canvas::kReferenceSize.y);
    switch (sample.action) {
        case PointerAction::Down:
            Press(p);
            break;
        case PointerAction::Move:
            Move(p);
            break;
        case PointerAction::Up:
            Release(p);
            break;
    }
}

RaycastResult EventSystem::CurrentRaycast() const {
    return Canvas::Raycast(pointer_.position);
}

void EventSystem::Press(Vec2 p) {
    // A second Down without an Up first finishes the old press, while data_ and the targets still
    // describe it.
    if (pointer_.held) Release(pointer_.position);
    pointer_.held = true;
    pointer_.pressedThisFrame = true;
    pointer_.position = p;
    pointer_.pixelPosition = CanvasToTarget(p, Canvas::kReferenceSize.y);
    pointer_.pressPosition = p;
    pointer_.delta = {0, 0};

    data_ = PointerEventData{};
    data_.position = data_.pressPosition = p;
    RaycastResult hit = Canvas::Raycast(p);
    pressOnUI_ = hit.hit();
    data_.pointerPressRaycast = data_.pointerCurrentRaycast = hit;
    GameObject* h = hit.gameObject.Get();
    // The three searches may stop at different ancestors: with a button inside a draggable list,
    // the button gets down and click, the list gets the drag.
    downTarget_ = FindHandler<IPointerDownHandler>(h);
    clickTarget_ = FindHandler<IPointerClickHandler>(h);
    dragTarget_ = FindHandler<IDragHandler>(h);
    data_.rawPointerPress = h;
    data_.pointerPress = clickTarget_ ? clickTarget_ : downTarget_;
    data_.pointerDrag = dragTarget_;
    data_.eligibleForClick = true;
    upSent_ = false;
    Execute<IPointerDownHandler>(downTarget_.Get(), [&](IPointerDownHandler& x) { x.OnPointerDown(data_); });
    Execute<IInitializePotentialDragHandler>(
        dragTarget_.Get(), [&](IInitializePotentialDragHandler& x) { x.OnInitializePotentialDrag(data_); });
}

void EventSystem::Move(Vec2 p) {
    Vec2 d = p - pointer_.position;
    pointer_.position = p;
    pointer_.pixelPosition = CanvasToTarget(p, Canvas::kReferenceSize.y);
    if (!pointer_.held) return;
    pointer_.delta = d;
    data_.delta = d;
    data_.position = p;
    data_.pointerCurrentRaycast = Canvas::Raycast(p);
    if (dragTarget_ && !data_.dragging) {
        float t = std::max(0.0f, dragThreshold);
        // Measured from the press point, so slow movement adds up. Both sides are squared: with a
        // threshold of 10, an offset of (6, 8) gives 100 >= 100 and the drag starts.
        if (!data_.useDragThreshold || (p - data_.pressPosition).SqrLength() >= t * t) {
            data_.dragging = true;
            data_.eligibleForClick = false;
            Execute<IBeginDragHandler>(dragTarget_.Get(),
                                       [&](IBeginDragHandler& x) { x.OnBeginDrag(data_); });
            // The drag takes the press over: whatever was pressed lets go (a button un-presses).
            if (downTarget_ && downTarget_ != dragTarget_ && !upSent_) {
                upSent_ = true;
                Execute<IPointerUpHandler>(downTarget_.Get(),
                                           [&](IPointerUpHandler& x) { x.OnPointerUp(data_); });
            }
        }
    }
    if (data_.dragging && d != Vec2{0, 0})
        Execute<IDragHandler>(dragTarget_.Get(), [&](IDragHandler& x) { x.OnDrag(data_); });
}

void EventSystem::Release(Vec2 p) {
    if (!pointer_.held) return;
    // Runs while held is still true, since Move stops early otherwise. A release far from the last
    // sample can thus pass the threshold and end as a drag, not a click.
    if (p != pointer_.position) Move(p);
    pointer_.held = false;
    pointer_.releasedThisFrame = true;
    data_.position = p;
    data_.delta = {0, 0};
    RaycastResult hit = Canvas::Raycast(p);
    data_.pointerCurrentRaycast = hit;
    if (!upSent_) {
        upSent_ = true;
        Execute<IPointerUpHandler>(downTarget_.Get(), [&](IPointerUpHandler& x) { x.OnPointerUp(data_); });
    }
    if (data_.eligibleForClick && clickTarget_) {
        // The search is repeated at the release point: sliding from a button's label to its icon
        // still clicks, while leaving the button or locking its group in mid-press does not.
        GameObject* over = FindHandler<IPointerClickHandler>(hit.gameObject.Get());
        if (over == clickTarget_.Get())
            Execute<IPointerClickHandler>(over, [&](IPointerClickHandler& x) { x.OnPointerClick(data_); });
    }
    if (data_.dragging) {
        Execute<IEndDragHandler>(dragTarget_.Get(), [&](IEndDragHandler& x) { x.OnEndDrag(data_); });
        data_.dragging = false;
    }
    data_.eligibleForClick = false;
    downTarget_.Reset();
    clickTarget_.Reset();
    dragTarget_.Reset();
}

}  // namespace engine::ui
