#pragma once
// ScrollRect: a scroll view. Dragging moves its content inside the viewport; released, the content
// glides on (inertia, slowing by decelerationRate) and, when it was pulled past an edge, springs
// back inside (Elastic) or is held at the edge (Clamped). Everything runs in unscaled time, so
// menus scroll while the game is paused.
//
// The content should be a direct child of the viewport (the ScrollRect's own rect when no viewport
// is set); its anchoredPosition is what moves. Put a RectMask on the viewport to clip the content.
// Normalized positions run from 0 (left, bottom) to 1 (right, top).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_math.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType : std::uint8_t { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // null: this object's own rect
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds, roughly, for the spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of speed kept per second

    // Raised with the normalized position whenever the content moved this frame.
    UiEvent<Vec2> onValueChanged;

    Vec2 velocity() const { return velocity_; }  // content pixels per second
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // The viewport's rect and the content's bounds, both in the viewport's local space.
    Rect ViewBounds() const;
    Rect ContentBounds() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    Vec2 Offset(Vec2 delta) const;
    void SetContentPosition(Vec2 p);

    Vec2 velocity_;
    bool dragging_ = false;
    Vec2 pointerStartLocal_, contentStartPosition_, prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace engine::ui
