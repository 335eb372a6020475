#pragma once
// SimpleFlash: the white flash of a unit that was hit.
//
// Flash(duration, renderer) gives the renderer the flash material (everything white, keeping the
// sprite's shape) for `duration` seconds of game (scaled) time, then gives it back its original
// material. The original is what the renderer showed when its flash began, so a renderer with its
// own material look (a glow) keeps it.
//
// Overlapping flashes on one renderer restart the swap: the renderer stays white until `duration`
// after the latest call, and only that last flash restores the original. Renderers flash
// independently of each other. A renderer destroyed mid-flash is simply forgotten. Under the
// player's Reduce motion setting nothing flashes.
//
// The countdown runs in this component's Update, which is switched off while nothing flashes, so an
// idle flash costs nothing per frame and a hit allocates nothing once the first flashes were made.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class SimpleFlash : public engine::Component {
public:
    // The look a flashing renderer gets: its flash amount (1 = white) and blend mode.
    engine::Material flashMaterial = engine::Material::Flash();

    // Null renderers and durations that are not positive finite numbers are ignored.
    void Flash(float duration, engine::SpriteRenderer* spriteRenderer);
    // Whether the renderer is flashing now.
    bool IsFlashing(const engine::SpriteRenderer* spriteRenderer) const;
    int flashingCount() const { return static_cast<int>(active_.size()); }

    void Awake() override;
    void Update() override;
    // Restores every flashing renderer (a flash never sticks on a disabled unit).
    void OnDisable() override;

private:
    struct Active {
        engine::Handle<engine::SpriteRenderer> renderer;
        float remaining = 0;
        float originalFlash = 0;
        engine::BlendMode originalBlend = engine::BlendMode::Alpha;
    };
    void RestoreAll();
    std::vector<Active> active_;
};

}  // namespace game
