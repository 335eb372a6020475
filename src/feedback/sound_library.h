#pragma once
// The game's own sounds: every effect and music loop it plays, as synthesiser recipes named by
// SoundNames and MusicNames. Nothing is loaded from disk; the sound manager turns these into its
// clip entries, and the engine renders a clip when a device first needs it.
#include <span>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/tracker.h"

namespace game {

// Every effect, in a fixed order; each name appears once.
std::span<const engine::synth::SoundDef> GameSounds();
// Every music loop.
std::span<const engine::synth::MusicTrack> GameMusic();

}  // namespace game
