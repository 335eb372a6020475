/*
 * Holds sound and music keys as compile-time string constants, and repeats them in one array per
 * group so that code can walk a whole list. Code that uses the constants gets a compile error for
 * a misspelt key, where a bare string would only fail to match at run time. Nothing ties a
 * constant to its array entry, so the two must be kept in step by hand. The views point at string
 * literals, which live for the whole program, so they can be stored freely.
 */
#pragma once
// The names the game plays its sounds and music by: the keys of the sound manager's clip entries.
#include <array>
#include <string_view>

namespace game {

// Adding a sound takes three edits: the constant, its entry in allIds and the array size. With the
// entry added but the size left at 31, the build fails for too many initialisers. With the size
// raised but no entry added, it still builds and the last element is a default, empty view.
struct SoundNames {
    // Each constant spells its own name, and views compare character by character, so case and
    // underscore count: ButtonClick_pop and buttonclick_pop would be different keys.
    static constexpr std::string_view ButtonClick_pop = "ButtonClick_pop";
    static constexpr std::string_view SpawnCharacter = "SpawnCharacter";
    static constexpr std::string_view ToolTipShow = "ToolTipShow";
    static constexpr std::string_view CardFlip = "CardFlip";
    static constexpr std::string_view CardSparkle = "CardSparkle";
    static constexpr std::string_view Victory = "Victory";
    static constexpr std::string_view Defeat = "Defeat";
    static constexpr std::string_view WaveWarning = "WaveWarning";
    static constexpr std::string_view CardPull = "CardPull";
    static constexpr std::string_view ChainCreated = "ChainCreated";
    static constexpr std::string_view ActivateSpecialAbility = "ActivateSpecialAbility";
    // The numbered names are not in numeric order: Throw1 and Throw3 sit at indexes 12 and 13 of
    // allIds, and Throw2 at 18. Use the constant, not an index worked out from its number.
    static constexpr std::string_view Throw1 = "Throw1";
    static constexpr std::string_view Throw3 = "Throw3";
    static constexpr std::string_view KnifeThrow = "KnifeThrow";
    static constexpr std::string_view Shoot2 = "Shoot2";
    static constexpr std::string_view Shoot3 = "Shoot3";
    static constexpr std::string_view PotionSmash1 = "PotionSmash1";
    static constexpr std::string_view Throw2 = "Throw2";
    static constexpr std::string_view MeteoriteExplosion = "MeteoriteExplosion";
    static constexpr std::string_view SmokeBomb = "SmokeBomb";
    static constexpr std::string_view Coin = "Coin";
    // LevelUp and ExpLevelUp are separate keys, at indexes 22 and 30 of allIds.
    static constexpr std::string_view LevelUp = "LevelUp";
    static constexpr std::string_view Heal = "Heal";
    static constexpr std::string_view Summon = "Summon";
    static constexpr std::string_view MageShoot = "MageShoot";
    static constexpr std::string_view ArcherShoot = "ArcherShoot";
    static constexpr std::string_view EnemyDie = "EnemyDie";
    static constexpr std::string_view EnemyHit = "EnemyHit";
    static constexpr std::string_view UpgradeCard = "UpgradeCard";
    static constexpr std::string_view ExpLevelUp = "ExpLevelUp";

    // "" (no sound, for authored pickers) followed by every name above, in this order.
    static constexpr std::array<std::string_view, 31> allIds = {"",
                                                                ButtonClick_pop,
                                                                SpawnCharacter,
                                                                ToolTipShow,
                                                                CardFlip,
                                                                CardSparkle,
                                                                Victory,
                                                                Defeat,
                                                                WaveWarning,
                                                                CardPull,
                                                                ChainCreated,
                                                                ActivateSpecialAbility,
                                                                Throw1,
                                                                Throw3,
                                                                KnifeThrow,
                                                                Shoot2,
                                                                Shoot3,
                                                                PotionSmash1,
                                                                Throw2,
                                                                MeteoriteExplosion,
                                                                SmokeBomb,
                                                                Coin,
                                                                LevelUp,
                                                                Heal,
                                                                Summon,
                                                                MageShoot,
                                                                ArcherShoot,
                                                                EnemyDie,
                                                                EnemyHit,
                                                                UpgradeCard,
                                                                ExpLevelUp};
};

struct MusicNames {
    static constexpr std::string_view MainMenuBG = "MainMenuBG";
    static constexpr std::string_view InGameBG = "InGameBG";
    // The size counts the leading entry as well as the names, so two tracks need 3 and MainMenuBG
    // is at index 1.
    static constexpr std::array<std::string_view, 3> allIds = {"", MainMenuBG, InGameBG};
};

}  // namespace game
