#pragma once
// The run's class specials: (hero class, special) -> magnitude, unlocked by upgrade cards.
//
// A scene singleton: it lives on an object of the game scene, so every run (a fresh scene) starts
// with nothing unlocked, and nothing removes an unlock during the run. The magnitude's unit is up
// to its reader: a percentage, a chance, a multiplier or 1 for an on/off special.
//
// Lookups are exact: there is no wildcard, so a special stored for ArenaClass::Any is found only by
// a query for Any (or by the class-less Has(key)). Game thread only.
#include <map>
#include <utility>

#include "framework/singleton.h"
#include "vocab/shared_types.h"

namespace game {

class RunUnlocks : public framework::Singleton<RunUnlocks> {
public:
    // Stores `magnitude` under (cls, key), replacing an earlier magnitude of that pair: repeated
    // unlocks do not add up. `allOfClass` comes with the authored card effect;
    // a special always holds for the whole class, so it changes nothing.
    void Unlock(ArenaClass cls, SpecialUnlock key, float magnitude, bool allOfClass = false);

    // True when exactly the pair (cls, key) is stored.
    bool Has(ArenaClass cls, SpecialUnlock key) const;
    // The stored magnitude of the pair, or 0 when it is not stored.
    float Get(ArenaClass cls, SpecialUnlock key) const;
    // True when `key` is stored for any class.
    bool Has(SpecialUnlock key) const;

    const std::map<std::pair<ArenaClass, SpecialUnlock>, float>& magnitudes() const { return _mag; }

private:
    std::map<std::pair<ArenaClass, SpecialUnlock>, float> _mag;
};

}  // namespace game
