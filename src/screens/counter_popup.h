#pragma once
// CounterPopup: the short hint on the run HUD that names the hero class beating an enemy kind.
// It slides in from the right, stays a moment, slides out further right and deactivates itself.
// The slide runs in unscaled time, so it never hangs over a card offer that froze the game.
//
// Lives on the screen canvas, which outlives the game scene: it holds no run objects.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "vocab/shared_types.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class CounterPopup : public engine::Component {
public:
    // ---- authored ----
    engine::Handle<engine::ui::Image> characterSprite;
    engine::Handle<engine::ui::Image> enemySprite;
    engine::Handle<engine::ui::Text> characterName;
    // Sprite names by counter index (see CounterIndex).
    std::vector<std::string> characters;
    std::vector<std::string> enemies;
    // Sprite names by ArenaClass value and by EnemyKind value.
    std::vector<std::string> charactersEnum;
    std::vector<std::string> enemiesEnum;
    float introOffsetX = 220;     // canvas units right of the base the slide starts from
    float introDuration = 0.55f;  // seconds
    float overshoot = 1.2f;
    float stayDuration = 2;
    float outroDuration = 0.4f;

    // The index into `characters` / `enemies` for a class: Melee 1, Ranged 0, Mage 2, Healer 0,
    // Summoner 3, anything else 0.
    static int CounterIndex(ArenaClass cls);

    // Plays "ToolTipShow", shows the sprites of the class and the enemy kind (an index out of the
    // lists keeps the images as they are), writes the class name in upper case and slides.
    void Show(ArenaClass cls, EnemyKind aKind);
    // The same with both sprites taken at the class's counter index.
    void Show(ArenaClass cls);

    // The anchored position the popup rests at; captured on the first show.
    engine::Vec2 basePosition() const { return base_; }

    void OnDisable() override;

private:
    void ShowSprites(const std::vector<std::string>& heroes, int heroIndex,
                     const std::vector<std::string>& foes, int foeIndex, ArenaClass cls);
    void Slide();

    engine::Vec2 base_;
    bool baseCaptured_ = false;
};

}  // namespace game
