/*
 * Stores the specials in a map ordered by class first, so a pair is looked up directly while the
 * class-less query has to scan the entries.
 */
#include "run/run_unlocks.h"

#include <algorithm>

namespace game {

void RunUnlocks::Unlock(ArenaClass cls, SpecialUnlock key, float magnitude, bool /*allOfClass*/) {
    _mag[{cls, key}] = magnitude;
}

bool RunUnlocks::Has(ArenaClass cls, SpecialUnlock key) const {
    return _mag.contains({cls, key});
}

float RunUnlocks::Get(ArenaClass cls, SpecialUnlock key) const {
    auto it = _mag.find({cls, key});
    // A stored magnitude of 0 reads the same as a missing pair; Has tells them apart.
    return it == _mag.end() ? 0.0f : it->second;
}

bool RunUnlocks::Has(SpecialUnlock key) const {
    return std::any_of(_mag.begin(), _mag.end(),
                       [key](const auto& entry) { return entry.first.second == key; });
}

}  // namespace game
