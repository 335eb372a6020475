#pragma once
// HeroRoster: the rules of the player's heroes between runs. Prices of upgrades, the draw of the
// next hero in the authored unlock order, equipping and unequipping, and whether a draw is
// affordable (the armory button's badge).
//
// Everything acts on the scene's GameData: its roster (myHeroStates, one state per hero), its
// unlock order (unlockProgression) and the persisted draw position (currentUnlockIndex). Coins go
// through PlayerData::Currency. Every change of the roster ends with GameData::Save(), which writes
// it and flushes the store, so a change survives the game being closed right after it.
//
// Only Equipped heroes take part in runs. Status changes: Locked -> Equipped by a draw,
// Unlocked or Locked -> Equipped by equipping, Equipped -> Unlocked by unequipping; nothing returns
// a hero to Locked.
//
// The armory screen adds the sounds, haptics, presentation and tutorial steps around these rules.
// Game thread only.
#include <string_view>
#include <vector>

#include "run/game_data.h"

namespace game {

// The coin price of the upgrade from `level` to level + 1: 100 x 1.8^(level - 1), computed in
// single precision and rounded to the nearest integer, halves to even (100, 180, 324, 583, ...).
int UpgradeCost(int level);

// What a hero's upgrade level adds in a run (UpgradeStatFactor, run/balance_database.h) as a whole
// percentage over the base: 0 at level 1, 10 at level 3.
int UpgradeBonusPercent(int level);

class HeroRoster {
public:
    // Why a draw did not happen. Each refusal changes nothing.
    enum class DrawOutcome {
        Drawn,
        AllDrawn,       // "All heroes unlocked!"
        NotEnoughGold,  // "Not enough gold."
        NotLocked,      // "Hero already unlocked or not found." (the position does not advance)
    };
    struct DrawResult {
        DrawOutcome outcome = DrawOutcome::AllDrawn;
        const CharacterData* hero = nullptr;  // the drawn hero (Drawn only)
        int cost = 0;                         // coins paid (Drawn only)
    };

    // ---- upgrades ----
    static int GetCost(const PlayerCharacterState& state) { return UpgradeCost(state.level); }
    // The coin balance covers GetCost().
    static bool CanAfford(const PlayerCharacterState& state);
    // When affordable: pays the price of the current level, raises the level by one and saves the
    // roster; true. Otherwise changes nothing; false.
    static bool TryUpgrade(GameData& data, PlayerCharacterState& state);

    // ---- the draw ----
    // The entry the next draw unlocks, or null once every entry has been drawn.
    static const HeroUnlockEntry* NextUnlock(const GameData& data);
    // The badge rule: an undrawn entry exists and the balance covers its cost.
    static bool ShowNotification(const GameData& data);
    // Draws the next hero: refuses (logging the reason) when every entry is drawn, when coins are
    // short, or when the entry's hero has no Locked state. Otherwise the hero is Equipped at once,
    // the draw position moves on, the roster is saved and then the cost is paid.
    static DrawResult DrawNextHero(GameData& data);

    // ---- equipping ----
    // Locked or Unlocked -> Equipped, then saves; false (nothing saved) when already Equipped.
    static bool Equip(GameData& data, PlayerCharacterState& state);
    // Equipped -> Unlocked, then saves; false when it was not Equipped.
    static bool Unequip(GameData& data, PlayerCharacterState& state);

    // ---- lookups ----
    // The state of the hero with that exact name, or null.
    static PlayerCharacterState* Find(GameData& data, std::string_view characterName);
    // The Equipped states whose hero exists, in roster order.
    static std::vector<PlayerCharacterState*> Equipped(GameData& data);
    static int EquippedCount(const GameData& data);
};

}  // namespace game
