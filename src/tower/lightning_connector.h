#pragma once
// The bolt that links two heroes of a chain.
//
// LightningConnector (each frame, after the units moved): sits at the midpoint of the centres of
// its two ends, turned by atan2(dy, dx) about z, its bolt stretched to their distance with its
// height kept. An end's centre is the bounds centre of the first sprite in its hierarchy, else its
// position. While an end is out of play (a fallen hero's object is inactive) the bolt hides; when
// an end is destroyed, or the bolt has no renderer, it stays as it last was.
//
// LightningFlicker (each frame): the bolt's "_Glow" follows minGlow + (maxGlow - minGlow) * s with
// s = (sin(game time * flickerSpeed) + 1) / 2, on the renderer's own material.
//
// HeroMarker: a marker (the chain's shield) that keeps `offset` above its hero and hides while the
// hero is out of play; once the hero is destroyed it stays where it was.
//
// Game thread only.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class LightningConnector : public engine::Component {
public:
    engine::Handle<engine::GameObject> startPoint;
    engine::Handle<engine::GameObject> endPoint;
    engine::Handle<engine::SpriteRenderer> lightningRenderer;

    void SetEnds(engine::GameObject& from, engine::GameObject& to);
    void LateUpdate() override;

    // Where an end is drawn from (see above).
    static engine::Vec3 CentreOf(const engine::GameObject& end);
};

class LightningFlicker : public engine::Component {
public:
    float flickerSpeed = 3;
    float minGlow = 1;
    float maxGlow = 5;
    engine::Handle<engine::SpriteRenderer> mat;  // the renderer whose material glows

    void OnEnable() override;
    void Update() override;
};

class HeroMarker : public engine::Component {
public:
    engine::Vec3 offset{0, 1, 0};

    void Follow(engine::GameObject& hero);
    void LateUpdate() override;

private:
    engine::Handle<engine::GameObject> hero_;
    bool following_ = false;
};

}  // namespace game
