/*
 * Lets small stars rise and fade in a loop around a card's edge. Create builds them once,
 * invisible, with fixed starting points and staggered phases. Play makes them live; Update then
 * advances their phases by unscaled time, and Place turns a phase into position, size and opacity.
 * Stop either hides them at once or lets them finish their rise.
 */
#include "screens/card_sparkles.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_build.h"

namespace game {

namespace {

constexpr float kRise = 120;  // canvas units a star climbs over its loop
constexpr float kStarSize = 30;

// A fixed spread, so every card sparkles alike and the picture is repeatable.
float Spread(int i, int salt) {
    // Keeps only the fractional part of a large number, so the result lies from 0 up to 1 and is
    // the same for equal arguments.
    const float v = std::sin(static_cast<float>(i * 12 + salt) * 78.233f) * 43758.547f;
    return v - std::floor(v);
}

}  // namespace

CardSparkles& CardSparkles::Create(engine::GameObject& parent, engine::Vec2 size, const std::string& sprite) {
    engine::GameObject& root = engine::ui::Node(parent, "GlowParticles", {0, 0}, size);
    auto& sparkles = root.AddComponent<CardSparkles>();
    sparkles.size_ = size;
    for (int i = 0; i < kCount; ++i) {
        engine::ui::Image& image = engine::ui::Icon(root, "Star", sprite, {0, 0}, kStarSize);
        image.SetColor(image.color().WithAlpha(0));
        Star star{&image, {}, static_cast<float>(i) / kCount, false};
        // Around the edge: left and right sides, and a few along the bottom.
        const float side = Spread(i, 1);
        const float along = Spread(i, 2) - 0.5f;
        // About two fifths of the range go to each side and the last fifth to the bottom.
        // Positions are measured from the card's centre, hence the halves.
        if (side < 0.4f)
            star.start = {-size.x / 2, along * size.y};
        else if (side < 0.8f)
            star.start = {size.x / 2, along * size.y};
        else
            star.start = {along * size.x, -size.y / 2};
        sparkles.stars_.push_back(star);
    }
    return sparkles;
}

void CardSparkles::Play() {
    playing_ = true;
    for (Star& s : stars_) s.live = true;
}

void CardSparkles::Stop(bool clear) {
    playing_ = false;
    if (!clear) return;
    for (Star& s : stars_) {
        s.live = false;
        Place(s);
    }
}

int CardSparkles::VisibleCount() const {
    int n = 0;
    for (const Star& s : stars_) n += s.live ? 1 : 0;
    return n;
}

void CardSparkles::Place(Star& star) const {
    engine::ui::Image* image = star.image.Get();
    if (!image) return;
    // Two full sways of 10 units per rise, back at zero at both ends, so the loop restarts without
    // a sideways offset.
    const float wobble = std::sin(star.phase * 2 * std::numbers::pi_v<float> * 2) * 10;
    image->transform().localPosition = {star.start.x + wobble, star.start.y + star.phase * kRise, 0};
    image->transform().localScale = {0.6f + 0.6f * star.phase, 0.6f + 0.6f * star.phase, 1};
    // Opacity is 0 at phase 0, full at 0.5 and 0 again at 1, which hides the jump back to the
    // start.
    const float alpha = star.live ? std::sin(star.phase * std::numbers::pi_v<float>) : 0;
    image->SetColor(image->color().WithAlpha(alpha));
}

void CardSparkles::Update() {
    const float dt = engine::Runtime::Current().time().unscaledDeltaTime();
    for (Star& s : stars_) {
        if (!s.live) continue;
        s.phase += dt / kLoopSeconds;
        if (s.phase >= 1) {
            // Subtracting keeps the overshoot: 1.03 becomes 0.03, so the stars hold their spacing.
            s.phase -= 1;
            // A stopped emitter lets each star finish its rise and starts no new one.
            if (!playing_) s.live = false;
        }
        Place(s);
    }
}

}  // namespace game
