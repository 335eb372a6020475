#pragma once
// The effects the sound manager starts while the recorder lives (or since it was last cleared).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "feedback/sound_manager.h"

namespace testing_support {

class SoundRecorder {
public:
    SoundRecorder() {
        game::SoundManager::onPlayed = [this](const game::SoundManager::PlayRecord& p) {
            names_.push_back(p.clipName);
        };
    }
    ~SoundRecorder() { game::SoundManager::onPlayed = {}; }
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    void clear() { names_.clear(); }
    // Oldest first.
    const std::vector<std::string>& names() const { return names_; }
    int count(std::string_view name) const {
        return static_cast<int>(std::count(names_.begin(), names_.end(), name));
    }

private:
    std::vector<std::string> names_;
};

}  // namespace testing_support
