/*
 * Turns the optional counter object of a wave file's JSON into a typed hint: an absent or null one
 * ends quietly, a malformed one with a single logged error.
 */
#include "run/level_counter.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"

namespace game {

std::optional<LevelCounter> ParseLevelCounter(std::string_view text, std::string_view fileName) {
    // With exceptions off, a syntax error yields a discarded value, which is not an object, so the
    // next check covers it too.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) return std::nullopt;  // the wave reader tells what is wrong with the file
    auto counter = root.find("counter");
    if (counter == root.end() || counter->is_null()) return std::nullopt;
    if (!counter->is_object()) {
        engine::Log::Error("Wave file {}: counter must be an object with \"heroClass\" and \"enemyKind\"",
                           fileName);
        return std::nullopt;
    }
    // The type is tested first because get<std::string>() throws on a value such as a number.
    auto name = [&](const char* key) -> std::string {
        auto it = counter->find(key);
        return it != counter->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::optional<ArenaClass> heroClass = ParseArenaClass(name("heroClass"));
    const std::optional<EnemyKind> enemyKind = ParseEnemyKind(name("enemyKind"));
    // This check returns first, so when both fields are wrong only heroClass is reported.
    if (!heroClass || *heroClass == ArenaClass::Any) {
        engine::Log::Error(
            "Wave file {}: counter.heroClass must name a hero class (\"Tank\", \"Melee\", ...)", fileName);
        return std::nullopt;
    }
    if (!enemyKind) {
        engine::Log::Error(
            "Wave file {}: counter.enemyKind must name an enemy kind (\"Orc\", \"Ghost\", ...)", fileName);
        return std::nullopt;
    }
    return LevelCounter{*heroClass, *enemyKind};
}

}  // namespace game
