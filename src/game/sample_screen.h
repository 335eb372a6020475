#pragma once
// The sample screen: a battle moment built from the engine's pieces, the picture that
// `garrivon --screenshot shot.png` takes while the game's own scene is not there yet.
//
// A world camera looks at a bright field (sky, hills, a path) with a castle, heroes fighting
// enemies around it, hit sparks and a burst of coins. Over it, on the screen controller's canvas,
// the in-run HUD panel ("Ingame", opened with a fade) holds a top bar with the coin counter (rich
// text with the coin glyph), the hero level and its experience bar, the tower's health bar and a
// pause button, and a big rounded "FIGHT!" button at the bottom. Units bob, clouds drift and the
// button breathes (tweens); pressing the button throws more coins.
#include "engine/core/math.h"

namespace engine {
class Scene;
class Catalog;
}  // namespace engine

namespace game {

inline constexpr const char* kSampleSceneName = "Sample";

// The fill colour of the big button (what a pixel check of the picture looks for).
inline constexpr engine::Color kSampleButtonColor = engine::Color::FromHex(0xffa31a);
// The colour the coin counter's number is written in.
inline constexpr engine::Color kSampleCoinTextColor = engine::Color::FromHex(0xffd84a);
// The world camera's background, the sky at the top of the picture.
inline constexpr engine::Color kSampleSkyColor = engine::Color::FromHex(0x5db8f5);

// Builds the sample screen into `scene` (objects at the root; the screen controller's canvas is
// made if none exists). Times are unscaled where a paused game should still show motion.
void BuildSampleScreen(engine::Scene& scene);

// Registers BuildSampleScreen as the scene kSampleSceneName.
void RegisterSampleScreen(engine::Catalog& catalog);

}  // namespace game
