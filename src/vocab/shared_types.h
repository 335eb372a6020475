#pragma once
// Kinds shared by every subsystem of the game. The numeric values are stored in save data and
// authored files, so they never change.
#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class ArenaClass { Tank = 0, Melee = 1, Ranged = 2, Mage = 3, Healer = 4, Summoner = 5, Any = 6 };
enum class RoomType { Magic = 0, Arena = 1, TechCore = 2, Blood = 3, Bunker = 4, Generic = 5 };
enum class EnemyKind {
    Orc = 0,
    Ranged = 1,
    Miniboss = 2,
    Boss = 3,
    Mage = 4,
    Ghost = 5,
    Kamikaze = 6,
    Minion = 7
};
enum class EffectType {
    Spawn = 0,
    Kill = 1,
    AddXP = 2,
    DealAOE = 3,
    Heal = 4,
    Revive = 5,
    ModifyHPPercent = 6,
    SetHPToAverage = 7,
    UpgradeToLegendary = 8,
    Duplicate = 9,
    MergeSameClass = 10,
    RerollUnits = 11,
    ApplyBuff = 12,
    RemoveRandom = 13,
    UnlockSpecial = 14,
};
enum class SpecialUnlock {
    None = 0,
    Tank_MaxHPPercent = 1,
    Tank_DodgeChance = 2,
    Tank_Special = 3,
    Melee_DodgeChance = 4,
    Melee_AttackSpeed = 5,
    Melee_Special = 6,
    Ranger_Dmg = 7,
    Ranger_AttackSpeed = 8,
    Ranger_Special = 9,
    Summoner_MaxSpawns = 10,
    Summoner_DmgSummons = 11,
    Summoner_Special = 12,
    Healer_HealBoost = 13,
    Healer_HealSpeed = 14,
    Healer_Special = 15,
    Mage_AOEBoost = 16,
    Mage_Damage = 17,
    Mage_Special = 18,
};
enum class HeroStatus { Locked = 0, Unlocked = 1, Equipped = 2 };
enum class CurrencyType { Coins = 0 };
enum class TalentCardRarity { Common = 0, Rare = 1, Epic = 2 };
enum class SpawnSide { Left = 0, Right = 1, Mixed = 2, Radial = 3 };
enum class DamageTypeEnum { NORMAL = 0, POISON = 1, FIRE = 2 };
enum class ProjectileEffectEnum { Normal = 0, ExplodeOnKill = 1, Lifesteal = 2 };
enum class BackgroundEnum { Forest = 0, Desset = 1, Void = 2, Volcano = 3 };
// What a card builds; an offer of Random cards deals either kind.
enum class CardType { Room = 0, Character = 1, Random = 2 };

// Names as they appear in authored data and log lines.
std::string_view ToString(ArenaClass v);
std::string_view ToString(RoomType v);
std::string_view ToString(EnemyKind v);
std::string_view ToString(EffectType v);
std::string_view ToString(SpecialUnlock v);
std::optional<ArenaClass> ParseArenaClass(std::string_view s);
std::optional<RoomType> ParseRoomType(std::string_view s);
std::optional<EnemyKind> ParseEnemyKind(std::string_view s);
std::optional<EffectType> ParseEffectType(std::string_view s);
std::optional<SpecialUnlock> ParseSpecialUnlock(std::string_view s);

}  // namespace game
