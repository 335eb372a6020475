/*
 * Keeps three visuals in step with objects that move on their own: a bolt between two ends, its
 * pulsing glow, and a marker above a hero. Targets are held as handles and looked up again each
 * frame, so a destroyed one shows up as null and ends that frame's work. SetEnds and Follow store
 * the target and run LateUpdate at once, so the visual is in place without waiting for the next
 * frame.
 */
#include "tower/lightning_connector.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"

namespace game {

void LightningConnector::SetEnds(engine::GameObject& from, engine::GameObject& to) {
    startPoint = &from;
    endPoint = &to;
    LateUpdate();
}

engine::Vec3 LightningConnector::CentreOf(const engine::GameObject& end) {
    if (const auto* sprite = end.GetComponentInChildren<engine::SpriteRenderer>()) {
        const std::array<engine::Vec3, 4> c = sprite->WorldCorners();
        // Both bounds start from a real corner; starting from zero would pull the box, and so the
        // centre, towards the world origin.
        engine::Vec3 lo = c[0], hi = c[0];
        for (const engine::Vec3& p : c) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        return (lo + hi) * 0.5f;
    }
    return end.transform().position();
}

void LightningConnector::LateUpdate() {
    engine::GameObject* a = startPoint.Get();
    engine::GameObject* b = endPoint.Get();
    engine::SpriteRenderer* bolt = lightningRenderer.Get();
    if (!a || !b || !bolt) return;
    const bool inPlay = a->activeInHierarchy() && b->activeInHierarchy();
    if (bolt->gameObject().activeSelf() != inPlay) bolt->gameObject().SetActive(inPlay);
    if (!inPlay) return;
    const engine::Vec3 from = CentreOf(*a);
    const engine::Vec3 to = CentreOf(*b);
    const engine::Vec3 d = to - from;
    transform().SetPosition((from + to) * 0.5f);
    transform().SetRotation(std::atan2(d.y, d.x) * engine::kRad2Deg);
    // The drawn width is the renderer's size times the scale it is drawn at.
    const float scaleX = std::fabs(bolt->transform().lossyScale().x);
    // Ends at (0, 0) and (3, 4) give midpoint (1.5, 2), about 53.13 degrees and length 5; at a
    // drawn scale of 2 the size becomes 2.5. A scale of 0 would divide by zero, so the plain
    // length is used.
    bolt->size.x = scaleX > 0 ? d.Length() / scaleX : d.Length();
}

void LightningFlicker::OnEnable() {
    if (!mat) mat = GetComponent<engine::SpriteRenderer>();
}

void LightningFlicker::Update() {
    engine::SpriteRenderer* renderer = mat.Get();
    if (!renderer || !engine::Runtime::Exists()) return;
    const double t = engine::Runtime::Current().time().time();
    // The sine runs from -1 to 1 and is shifted to 0 to 1: a sine of 0 gives s = 0.5, which with
    // the default limits is a glow of 3.
    const float s = engine::Clamp01((static_cast<float>(std::sin(t * flickerSpeed)) + 1) / 2);
    renderer->SetFloat(engine::kGlowProperty, minGlow + (maxGlow - minGlow) * s);
}

void HeroMarker::Follow(engine::GameObject& hero) {
    hero_ = &hero;
    following_ = true;
    LateUpdate();
}

void HeroMarker::LateUpdate() {
    if (!following_) return;
    engine::GameObject* hero = hero_.Get();
    if (!hero) return;
    // The marker's look lives in its children, so hiding them keeps this component ticking.
    const bool inPlay = hero->activeInHierarchy();
    for (engine::GameObject* child : gameObject().children())
        if (child && child->activeSelf() != inPlay) child->SetActive(inPlay);
    if (inPlay) transform().SetPosition(hero->transform().position() + offset);
}

}  // namespace game
