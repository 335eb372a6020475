#pragma once
// The card library: the five pools of the run's card offers, the rules by which one card is drawn,
// and the selection helpers (CardHelpers) that the effect executor picks units and hero data with.
//
// Pools, by the run's wave index w (WaveManager::currentWaveIndex, 0 for the first wave):
//   startingCards  only while w = 0
//   midCards       from w = 1 on
//   lateCards      from w = 6 on
//   upgradeCards   from w = 1 on, each under the upgrade conditions (IsUpgradeOffered)
//   devilCards     the devil offer's pool, at any wave
// Every pool is first filtered by the equipped heroes (FilterList): a card with a step that targets
// a class nobody has equipped is never drawn. A card may sit in several pools; every appearance
// counts separately in a draw.
//
// The rules are written twice over: as plain functions of a CardDrawState (what the rules read of
// the run, gathered at once) and as the scene forms that gather that state from the current scene's
// singletons (WaveManager, GameData, GameManager, RunUnlocks). Missing singletons read as wave 0,
// nothing equipped, nobody alive, nothing unlocked.
//
// The library is a singleton data asset: the named resource "Cards/CardLibrary" (see from_json for
// the format), loaded on the first Instance() and kept while the runtime's resources keep it.
// Read-only at run time. Game thread only.
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_data.h"
#include "cards/upgrade_icons.h"
#include "engine/core/random.h"
#include "framework/singleton_asset.h"
#include "vocab/character_data.h"
#include "vocab/shared_types.h"

namespace engine {
class Resources;
}

namespace game {

class Character;
class Enemy;

// What the draw rules read of the run.
struct CardDrawState {
    int waveIndex = 0;
    std::array<bool, 7> equipped{};    // by ArenaClass: the roster has an equipped hero of the class
    std::array<bool, 7> alive{};       // by ArenaClass: a hero of the class is in play and not dead
    std::set<SpecialUnlock> unlocked;  // specials unlocked in the run, for any class
    std::array<int, 7> living{};       // by ArenaClass, Any counting every class: heroes in play
    std::array<int, 7> fallen{};       // by ArenaClass, Any counting every class: dead heroes of the run
    int enemiesAlive = 0;
    std::string lastOfferedId;  // the card offered just before: not offered again at once

    bool IsEquipped(ArenaClass c) const { return equipped[static_cast<std::size_t>(c)]; }
    bool IsAlive(ArenaClass c) const { return alive[static_cast<std::size_t>(c)]; }
    bool IsUnlocked(SpecialUnlock s) const { return unlocked.contains(s); }

    // The state of the current scene (see the header comment for missing singletons).
    static CardDrawState FromScene();
};

class CardLibrary : public framework::SingletonAsset<CardLibrary> {
public:
    // The named resource Instance() loads.
    static const std::string& AssetName();

    std::vector<CardDataPtr> startingCards;
    std::vector<CardDataPtr> midCards;
    std::vector<CardDataPtr> lateCards;
    std::vector<CardDataPtr> devilCards;
    std::vector<CardDataPtr> upgradeCards;
    std::string RandomCharacterIcon;  // icon of a step that targets Any
    // The id of the card the last draw from the scene's state gave (GetRandom(), GetRandomDevil()).
    mutable std::string lastOfferedId;
    std::vector<UnlockIconsAndText> myUpgradeIcons;

    // ---- draws ----
    // The card of a normal single-card offer: one of Candidates() chosen uniformly. Null with the
    // error "Cannot get a random element from an empty or null list." when there is none.
    CardDataPtr GetRandom() const;
    CardDataPtr GetRandom(const CardDrawState& state) const;
    // The card of the devil offer: one of FilterList(devilCards) chosen uniformly (null, with the
    // same error, when there is none).
    CardDataPtr GetRandomDevil() const;
    CardDataPtr GetRandomDevil(const CardDrawState& state) const;
    // Whether a step would change nothing in this state: a revive with nobody fallen, a merge
    // without two heroes of the class, a strike at enemies when none is there.
    static bool DoesNothingNow(const EffectStep& step, const CardDrawState& state);
    // Whether a card is worth offering now: it is not the card just offered, and neither side
    // holds a step that would change nothing. A draw falls back on the whole list rather than
    // offering nothing.
    static bool WorthOffering(const CardData& card, const CardDrawState& state);

    // The candidate list of a normal draw, in pool order: starting (w = 0) or mid (w >= 1), late
    // (w >= 6), then the offered upgrade cards (w >= 1).
    std::vector<CardDataPtr> Candidates(const CardDrawState& state) const;

    // ---- filters ----
    // The cards whose every step, left and right, targets Any or an equipped class; order kept.
    std::vector<CardDataPtr> FilterList(const std::vector<CardDataPtr>& cards) const;
    static std::vector<CardDataPtr> FilterList(const std::vector<CardDataPtr>& cards,
                                               const CardDrawState& state);
    // The hero data whose class has an equipped hero; order kept.
    static std::vector<CharacterDataPtr> FilterList(const std::vector<CharacterDataPtr>& heroes);
    static bool PassesEquippedFilter(const CardData& card, const CardDrawState& state);
    // An upgrade card that passed FilterList is offered unless: its special is already unlocked for
    // some class; one of its BlocksAvalibility is unlocked; no hero of RequiredClassToSpawn is alive
    // (a card left at Any is never offered); or RequiredUnlocks is not empty and none of it is
    // unlocked. A card without a left step stands for no special and is never offered.
    static bool IsUpgradeOffered(const CardData& card, const CardDrawState& state);

    // The roster (GameData::myHeroStates) has an Equipped hero whose data exists and is of class c.
    // False without a GameData.
    static bool HasEquippedOfClass(ArenaClass c);
    // GameManager::CreatedCharacters has a hero that exists, is not dead, has data of class c.
    static bool HasAliveOfClass(ArenaClass c);

    // ---- lookups ----
    // The first card with that id in any pool (starting, mid, late, devil, upgrade), or null.
    CardDataPtr FindCard(std::string_view cardId) const;
    // The upgrade cards of a class (RequiredClassToSpawn = cls), in list order: its upgrade path.
    std::vector<CardDataPtr> UpgradePath(ArenaClass cls) const;

    // ---- loading ----
    // Builds a library from its JSON (format below). Card files named by "cardFiles" are read from
    // `files` (skipped, with an error, when it is null). Never throws for a bad card: each bad card,
    // unknown id or unreadable file is one error line, and the rest load.
    static CardLibrary FromJson(const nlohmann::json& j, engine::Resources* files);
};

// The library's JSON:
//   {
//     "RandomCharacterIcon": "card_any_hero",
//     "myUpgradeIcons": [{"Label": "Tank", "Unlock": "None", "theSprite": "...", "myArenaClass": "Tank"},
//     ...], "cardFiles": ["Cards/StartingCards", ...],   // resources of {"cards": [card, ...]}
//     "startingCards": [entry, ...], "midCards": [...], "lateCards": [...], "devilCards": [...],
//     "upgradeCards": [...]
//   }
// A pool entry is a card object (defined in place) or a string: the cardId of a card defined in a
// card file or in place in any pool (so one card can sit in several pools). Definitions are read
// first (card files in order, then the pools' in-place cards), then the pools are resolved. A card
// whose id repeats an earlier definition is skipped with an error. Upgrade cards need a left step
// whose type is UnlockSpecial (else skipped with an error). Throws only when `j` is not an object
// (the resource is then reported and Instance() stays empty).
void from_json(const nlohmann::json& j, CardLibrary& out);

// Selection helpers of the effect executor. They read the current scene (GameData, GameManager,
// EnemyManager); missing singletons read as empty lists. Returned pointers are for immediate use.
namespace CardHelpers {
// For Any: FilterList(GameData::allCharacters) (classes with an equipped hero); for a concrete
// class: every hero data of that class, equipped or not. Order kept.
std::vector<CharacterDataPtr> GetCharactersOfClass(ArenaClass c);
// One of GetCharactersOfClass(c) chosen uniformly; null when that list is empty (no error).
CharacterDataPtr PickRandomCharData(ArenaClass c);
// Every hero of GameManager::CreatedCharacters that exists, dead or alive, in list order.
std::vector<Character*> AlliesAlive();
// Every enemy of EnemyManager::allEnemies that exists, in list order.
std::vector<Enemy*> EnemiesAlive();
// AlliesAlive() of class c (every class for Any), shuffled when `random`, then the first `amount`
// (all when amount <= 0).
std::vector<Character*> PickAllies(ArenaClass c, int amount, bool random);
// EnemiesAlive(), shuffled when `random`, then the first `amount` (all when amount <= 0).
std::vector<Enemy*> PickEnemies(int amount, bool random);

// Fisher-Yates from the back: for i = count-1 down to 1, j = Random::Range(0, i + 1), swap.
template <class T>
void Shuffle(std::vector<T>& list) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
        const int j = engine::Random::Range(0, i + 1);
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
}
}  // namespace CardHelpers

}  // namespace game
