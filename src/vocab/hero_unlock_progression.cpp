/*
 * Reads the ordered list of hero unlocks and links its entries to loaded heroes. Reading stores
 * only names and costs; Resolve must run afterwards to fill the hero pointers. EntryAt then serves
 * entries by position.
 */
#include "vocab/hero_unlock_progression.h"

#include <algorithm>

#include "engine/core/log.h"
#include "vocab/asset_fields.h"

namespace game {

// Builds a new list in the authored order. Dropping an entry moves later ones forward: if the
// second of three is unknown, the third is found at index 1.
void HeroUnlockProgression::Resolve(const std::vector<CharacterDataPtr>& allCharacters) {
    std::vector<HeroUnlockEntry> kept;
    kept.reserve(unlocks.size());
    for (HeroUnlockEntry& entry : unlocks) {
        auto it = std::find_if(allCharacters.begin(), allCharacters.end(),
                               [&](const CharacterDataPtr& c) { return c && c->Name == entry.heroName; });
        if (it == allCharacters.end()) {
            engine::Log::Error("HeroUnlockProgression: no hero named \"{}\"; its entry is dropped",
                               entry.heroName);
            continue;
        }
        entry.hero = *it;
        kept.push_back(std::move(entry));
    }
    unlocks = std::move(kept);
}

const HeroUnlockEntry* HeroUnlockProgression::EntryAt(int index) const {
    // The sign is tested first, since the cast would wrap a negative index.
    if (index < 0 || static_cast<std::size_t>(index) >= unlocks.size()) return nullptr;
    return &unlocks[static_cast<std::size_t>(index)];
}

void from_json(const nlohmann::json& j, HeroUnlockProgression& out) {
    using namespace asset_fields;
    RequireObject(j, "the unlock progression");
    ReadList(j, "unlocks", out.unlocks, [](const nlohmann::json& e, HeroUnlockEntry& entry) {
        Read(e, "hero", entry.heroName);
        Read(e, "cost", entry.cost);
        // ReadList adds the position, giving messages such as "unlocks[1].hero must name a hero".
        if (entry.heroName.empty()) throw AssetFieldError("hero must name a hero");
        if (entry.cost < 0) throw AssetFieldError("cost must be 0 or more");
    });
}

}  // namespace game
