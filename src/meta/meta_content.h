#pragma once
// The meta-progression content: connects the run to the persistent player data and registers the
// coin counter template.
//
// RegisterMetaContent(runtime):
//   - GameData::Load / Save go to the "HeroStates" entry (meta/hero_roster_store.h);
//   - the run's seams for the selected level, the sound and music settings and the coin balance
//     go to PlayerData (meta/player_data.h, meta/currency.h), and so do the sound manager's
//     sound and music switches;
//   - the template "CoinCounter": a coin badge (rounded backing, coin art and a TextDataDisplayer
//     showing the balance), 330 x 110 canvas units, to be instantiated under a canvas.
// Call it once per runtime, from game::RegisterContent. The seams are class-level: it replaces
// whatever was in those members.
#include "engine/core/game_object.h"

namespace engine {
class Runtime;
}

namespace game {

inline constexpr const char* kCoinCounterTemplate = "CoinCounter";

void RegisterMetaContent(engine::Runtime& runtime);

// Builds the coin badge into `root` (adds its RectTransform when missing). The counter text is on
// the child "Amount".
void BuildCoinCounter(engine::GameObject& root);

}  // namespace game
