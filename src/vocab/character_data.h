#pragma once
// The authored data of one hero: who it is (name, class, home room), its own stats before the
// balance table, its art, sounds and the names of its abilities, buffs and summons.
//
// Heroes are data assets under the named resources "Characters/<file>" (see game/unit_content.h).
// Engine::Resources keeps one shared, read-only instance per asset; a hero in play works on its own
// copy (HeroStats::myData, run/unit_stats.h), so nothing a hero changes reaches the asset.
//
// Sprites, templates, particle effects and abilities are referred to by name: sprites by their icon
// name (assets/icons.txt), templates and effects by their Catalog name, abilities by the name of
// their ability asset. An empty name means none.
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "vocab/shared_types.h"

namespace game {

// Kind of a hero's passive buff. The numeric values are authored, so they never change.
enum class BuffType { AttackDamage = 0, AttackSpeed = 1, HealAllies = 2 };
std::string_view ToString(BuffType v);
std::optional<BuffType> ParseBuffType(std::string_view s);

// A buff a hero grants while in play (the buff code turns it into a timed buff).
struct PassiveBuffData {
    BuffType type = BuffType::AttackDamage;
    std::string buffname;     // display name
    float multiplier = 1;     // strength of an AttackDamage or AttackSpeed buff
    float duration = -1;      // seconds; 0 or less never expires
    float cooldown = 5;       // seconds; period of a repeating buff
    std::string buffPS;       // particle template on the giver
    std::string buffotherPS;  // particle template on the receivers
};

// What a summoner summons. The balance table's summoner row overwrites both numbers on the hero's
// own copy.
struct SummonConfig {
    std::string summonPrefab;  // template of the summoned unit; empty: nothing is summoned
    float interval = 5;        // seconds between summons
    int maxSummons = -1;       // living summons at most; negative: no limit
};

struct CharacterData {
    std::string Name;  // unique; the roster refers to heroes by it (exact, case-sensitive)
    ArenaClass myCharacterClass = ArenaClass::Tank;
    RoomType myRoom = RoomType::Magic;
    bool StartingHero = false;  // equipped in a fresh roster

    // The hero's own stats, used as they are when no balance row exists for its class.
    int attackPower = 0;       // damage per hit
    float attackSpeed = 0;     // attack speed factor; raised by the attack-speed specials
    float attackCooldown = 1;  // seconds between attacks
    float moveSpeed = 3;       // world units per second
    float range = 0;           // attack distance in world units; see AttackDistance()
    int Health = 10;           // maximum health

    std::string attackAbility;     // ability asset name; empty: none
    std::string upgradedAbbility;  // used instead of attackAbility once the special is unlocked
    std::vector<PassiveBuffData> passiveBuffs;
    std::optional<SummonConfig> summonConfig;  // none for heroes that summon nothing
    std::string attackThrowSFX;                // sound name played when the hero throws an attack

    std::string characterSprite;                             // portrait on cards and in the roster
    engine::Color BackgroundColor = engine::Color::White();  // card colour
    std::string cardTypeIcon;                                // the home room's icon
    std::string damageTypeIcon;                              // the kind of damage the hero deals
    std::string heroPrefab;                                  // template instantiated when the hero is spawned
    // Art of the special looks (visual levels 1 and 2), one sprite per sprite renderer of the hero,
    // index by index.
    std::vector<std::string> level2Sprites;
    std::vector<std::string> level3Sprites;

    // The attack distance a hero takes from this data: `range`, but at least 0.5.
    float AttackDistance() const { return std::max(range, 0.5f); }
};

using CharacterDataPtr = std::shared_ptr<const CharacterData>;

// Every field optional except that a hero needs a non-empty Name and a class other than Any; a
// field of the wrong type or an unknown enum name throws asset_fields::AssetFieldError naming the
// field, so the asset is reported and skipped.
void from_json(const nlohmann::json& j, CharacterData& out);
void from_json(const nlohmann::json& j, PassiveBuffData& out);
void from_json(const nlohmann::json& j, SummonConfig& out);

}  // namespace game
