/*
 * Adds one quad with the view's soft-circle texture to the draw list, placed by the object's
 * position and scale. It adds nothing when the view does not see the object or has no textures, or
 * when alpha is not above zero.
 */
#include "feedback/glow_spot.h"

#include "engine/core/game_object.h"
#include "engine/render/texture_cache.h"

namespace game {

void GlowSpot::Submit(engine::DrawList& list, const engine::RenderView& view) {
    if (!view.Sees(gameObject()) || !view.textures || color.a <= 0) return;
    const engine::Vec3 p = transform().position();
    const engine::Vec3 s = transform().lossyScale();
    // Half extents along world x and y, so rotation has no effect; size 2 by 1 at scale 3 gives 3
    // and 1.5.
    const float hw = size.x * 0.5f * s.x, hh = size.y * 0.5f * s.y;
    engine::DrawQuad q;
    q.v[0] = {view.WorldToTarget(p + engine::Vec3{-hw, hh, 0}), {0, 0}, color};
    q.v[1] = {view.WorldToTarget(p + engine::Vec3{hw, hh, 0}), {1, 0}, color};
    q.v[2] = {view.WorldToTarget(p + engine::Vec3{hw, -hh, 0}), {1, 1}, color};
    q.v[3] = {view.WorldToTarget(p + engine::Vec3{-hw, -hh, 0}), {0, 1}, color};
    q.texture = &view.textures->SoftCircle();
    q.blend = blend;
    q.layer = sortingLayer;
    q.order = sortingOrder;
    list.Add(q);
}

}  // namespace game
