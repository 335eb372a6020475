#pragma once
// TalentCardElement: one talent card on the talent screen, drawn as a collectible card: a rim and
// face in the rarity's colours with corner gems, the card's icon on a lit window, its name on a
// banner and one star per level; the back is a patterned card back. It turns over about its
// vertical axis (the x scale follows the cosine of the turn), glows while it is presented and
// casts a drop shadow while it lies in the grid.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "meta/talent_cards.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class CardSparkles;

class TalentCardElement : public engine::Component {
public:
    static constexpr engine::Vec2 kSize{300, 420};

    TalentCard talentCard;
    bool isFlipped = false;  // face down
    float glowAlpha = 0.8f;
    // Called when the card is tapped (the screen skips the stats display).
    std::function<void()> onTapped;

    // Builds the card's parts under `root` (which becomes a kSize rect).
    static TalentCardElement& Create(engine::GameObject& parent, std::string name);

    void Setup(const TalentCard& card);
    void SetStars();
    void SetBGSprite(TalentCardRarity rarity);
    void SetCardShowing();
    void SetCardFlipped();
    // Face up at once; the turn from 180 to 0 degrees plays over 0.25 s (unscaled), then `then`.
    void FlipCard(std::function<void()> then);
    // The turn about the vertical axis, 0 (face up) to 180 (face down).
    void SetTurn(float degrees);
    float turn() const { return turn_; }
    void ShowDropShadow(bool force);
    void HideDropShadow(bool force);
    void ShowGlow(bool force);
    void HideGlow(bool force);

    // The overall scale (the turn narrows x on top of it).
    void SetCardScale(float scale);
    float cardScale() const { return scale_; }

    engine::Handle<engine::GameObject> front, backSide, stars, newTag;
    engine::Handle<engine::ui::Image> bg, rim, window, icon, dropShadow, glow, banner;
    engine::Handle<engine::ui::Text> title;
    engine::Handle<CardSparkles> glowParticles;

private:
    void ApplyTransform();
    float turn_ = 0;
    float scale_ = 1;
    engine::TweenHandle shadowTween_, glowTween_, flipTween_;
};

}  // namespace game
