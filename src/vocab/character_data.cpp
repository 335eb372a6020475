/*
 * Turns authored hero JSON into CharacterData, together with its nested buffs and summon settings.
 * The hero reader calls the two smaller readers for its nested objects and adds the enclosing
 * field's path to their errors. Fields are written straight into the target as they are read, so
 * after a throw it is partly filled and must be discarded. Checks on the finished values come
 * last, because a missing field leaves the default in place and raises no error itself.
 */
#include "vocab/character_data.h"

#include <array>

#include "vocab/asset_fields.h"

namespace game {

namespace {
// Position is the authored number of the BuffType, so a new name goes at the end; reordering would
// change the meaning of existing assets.
constexpr std::array<std::string_view, 3> kBuffTypes{"AttackDamage", "AttackSpeed", "HealAllies"};
}  // namespace

std::string_view ToString(BuffType v) {
    const auto i = static_cast<std::size_t>(v);
    // A negative value turns into a huge index in the unsigned cast, so this one comparison
    // rejects both ends of the range.
    return i < kBuffTypes.size() ? kBuffTypes[i] : std::string_view{"?"};
}

std::optional<BuffType> ParseBuffType(std::string_view s) {
    for (std::size_t i = 0; i < kBuffTypes.size(); ++i)
        if (kBuffTypes[i] == s) return static_cast<BuffType>(i);
    return std::nullopt;
}

void from_json(const nlohmann::json& j, PassiveBuffData& out) {
    using namespace asset_fields;
    RequireObject(j);
    ReadEnum(j, "type", out.type, &ParseBuffType, static_cast<int>(kBuffTypes.size()));
    Read(j, "buffname", out.buffname);
    Read(j, "multiplier", out.multiplier);
    Read(j, "duration", out.duration);
    Read(j, "cooldown", out.cooldown);
    Read(j, "buffPS", out.buffPS);
    Read(j, "buffotherPS", out.buffotherPS);
}

void from_json(const nlohmann::json& j, SummonConfig& out) {
    using namespace asset_fields;
    RequireObject(j);
    Read(j, "summonPrefab", out.summonPrefab);
    Read(j, "interval", out.interval);
    Read(j, "maxSummons", out.maxSummons);
    // Tested after reading, so the default of 5 passes when the field is missing, while an
    // authored 0 is refused.
    if (out.interval <= 0) throw AssetFieldError("interval must be above 0");
}

void from_json(const nlohmann::json& j, CharacterData& out) {
    using namespace asset_fields;
    RequireObject(j, "a hero");
    Read(j, "Name", out.Name);
    // The 7 must equal the number of class names in shared_types.cpp. It includes Any, so the
    // number 6 gets through here and is refused by the last check.
    ReadEnum(j, "myCharacterClass", out.myCharacterClass, &ParseArenaClass, 7);
    ReadEnum(j, "myRoom", out.myRoom, &ParseRoomType, 6);
    Read(j, "StartingHero", out.StartingHero);
    Read(j, "attackPower", out.attackPower);
    Read(j, "attackSpeed", out.attackSpeed);
    Read(j, "attackCooldown", out.attackCooldown);
    Read(j, "moveSpeed", out.moveSpeed);
    Read(j, "range", out.range);
    Read(j, "Health", out.Health);
    Read(j, "attackAbility", out.attackAbility);
    Read(j, "upgradedAbbility", out.upgradedAbbility);
    ReadList(j, "passiveBuffs", out.passiveBuffs,
             [](const nlohmann::json& e, PassiveBuffData& b) { from_json(e, b); });
    if (const nlohmann::json* s = Find(j, "summonConfig")) {
        InContext("summonConfig", [&] {
            // Starts from defaults and is assigned only after a full read, so a missing or null
            // field leaves the optional as it was.
            SummonConfig config;
            from_json(*s, config);
            out.summonConfig = config;
        });
    }
    Read(j, "attackThrowSFX", out.attackThrowSFX);
    Read(j, "characterSprite", out.characterSprite);
    Read(j, "BackgroundColor", out.BackgroundColor);
    Read(j, "cardTypeIcon", out.cardTypeIcon);
    Read(j, "damageTypeIcon", out.damageTypeIcon);
    Read(j, "heroPrefab", out.heroPrefab);
    Read(j, "level2Sprites", out.level2Sprites);
    Read(j, "level3Sprites", out.level3Sprites);
    // A hero is found by its name and fights as one class: an asset without either is unusable.
    if (out.Name.empty()) throw AssetFieldError("Name must not be empty");
    if (out.myCharacterClass == ArenaClass::Any)
        throw AssetFieldError("myCharacterClass: Any is not a hero class");
}

}  // namespace game
