/*
 * Converts the shared enums to names and back. Each enum has one table used in both directions, so
 * a name that is printed can be parsed again to the same value. The position in the table is the
 * enum's value, which makes the order of names part of the data format. Two templates do the work
 * and the public functions only pick the table.
 */
#include "vocab/shared_types.h"

#include <string_view>

namespace game {

namespace {
// Asset readers pass this table's size as a literal count, so adding a class means updating those
// calls too.
constexpr std::array<std::string_view, 7> kClasses{"Tank", "Melee", "Ranged", "Mage", "Healer", "Summoner", "Any"};
constexpr std::array<std::string_view, 6> kRooms{"Magic", "Arena", "TechCore", "Blood", "Bunker", "Generic"};
constexpr std::array<std::string_view, 8> kEnemies{"Orc",  "Ranged", "Miniboss", "Boss",
                                                   "Mage", "Ghost",  "Kamikaze", "Minion"};
constexpr std::array<std::string_view, 15> kEffects{
    "Spawn",          "Kill",      "AddXP",       "DealAOE",    "Heal",
    "Revive",         "ModifyHPPercent", "SetHPToAverage", "UpgradeToLegendary", "Duplicate",
    "MergeSameClass", "RerollUnits",     "ApplyBuff",      "RemoveRandom",       "UnlockSpecial"};
// These use the prefix Ranger_, while the class table says Ranged; parsing needs the exact
// spelling.
constexpr std::array<std::string_view, 19> kSpecials{
    "None",              "Tank_MaxHPPercent", "Tank_DodgeChance",   "Tank_Special",       "Melee_DodgeChance",
    "Melee_AttackSpeed", "Melee_Special",     "Ranger_Dmg",         "Ranger_AttackSpeed", "Ranger_Special",
    "Summoner_MaxSpawns", "Summoner_DmgSummons", "Summoner_Special", "Healer_HealBoost",   "Healer_HealSpeed",
    "Healer_Special",    "Mage_AOEBoost",     "Mage_Damage",        "Mage_Special"};

// Out-of-range values, negative ones included after the cast, give "?", which no table contains
// and so never parses back.
template <class E, std::size_t N>
std::string_view Name(const std::array<std::string_view, N>& names, E v) {
    auto i = static_cast<std::size_t>(v);
    return i < N ? names[i] : std::string_view{"?"};
}
// E appears only in the return type, so callers must name it; N is deduced from the table.
template <class E, std::size_t N>
std::optional<E> Parse(const std::array<std::string_view, N>& names, std::string_view s) {
    // Linear, case-sensitive search. The same text can give different numbers by table: "Mage" is
    // 3 among classes and 4 among enemies.
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == s) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::string_view ToString(ArenaClass v) { return Name(kClasses, v); }
std::string_view ToString(RoomType v) { return Name(kRooms, v); }
std::string_view ToString(EnemyKind v) { return Name(kEnemies, v); }
std::string_view ToString(EffectType v) { return Name(kEffects, v); }
std::string_view ToString(SpecialUnlock v) { return Name(kSpecials, v); }
std::optional<ArenaClass> ParseArenaClass(std::string_view s) { return Parse<ArenaClass>(kClasses, s); }
std::optional<RoomType> ParseRoomType(std::string_view s) { return Parse<RoomType>(kRooms, s); }
std::optional<EnemyKind> ParseEnemyKind(std::string_view s) { return Parse<EnemyKind>(kEnemies, s); }
std::optional<EffectType> ParseEffectType(std::string_view s) { return Parse<EffectType>(kEffects, s); }
std::optional<SpecialUnlock> ParseSpecialUnlock(std::string_view s) { return Parse<SpecialUnlock>(kSpecials, s); }

}  // namespace game
