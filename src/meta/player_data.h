#pragma once
// PlayerData: the catalogue of the player's persistent values, each a class-level member living
// for the whole program, and the change notification that refreshes displays.
//
//   id (store key "PlayerData:" + id)  kind                     default                notifies
//   "soundEnabled"                     Settings::SoundEnabled    true                   yes
//   "musicEnabled"                     Settings::MusicEnabled    true                   yes
//   "vibrateEnabled"                   Settings::VibrateEnabled  true                   yes
//   "reduceMotion"                     Settings::ReduceMotion    false                  yes
//   "currencyContainers"               Currency::CurrencyContainers  {Coins, 750}       yes
//   "selectedLevelIdx"                 Levels::SelectedLevelIdx  0                      yes
//   "shouldCardsOpen"                  Tutorials::ShouldCardsOpen    true               no
//   "shouldBuyHero"                    Tutorials::ShouldBuyHero      true               no
//   "shouldArmoryOpen"                 Tutorials::ShouldArmoryOpen   true               no
//   "UnlockedUnlockedTalentCardData"   TalentCards::unlockedTalentCards  empty          no
//   "talentCardsPulledCount"           TalentCards::cardsPulled  0                      no
//   "BottomBar:UnlockedButtons"        BottomBar::UnlockedButtons  Level, Skills, ArmoryMenu  no
//
// Stored JSON shapes (fields in this order):
//   currencyContainers              {"list":[{"currencyType":0,"amount":750}]}
//   UnlockedUnlockedTalentCardData  {"list":[{"talentCardId":"Common_Health","level":0}]}
//   BottomBar:UnlockedButtons       {"list":[0,2,1]}
//
// A notifying value runs PlayerData::OnValueChanged once after each of its writes; the others run
// nothing. Keys written raw (without the prefix) by other parts of the game are listed in RawKeys.
// Game thread only.
#include <string>
#include <string_view>
#include <vector>

#include "meta/persistent_data.h"
#include "vocab/shared_types.h"

namespace game {

// One currency's balance.
struct CurrencyContainer {
    CurrencyType currencyType = CurrencyType::Coins;
    int amount = 0;
};
void to_json(nlohmann::ordered_json& j, const CurrencyContainer& c);
void from_json(const nlohmann::json& j, CurrencyContainer& c);

// An owned talent card: its id and its level (0 for the first copy, one more per further copy).
struct UnlockedTalentCard {
    std::string talentCardId;
    int level = 0;
};
void to_json(nlohmann::ordered_json& j, const UnlockedTalentCard& c);
void from_json(const nlohmann::json& j, UnlockedTalentCard& c);

// The bottom bar's buttons, as stored in "BottomBar:UnlockedButtons".
enum class BottomBarButtons { Level = 0, ArmoryMenu = 1, Skills = 2, Upgrades = 3, TrophyRoad = 4 };

// Raises PlayerData::OnValueChanged; the change callback of every notifying value.
void RaisePlayerDataChanged();

namespace detail {
template <class T>
typename PersistentData<T>::ChangeCallback NotifyPlayerData() {
    return [](const T&) { RaisePlayerDataChanged(); };
}
}  // namespace detail

class PlayerData {
public:
    // Run after every write of a notifying value; displays subscribe and re-read what they show.
    inline static Notification OnValueChanged;

    struct Settings {
        inline static BoolData SoundEnabled{"soundEnabled", true, detail::NotifyPlayerData<bool>()};
        inline static BoolData MusicEnabled{"musicEnabled", true, detail::NotifyPlayerData<bool>()};
        // Declared with the two above; nothing in the game reads it yet.
        inline static BoolData VibrateEnabled{"vibrateEnabled", true, detail::NotifyPlayerData<bool>()};
        // No screen shake, hit-stop or hit flashes.
        inline static BoolData ReduceMotion{"reduceMotion", false, detail::NotifyPlayerData<bool>()};
    };

    // The balance operations are in meta/currency.h.
    struct Currency {
        static constexpr int kStartingCoins = 750;
        // One container per currency that was ever touched; a fresh install holds {Coins, 750}.
        inline static ListData<CurrencyContainer> CurrencyContainers{
            "currencyContainers",
            {CurrencyContainer{CurrencyType::Coins, kStartingCoins}},
            detail::NotifyPlayerData<std::vector<CurrencyContainer>>()};

        // The amount of the first container of that type; 0 when there is none.
        static int GetCurrencyAmount(CurrencyType type);
        // Adds `delta` to the type's container (created at 0 when missing), then stores the list
        // and notifies. No lower bound: callers check affordability first. A sum past the int
        // range stops at the range's end, with a warning.
        static void ModifyCurrencyAmount(CurrencyType type, int delta);
        // As ModifyCurrencyAmount, but sets the amount. Developer tools only.
        static void SetCurrencyAmount(CurrencyType type, int amount);
    };

    struct Levels {
        // The index of the level to play next; a won run outside the tutorial adds 1.
        inline static IntData SelectedLevelIdx{"selectedLevelIdx", 0, detail::NotifyPlayerData<int>()};
    };

    // Tutorial flags: still due while true; cleared once shown. They notify nobody.
    struct Tutorials {
        inline static BoolData ShouldCardsOpen{"shouldCardsOpen", true};
        inline static BoolData ShouldBuyHero{"shouldBuyHero", true};
        inline static BoolData ShouldArmoryOpen{"shouldArmoryOpen", true};
    };

    struct TalentCards {
        // Owned talent cards with their levels, in the order they were first drawn.
        inline static ListData<UnlockedTalentCard> unlockedTalentCards{"UnlockedUnlockedTalentCardData", {}};
        // The number of talent cards drawn so far; only grows.
        inline static IntData cardsPulled{"talentCardsPulledCount", 0};

        // The level of the first owned card with exactly that id; -1 when it is not owned.
        static int GetTalentCardLevel(std::string_view talentCardId);
        static bool IsTalentCardUnlocked(std::string_view talentCardId);
        // Appends {id, newLevel} when the card is not owned; then its level becomes the larger of
        // its level and newLevel (a level never decreases here); then the list is stored.
        static void SetTalentCardId(std::string_view talentCardId, int newLevel);
    };

    struct BottomBar {
        // Buttons already unlocked, in the order they were unlocked.
        inline static ListData<BottomBarButtons> UnlockedButtons{
            "BottomBar:UnlockedButtons",
            {BottomBarButtons::Level, BottomBarButtons::Skills, BottomBarButtons::ArmoryMenu}};
    };

    // Keys other parts of the game read and write directly in the store, without the prefix and
    // without a cache (listed so the whole store is described in one place).
    struct RawKeys {
        static constexpr std::string_view kHeroStates = "HeroStates";        // meta/hero_roster_store.h
        static constexpr std::string_view kCurrentHealth = "CurrentHealth";  // float, 0
        static constexpr std::string_view kMaxHealth = "MaxHealth";          // float, 0
        static constexpr std::string_view kEnemyHealthBoostPerWin = "EnemyHealthBoostPerWin";  // float, 1
        static constexpr std::string_view kCurrentUnlockIndex = "currentUnlockIndex";          // int, 0
        static constexpr std::string_view kTutorial1Completed = "Tutorial1_Completed";         // int, 0
        static constexpr std::string_view kHasShownDrawHero = "hasShownDrawHero";              // int, absent
    };
};

}  // namespace game
