#pragma once
// IngameUI: the run's heads-up display, the panel "Ingame". It shows the tower's health, the run
// level and its experience bar, the current wave with a progress bar and wave icons, and holds the
// pause, speed and one-time re-roll buttons. It is also where level-ups become card offers: the
// experience bar sweeps full once per level-up and each overflow opens one offer, one after the
// other: every third one the three-card hand of rooms and heroes, otherwise three in four the
// single-card offer, else the devil offer.
//
// The panel lives on the screen canvas, which outlives the game scene, so it keeps no pointers
// into the run: the managers are looked up through Existing() whenever they are needed, and every
// reference below is to the panel's own objects. Screens and offers are reached through
// GameManager::seams; an empty seam is skipped with an info line.
//
// Time: the experience bar runs on scaled time (it stands still while an offer holds the time
// scale at 0, and sweeps twice as fast at x2); slides, the wave bar fill and the sparkles run on
// unscaled time.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "run/player_xp_system.h"
#include "ui/ui_element_base.h"
#include "vocab/shared_types.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class CounterPopup;

// Twinkling stars around the bottom bar while a card offer is up: the offer's particle effect,
// drawn on the canvas. Its children are the stars; it animates them on unscaled time while
// playing and hides them when stopped.
class OfferSparkles : public engine::Component {
public:
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    void Update() override;

private:
    bool playing_ = false;
    float clock_ = 0;
};

class IngameUI : public UI_Panel {
public:
    // ---- authored ----
    engine::Handle<engine::ui::Image> expFill;     // the experience bar's fill
    engine::Handle<engine::ui::Text> levelText;    // the wave name
    engine::Handle<engine::ui::Image> HpFill;      // the tower's health fill
    engine::Handle<engine::ui::Text> hpText;       // the tower's health number
    engine::Handle<engine::ui::Text> HeroLvlText;  // "Lv. N", the run level
    engine::Handle<engine::ui::Text> speedText;    // "x1" / "x2"
    engine::Handle<CounterPopup> counterpopup;
    // Slid in and out (anchored positions in canvas units, see ToggleBottomBar and
    // ToggleSpecialAbilities).
    engine::Handle<engine::ui::RectTransform> BottomBar;
    engine::Handle<engine::ui::RectTransform> RerollButtonIcon;
    engine::Handle<engine::ui::RectTransform> SpecialAbilityIcons;
    engine::Handle<OfferSparkles> cardselectPS;
    engine::Handle<engine::ui::Button> reRollButton;
    std::string iconPrefab;      // Catalog template of one wave icon (an Image on a rect)
    std::string normalWaveIcon;  // sprite of a wave icon whose own art is missing
    engine::Handle<engine::ui::RectTransform> iconParent;
    engine::Handle<engine::ui::Image> WaveBarImage;  // the wave progress fill
    engine::Handle<engine::ui::RectTransform> waveBarTransform;
    // Where the card offers place their cards.
    engine::Handle<engine::ui::RectTransform> CardPlacmentPosition;

    // ---- state ----
    float currentExpFill = 0;          // shown fill, 0..1
    float wantedExpFill = 0;           // target fill; briefly above 1 at a level-up
    int currentExpLevel = 0;           // level-ups the bar has played
    int wantedExpLevel = 0;            // level-ups the bar has been told about
    float expFullBarDuration = 0.35f;  // seconds of scaled time for one full sweep
    bool isDoubleSpeed = false;
    bool hasReRolled = false;
    std::vector<engine::Handle<engine::ui::Image>> icons;  // the wave icons, in wave order

    // Slide positions.
    static constexpr float kBottomBarShownY = 50, kBottomBarHiddenY = -260;
    static constexpr float kRerollShownX = -80, kRerollHiddenX = 80;
    static constexpr float kAbilitiesShownY = -600, kAbilitiesHiddenY = -1100;
    static constexpr float kSlideDuration = 0.5f;
    static constexpr float kWaveFillDuration = 0.3f;
    // Share of the single-card offer among the other level-up offers, in percent.
    static constexpr int kSingleOfferPercent = 75;
    // Every this many level-ups of the run, the offer is the three-card hand of rooms and heroes.
    static constexpr int kHandEveryLevelUps = 3;

    // Rebuilds the wave icons for a level of `waveCount` waves: one icon for each wave with a
    // WaveIcon, centred on the bar where that wave starts. Called by the wave runner on load.
    void SetupWaveIcons(int waveCount);
    // Fills the wave bar to where wave `currentIndex` starts: index / (waves - 1), clamped; a
    // level of a single wave shows a full bar once it starts.
    void UpdateWaveProgress(int currentIndex);
    // The counter hint for a class against an enemy kind.
    void ShowEnemyInfoPopup(ArenaClass aArneaClass, EnemyKind aKind);
    // Slide the bottom bar (with the re-roll button and the sparkles) / the special abilities.
    void ToggleBottomBar(bool aShow);
    void ToggleSpecialAbilities(bool aShow);

    // ---- buttons ----
    void PauseGame();
    void DoubleSpeed();
    // Opens the three-card offer once per showing of the panel; later presses only click.
    void ClickReRoll();

    // Global time scale, and the fixed step 0.02 s x that scale.
    static void SetSpeed(float speed);
    // Tweens the wave bar's fill to aFill over 0.3 s (ease-out-quad, unscaled).
    void FillTo(float aFill);
    // FillTo the share of the bar's parent rect left of target's pivot (0 for a collapsed rect).
    void SetFillToWorldPosition(const engine::ui::RectTransform& target);

    void Update() override;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void UpdateExperienceBar(float dt);
    void OpenLevelUpOffer();
    void ShowTowerHealth();
    void KeepSpeedLabelTrue();
    void SubscribeToExperience();
    void UnsubscribeFromExperience();

    engine::Handle<PlayerXPSystem> xpSource_;
    Event<int, int>::Id xpChangedId_ = 0;
    Event<int, int, int>::Id levelUpId_ = 0;
};

// The speed button's label for a time scale ("x1", "x2", "x10").
std::string SpeedLabel(float timeScale);

}  // namespace game
