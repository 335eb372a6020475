#pragma once
// Short vibrations that confirm a touch: the four presets a phone's haptic engine offers.
//
// On desktop there is no motor: Play writes one info line ("Haptic: LightImpact") so that the
// feedback can still be followed in the log, and does nothing else. The enabled switch (the
// player's vibration setting) silences it completely. Game thread only.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class HapticPreset : std::uint8_t { LightImpact, MediumImpact, HeavyImpact, Selection };

// "LightImpact", "MediumImpact", "HeavyImpact", "Selection"; "" for a value outside the enum.
std::string_view HapticPresetName(HapticPreset preset);

class Haptics {
public:
    // Plays the preset unless haptics are switched off. A value outside the enum is a warning.
    void Play(HapticPreset preset);

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    // Presets played (not suppressed) so far, and the last of them; for tests and the developer overlay.
    int playCount() const { return playCount_; }
    std::optional<HapticPreset> lastPlayed() const { return lastPlayed_; }

private:
    bool enabled_ = true;
    int playCount_ = 0;
    std::optional<HapticPreset> lastPlayed_;
};

}  // namespace engine
