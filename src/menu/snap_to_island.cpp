/*
 * Turns the strip's x into an island index each frame, reports changes, and pulls a slow, released
 * strip onto the nearest island. SnapTo jumps there directly and shares the same index fields, so
 * that LateUpdate does not report the jump again.
 */
#include "menu/snap_to_island.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace game {

int SnapToIsland::ChildCount() const {
    const engine::ui::RectTransform* strip = contentPanel.Get();
    return strip ? static_cast<int>(strip->gameObject().children().size()) : 0;
}

int SnapToIsland::MiddleChild() const {
    return ChildCount() / 2;
}

// A result of 0 doubles as the "not ready" sign: LateUpdate stops on it before dividing by the
// width.
float SnapToIsland::ItemWidth() const {
    const engine::ui::RectTransform* item = sampleItem.Get();
    const engine::ui::HorizontalLayoutGroup* row = layoutGroup.Get();
    if (!item || !row) return 0;
    return item->rect().width() + row->spacing;
}

// With 11 children and a step of 800 the middle is 5, so island 3 is in view at x = 800 * (5 - 3)
// = 1600.
float SnapToIsland::PositionOf(int index) const {
    return ItemWidth() * static_cast<float>(MiddleChild() - index);
}

void SnapToIsland::SnapTo(int index) {
    const int count = ChildCount();
    // An empty strip gives index 0, since the upper bound is kept from falling below zero.
    index = std::clamp(index, 0, std::max(count - 1, 0));
    const int raw = MiddleChild() - index;
    nearestIndexRaw = raw;
    lastNearestIndexRaw = raw;
    nearestIndex = index;
    if (engine::ui::RectTransform* strip = contentPanel.Get())
        strip->SetAnchoredPositionX(ItemWidth() * static_cast<float>(raw));
    if (engine::ui::ScrollRect* scroll = scrollRect.Get()) scroll->StopMovement();
    isSnapped = true;
    snapSpeed = 0;
    if (onNearestIndexChanged) onNearestIndexChanged(index);
}

void SnapToIsland::LateUpdate() {
    engine::ui::ScrollRect* scroll = scrollRect.Get();
    engine::ui::RectTransform* strip = contentPanel.Get();
    const float width = ItemWidth();
    if (!scroll || !strip || width <= 0) return;

    const int count = ChildCount();
    const float x = strip->anchoredPosition().x;
    // Raw counts steps from the middle and falls as the index rises; only nearestIndex is clamped.
    const int raw = static_cast<int>(std::nearbyint(x / width));
    nearestIndexRaw = raw;
    nearestIndex = std::clamp(MiddleChild() - raw, 0, std::max(count - 1, 0));
    if (raw != lastNearestIndexRaw) {
        lastNearestIndexRaw = raw;
        if (onNearestIndexChanged) onNearestIndexChanged(nearestIndex);
    }

    const float speed = scroll->velocity().Length();
    if (speed >= snapThreshold) {
        isSnapped = false;
        snapSpeed = 0;
        return;
    }
    // A finger on the strip may move it however slowly: it has to be pulled in again afterwards.
    if (engine::Runtime::Current().input().pointerHeld() || scroll->dragging()) {
        isSnapped = false;
        snapSpeed = 0;
        return;
    }
    if (isSnapped) return;

    scroll->StopMovement();
    const float target = width * static_cast<float>(raw);
    // snapSpeed is a distance per frame: at 60 frames a second it grows by about 3.3, so the strip
    // moves 3.3 units, then 6.7, then 10.
    snapSpeed += snapForce * scene().time().deltaTime();
    const float gap = target - x;
    // The last step lands on the target instead of overshooting it.
    float next = std::fabs(gap) <= snapSpeed ? target : x + std::copysign(snapSpeed, gap);
    if (std::fabs(target - next) <= snapTolerance) {
        next = target;
        isSnapped = true;
        snapSpeed = 0;
    }
    strip->SetAnchoredPositionX(next);
}

}  // namespace game
