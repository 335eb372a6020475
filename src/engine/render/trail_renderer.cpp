/*
 * Keeps a list of timestamped positions and turns it into a strip of quads when drawn. LateUpdate
 * drops expired points before recording a new one, while Submit only reads the list. Points are
 * appended in time order, so the oldest comes first, and both methods take the time from Now so
 * that ages and births share one clock.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

double TrailRenderer::Now() const {
    const Time& t = scene().time();
    return useUnscaledTime ? t.unscaledTime() : t.time();
}

void TrailRenderer::OnEnable() {
    RegisterDrawSource();
    points_.clear();  // a trail re-enabled elsewhere must not streak from where it was
}

void TrailRenderer::OnDisable() {
    UnregisterDrawSource();
}

void TrailRenderer::LateUpdate() {
    double now = Now();
    float life = std::max(time, 0.0f);
    // Expiry comes before the emitting check, so a trail that stopped emitting still fades out.
    points_.erase(
        std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born > life; }),
        points_.end());
    if (!emitting) return;
    Vec3 pos = transform().position();
    if (points_.empty() ||
        Vec2::Distance(points_.back().position.xy(), pos.xy()) >= std::max(minVertexDistance, 0.0f))
        points_.push_back({pos, now});
}

void TrailRenderer::Submit(DrawList& list, const RenderView& view) {
    // A time of zero must leave here, because ages are divided by it below.
    if (points_.empty() || !view.Sees(gameObject()) || time <= 0) return;
    double now = Now();
    // The ribbon runs from the oldest point to the object itself (while emitting).
    struct Node {
        Vec2 at;
        float age01;
    };
    std::vector<Node> nodes;
    nodes.reserve(points_.size() + 1);
    for (const Point& p : points_)
        nodes.push_back({view.WorldToTarget(p.position), Clamp01(static_cast<float>((now - p.born) / time))});
    if (emitting) {
        Vec2 head = view.WorldToTarget(transform().position());
        // A head within half a target pixel of the last point (0.5 squared is 0.25) is skipped, as
        // so short a segment gives no dependable direction.
        if ((head - nodes.back().at).SqrLength() > 0.25f) nodes.push_back({head, 0.0f});
    }
    if (nodes.size() < 2) return;
    float ppu = view.PixelsPerUnit();
    auto side = [&](std::size_t i) {
        // Averaged normals at interior nodes keep the segments joined without gaps.
        Vec2 dir;
        if (i > 0) dir += (nodes[i].at - nodes[i - 1].at).Normalized();
        if (i + 1 < nodes.size()) dir += (nodes[i + 1].at - nodes[i].at).Normalized();
        dir = dir.Normalized();
        // With widths 0.3 and 0, a node of age 0.5 is 0.15 units wide, so 0.075 * ppu to each
        // side.
        float half = 0.5f * ppu * Lerp(startWidth, endWidth, nodes[i].age01);
        return Vec2{-dir.y, dir.x} * half;
    };
    Vec2 prevSide = side(0);
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        Vec2 nextSide = side(i + 1);
        Color c0 = colorGradient.Evaluate(nodes[i].age01), c1 = colorGradient.Evaluate(nodes[i + 1].age01);
        DrawQuad q;
        q.v[0] = {nodes[i].at + prevSide, {0, 0}, c0};
        q.v[1] = {nodes[i + 1].at + nextSide, {1, 0}, c1};
        q.v[2] = {nodes[i + 1].at - nextSide, {1, 1}, c1};
        q.v[3] = {nodes[i].at - prevSide, {0, 1}, c0};
        q.blend = blend;
        q.layer = sortingLayer;
        q.order = sortingOrder;
        list.Add(q);
        // Reusing the side vector makes neighbouring quads share both corners at their common
        // node.
        prevSide = nextSide;
    }
}

}  // namespace engine
