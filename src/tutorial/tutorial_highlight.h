#pragma once
// TutorialHighlight: the look of a tutorial hint over one control. The screen is dimmed around a
// bright cut-out that sits on the control (its target), a hand points at it and a caption in a
// bubble says what to do. Every frame the cut-out takes the target's current rect, so the hint
// follows a control that moves, scrolls or is rebuilt; while there is no target the hint draws
// nothing and catches nothing.
//
// The dim catches the finger outside the cut-out (blocksOutside), so only the highlighted control
// can be pressed; with blocksHole the cut-out catches it too (a hint that ends by itself).
// Built by tutorial_content.cpp; the object it sits on fills the tutorial canvas.
#include <array>
#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_math.h"

namespace engine {
class GameObject;
}

namespace game {

class TutorialHighlight : public engine::Component {
public:
    // The control's rect in canvas space (y up, 1080 x 1920); nothing while it is not on screen.
    std::function<std::optional<engine::ui::Rect>()> target;
    float extraWidth = 0;  // added to the target's width (a button whose glow reaches past it)
    float padding = 18;    // the cut-out's margin around the target
    float offsetY = 12;    // the gap between the hand and the caption
    bool blocksOutside = true;
    bool blocksHole = false;

    // ---- built parts ----
    std::array<engine::Handle<engine::ui::Image>, 4> dim;  // above, below, left, right of the cut-out
    std::array<engine::Handle<engine::ui::Image>, 4> rim;  // the cut-out's bright edges
    engine::Handle<engine::ui::Image> holeCatcher;         // over the cut-out, catching with blocksHole
    engine::Handle<engine::GameObject> hand;
    engine::Handle<engine::GameObject> caption;  // the bubble

    // The cut-out's rect now (after padding and extraWidth); nothing while hidden.
    std::optional<engine::ui::Rect> Cutout() const { return cutout_; }
    // Places every part now (also done each frame after the updates).
    void Place();

    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    void ShowParts(bool shown);
    std::optional<engine::ui::Rect> cutout_;
};

}  // namespace game
