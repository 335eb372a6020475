#pragma once
// CardSparkles: the glow's particles. Small stars rise from around a card's edge, twinkle and fade,
// each on its own loop, for as long as they are playing; stopped, the stars out finish their rise.
// Runs in unscaled time, like the rest of the talent screen.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine::ui {
class Image;
}

namespace game {

class CardSparkles : public engine::Component {
public:
    static constexpr int kCount = 10;
    static constexpr float kLoopSeconds = 1.4f;

    // Builds the stars under a new child of `parent` spread around a rect of `size`.
    static CardSparkles& Create(engine::GameObject& parent, engine::Vec2 size, const std::string& sprite);

    void Play();
    // Ends the loop; `clear` hides every star at once instead of letting them finish.
    void Stop(bool clear = false);
    bool playing() const { return playing_; }
    // Stars still on screen (rising, or finishing their rise after Stop).
    int VisibleCount() const;

    void Update() override;

private:
    struct Star {
        engine::Handle<engine::ui::Image> image;
        engine::Vec2 start;
        float phase = 0;  // 0 to 1 along its rise
        bool live = false;
    };
    void Place(Star& star) const;

    std::vector<Star> stars_;
    engine::Vec2 size_;
    bool playing_ = false;
};

}  // namespace game
