/*
 * Turns a preset into a log line, a play count and a last-played value. Play checks the preset
 * through HapticPresetName, where an empty name marks a value outside the enum, before it looks at
 * enabled_, so such a value warns even while haptics are off.
 */
#include "engine/haptics/haptics.h"

#include "engine/core/log.h"

namespace engine {

std::string_view HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return "LightImpact";
        case HapticPreset::MediumImpact:
            return "MediumImpact";
        case HapticPreset::HeavyImpact:
            return "HeavyImpact";
        case HapticPreset::Selection:
            return "Selection";
    }
    return "";
}

void Haptics::Play(HapticPreset preset) {
    std::string_view name = HapticPresetName(preset);
    if (name.empty()) {
        Log::Warning("Haptic: unknown preset {}; nothing played", static_cast<int>(preset));
        return;
    }
    if (!enabled_) return;
    ++playCount_;
    lastPlayed_ = preset;
    Log::Info("Haptic: {}", name);
}

}  // namespace engine
