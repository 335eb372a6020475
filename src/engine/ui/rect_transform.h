#pragma once
// RectTransform: the rectangle of a UI object, laid out against its parent's rectangle.
//
// It sits beside the object's Transform and drives Transform::localPosition (x, y) from the anchor
// rules: the pivot sits at AnchorReference(parent rect) + anchoredPosition. The Transform stays the
// object's real placement, so code (tweens, animators) that moves localPosition directly is
// honoured: the next read takes the moved position as the new anchoredPosition. localScale and
// localRotation are the Transform's and apply around the pivot, so scale tweens animate UI.
//
// Spaces are those of engine/ui/rect_math.h: local (pivot at the origin, y up) and canvas space
// (reference pixels, origin bottom-left, y up). A rect transform whose parent has none measures
// against an empty rect at the parent's origin. The root of a canvas is sized and placed by its
// Canvas; canvas space is that root's local space shifted so the canvas's lower-left is (0, 0).
//
// All reads may be called at any time on the game thread; they bring the placement up to date
// through the parents first.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect_math.h"

namespace engine::ui {

class Graphic;
class CanvasGroup;
class RectMask;
class Canvas;

class RectTransform : public Component {
public:
    // The UI parts on this object. Each part attaches itself at Awake and detaches at OnDestroy, so
    // the per-frame canvas passes never search components. Graphics are kept in attach order, which
    // is their drawing order.
    struct Parts {
        std::vector<Graphic*> graphics;
        std::vector<CanvasGroup*> groups;
        RectMask* mask = nullptr;
        Canvas* canvas = nullptr;
    };
    const Parts& parts() const { return parts_; }
    void AttachPart(Component& part);
    void DetachPart(Component& part);
    // Attaches the parts already on the object (a rect transform added after them).
    void Awake() override;

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    // The pivot is both the origin of the local frame and the point scale and rotation act around.
    // Changing it keeps anchoredPosition, so the rectangle moves.
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition().y}); }
    void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition().x, y}); }
    void SetSizeDelta(Vec2 v);
    // Sets sizeDelta so the rect has this size with the current anchors and parent.
    void SetSize(Vec2 size);
    // Anchors at the parent's corners with no margins: the rect covers its parent.
    void Stretch();

    // A multiplier on localScale for looks that must not fight scale tweens (a button's press).
    float visualScale = 1;

    // The rectangle in local space (pivot at the origin).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // The parent's rect transform, or null.
    RectTransform* parentRect() const;

    // Local space -> canvas space, through the parents up to the canvas root. Under a world-space
    // canvas, canvas space is the world (x, y).
    Affine2 LocalToCanvas() const;
    // Bottom-left, top-left, top-right, bottom-right, in canvas space.
    std::array<Vec2, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the world corners.
    Rect GetWorldRect() const { return BoundsOf(GetWorldCorners()); }
    Vec2 LocalToCanvasPoint(Vec2 local) const { return LocalToCanvas().Apply(local); }
    // Canvas point -> local point. False when the rect is collapsed (scale 0) and cannot invert;
    // `local` is left untouched then.
    bool CanvasPointToLocal(Vec2 canvasPoint, Vec2& local) const;
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;

    // Places the rect on `target`, given in the parent's local space, keeping anchors and pivot.
    void SetRectInParent(const Rect& target);
    // The same when the parent's rect is already known (layout passes).
    void SetRectInParent(const Rect& parentRect, const Rect& target);

    // --- For the canvas and layout passes ---
    // Brings the placement up to date against a known parent rect (top-down passes) and returns
    // the rect in local space.
    Rect RefreshUnder(const Rect& parentRect) const;
    // Local -> parent local: localPosition, localRotation, localScale * visualScale.
    Affine2 LocalMatrix() const;
    // Set by a root Canvas on its own rect transform: walks up stop here.
    void MarkCanvasRoot(bool root) { canvasRoot_ = root; }
    bool isCanvasRoot() const { return canvasRoot_; }

private:
    Rect ParentRectNow() const;
    Rect Sync(const Rect& parentRect) const;

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100, 100};
    // The anchoredPosition kept by the rules, and the localPosition this component last wrote, to
    // tell its own writes from anybody else's.
    mutable Vec2 anchored_;
    mutable Vec2 written_;
    bool canvasRoot_ = false;
    Parts parts_;
};

// Attaches a part to its object's rect transform, if there is one; for the parts' Awake.
void AttachToRect(Component& part);
// Detaches it again; for the parts' OnDestroy.
void DetachFromRect(Component& part);

}  // namespace engine::ui
