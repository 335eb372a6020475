#pragma once
// The counter hint of a level: the enemy kind its waves introduce and the hero class that answers
// it, shown once early in the level. Authored in the level's wave file beside "waves":
//   "counter": {"heroClass": "Tank", "enemyKind": "Orc"}
// The wave reader ignores the field, so files with and without it read the same.
#include <optional>
#include <string_view>

#include "vocab/shared_types.h"

namespace game {

struct LevelCounter {
    ArenaClass heroClass = ArenaClass::Tank;
    EnemyKind enemyKind = EnemyKind::Orc;
};

// The counter of a wave file's text; nothing when the file has none. A counter that is not an
// object of known names is one error line naming `fileName` and the field, and nothing: the
// level plays on without its hint.
std::optional<LevelCounter> ParseLevelCounter(std::string_view text, std::string_view fileName);

}  // namespace game
