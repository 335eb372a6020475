#pragma once
// SnapToIsland: makes the level map's scroll strip come to rest on one island at a time.
//
// The strip (contentPanel) holds the islands as its children, laid out in a row by layoutGroup and
// centred on its middle child m = childCount / 2, so island i is in view when the strip's x is
// itemWidth x (m - i), itemWidth being the sample island's width plus the row's spacing. While the
// scroll view glides faster than snapThreshold (a fling) it runs free; once it is slower and no
// finger holds it, the strip is pulled onto the nearest island with a speed that grows by
// snapForce every second. Every change of the island nearest the centre raises
// onNearestIndexChanged with that island's index.
//
// Must sit after the ScrollRect on the same object, so that its LateUpdate sees the frame's glide.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::ui {
class HorizontalLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

namespace game {

class SnapToIsland : public engine::Component {
public:
    engine::Handle<engine::ui::ScrollRect> scrollRect;
    engine::Handle<engine::ui::RectTransform> contentPanel;
    engine::Handle<engine::ui::RectTransform> sampleItem;
    engine::Handle<engine::ui::HorizontalLayoutGroup> layoutGroup;

    float snapForce = 200;       // growth of the pull, strip units per frame per second
    float snapThreshold = 200;   // scroll speed (canvas units per second) below which the pull starts
    float snapTolerance = 0.1f;  // distance at which the strip is put exactly on its island
    float snapSpeed = 0;
    bool isSnapped = false;
    int lastNearestIndexRaw = 0;
    int nearestIndexRaw = 0;
    int nearestIndex = 0;

    std::function<void(int index)> onNearestIndexChanged;

    // Puts island `index` (clamped to the strip's islands) in view at once and raises the change.
    void SnapTo(int index);
    // The strip's step from one island to the next; 0 when a reference is missing.
    float ItemWidth() const;
    // The strip's x at which island `index` is in view.
    float PositionOf(int index) const;

    void LateUpdate() override;

private:
    int MiddleChild() const;
    int ChildCount() const;
};

}  // namespace game
