/*
 * Draws the run's card offers and builds the card pools from JSON. A draw takes a CardDrawState,
 * filters a pool by the equipped heroes, prefers cards that would do something now, and picks one
 * uniformly. The forms without a state gather one from the scene's singletons and then record the
 * card given in lastOfferedId, which the next gathered state reads back. Loading defines cards by
 * id before it resolves the pools, and a bad entry is logged and skipped while the rest load.
 * CardHelpers at the end picks units and hero data from the same singletons.
 */
#include "cards/card_library.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "framework/vorrin_helper.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/run_unlocks.h"
#include "run/wave_manager.h"
#include "units/character.h"
#include "units/enemy.h"
#include "vocab/asset_fields.h"

namespace game {

namespace {

// Any is left out, so the equipped and alive flags filled from this list stay false at Any's
// index. StepPasses therefore tests Any by itself, and IsUpgradeOffered turns down a card whose
// RequiredClassToSpawn is Any.
constexpr std::array<ArenaClass, 6> kHeroClasses{ArenaClass::Tank, ArenaClass::Melee,  ArenaClass::Ranged,
                                                 ArenaClass::Mage, ArenaClass::Healer, ArenaClass::Summoner};

// GetRandom hands back a pointer into the list, or null for an empty one. Copying the CardDataPtr
// out keeps the card valid after a temporary list is gone.
CardDataPtr PickUniform(const std::vector<CardDataPtr>& list) {
    const CardDataPtr* picked = framework::VorrinHelper::GetRandom(list);
    return picked ? *picked : nullptr;
}

// Prefers the cards worth offering now; an empty choice keeps the whole list.
CardDataPtr PickWorthOffering(const std::vector<CardDataPtr>& list, const CardDrawState& state) {
    std::vector<CardDataPtr> worth;
    for (const CardDataPtr& card : list)
        if (card && CardLibrary::WorthOffering(*card, state)) worth.push_back(card);
    // The fallback can bring back the card offered just before. With four candidates of which one
    // is worth offering, that one is certain; with none worth offering, each of the four has one
    // chance in four.
    return PickUniform(worth.empty() ? list : worth);
}

std::size_t ClassIndex(ArenaClass c) {
    return static_cast<std::size_t>(c);
}

bool StepPasses(const EffectStep& s, const CardDrawState& state) {
    return s.targetClass == ArenaClass::Any || state.IsEquipped(s.targetClass);
}

// A side without a bundle passes, and so does a bundle with no steps, because all_of is true for
// an empty range.
bool BundlePasses(const std::optional<EffectBundle>& b, const CardDrawState& state) {
    if (!b) return true;
    return std::all_of(b->steps.begin(), b->steps.end(),
                       [&](const EffectStep& s) { return StepPasses(s, state); });
}

}  // namespace

// ---- the run's state ----

CardDrawState CardDrawState::FromScene() {
    CardDrawState state;
    if (const WaveManager* waves = WaveManager::Existing()) state.waveIndex = waves->currentWaveIndex;
    for (ArenaClass c : kHeroClasses) {
        state.equipped[static_cast<std::size_t>(c)] = CardLibrary::HasEquippedOfClass(c);
        state.alive[static_cast<std::size_t>(c)] = CardLibrary::HasAliveOfClass(c);
    }
    // Only the second half of each key is kept, so a special unlocked under several first halves
    // becomes one entry, and its magnitude plays no part in the draw rules.
    if (const RunUnlocks* unlocks = RunUnlocks::Existing())
        for (const auto& [key, magnitude] : unlocks->magnitudes()) state.unlocked.insert(key.second);
    if (const GameManager* gm = GameManager::Existing()) {
        std::vector<const Character*> seen;
        auto count = [&](const Character* hero) {
            // A hero can turn up both in CreatedCharacters and under the container, so its pointer
            // is remembered and it is tallied once.
            if (!hero || std::find(seen.begin(), seen.end(), hero) != seen.end()) return;
            seen.push_back(hero);
            std::array<int, 7>& tally = hero->IsDead ? state.fallen : state.living;
            // A living Mage adds one to living[Any] and one to living[Mage]. A hero without data
            // adds to the Any total alone.
            ++tally[ClassIndex(ArenaClass::Any)];
            if (hero->stats().myData) ++tally[ClassIndex(hero->stats().myData->myCharacterClass)];
        };
        for (const auto& h : gm->CreatedCharacters) count(dynamic_cast<const Character*>(h.Get()));
        // The fallen are kept under the container once they have left the list.
        if (const engine::GameObject* container = gm->Container.Get())
            for (const Character* hero : container->GetComponentsInChildren<Character>(true))
                if (hero->IsDead) count(hero);
    }
    if (const EnemyManager* enemies = EnemyManager::Existing())
        for (const auto& e : enemies->allEnemies)
            if (e && !e->isDead) ++state.enemiesAlive;
    // The last offered id is kept on the shared library, so it has to be copied into the state
    // here for WorthOffering to see it.
    if (const std::shared_ptr<CardLibrary> library = CardLibrary::Instance())
        state.lastOfferedId = library->lastOfferedId;
    return state;
}

// Judges four step types; a step of another type counts as doing something. The tallies are
// indexed by the step's target class, so for Any they give the total over the classes. A
// MergeSameClass step aimed at Mage returns true with living[Mage] = 1 and false with 2.
bool CardLibrary::DoesNothingNow(const EffectStep& s, const CardDrawState& state) {
    switch (s.type) {
        case EffectType::Revive:
            return state.fallen[ClassIndex(s.targetClass)] == 0;
        case EffectType::MergeSameClass:
            return state.living[ClassIndex(s.targetClass)] < 2;
        case EffectType::Kill:
        case EffectType::DealAOE:
            // A Kill or DealAOE step that does not affect enemies is not ruled out here, whatever
            // the enemy count.
            return s.affectEnemies && state.enemiesAlive == 0;
        default:
            return false;
    }
}

// One idle step on either side is enough to turn the card down, even when its other steps would
// act. A state with no earlier offer rules out nothing by id.
bool CardLibrary::WorthOffering(const CardData& card, const CardDrawState& state) {
    if (!state.lastOfferedId.empty() && card.cardId == state.lastOfferedId) return false;
    for (const std::optional<EffectBundle>* side : {&card.left, &card.right})
        if (*side)
            for (const EffectStep& s : (*side)->steps)
                if (DoesNothingNow(s, state)) return false;
    return true;
}

bool CardLibrary::HasEquippedOfClass(ArenaClass c) {
    const GameData* data = GameData::Existing();
    if (!data) return false;
    for (const PlayerCharacterState& s : data->myHeroStates) {
        if (s.status != HeroStatus::Equipped) continue;
        const CharacterData* hero = data->GetCharacterData(s.characterName);
        // A roster entry whose hero data is not found is passed over, and the search goes on with
        // the next equipped hero.
        if (hero && hero->myCharacterClass == c) return true;
    }
    return false;
}

bool CardLibrary::HasAliveOfClass(ArenaClass c) {
    const GameManager* gm = GameManager::Existing();
    if (!gm) return false;
    for (const auto& h : gm->CreatedCharacters) {
        const auto* hero = dynamic_cast<const Character*>(h.Get());
        // dynamic_cast gives null for a null pointer too, so the first test covers both an empty
        // handle and an object that is not a Character.
        if (hero && !hero->IsDead && hero->stats().myData && hero->stats().myData->myCharacterClass == c)
            return true;
    }
    return false;
}

// ---- filters and draws ----

const std::string& CardLibrary::AssetName() {
    static const std::string name = "Cards/CardLibrary";
    return name;
}

// Both sides have to pass: a card with a Tank step on the left and a Mage step on the right needs
// both classes equipped.
bool CardLibrary::PassesEquippedFilter(const CardData& card, const CardDrawState& state) {
    return BundlePasses(card.left, state) && BundlePasses(card.right, state);
}

std::vector<CardDataPtr> CardLibrary::FilterList(const std::vector<CardDataPtr>& cards,
                                                 const CardDrawState& state) {
    std::vector<CardDataPtr> out;
    for (const CardDataPtr& card : cards)
        if (card && PassesEquippedFilter(*card, state)) out.push_back(card);
    return out;
}

std::vector<CardDataPtr> CardLibrary::FilterList(const std::vector<CardDataPtr>& cards) const {
    return FilterList(cards, CardDrawState::FromScene());
}

std::vector<CharacterDataPtr> CardLibrary::FilterList(const std::vector<CharacterDataPtr>& heroes) {
    std::array<bool, 7> equipped{};
    // The flags are gathered once before the loop, so the roster is searched once per class and
    // not again for each hero in the list.
    for (ArenaClass c : kHeroClasses) equipped[static_cast<std::size_t>(c)] = HasEquippedOfClass(c);
    std::vector<CharacterDataPtr> out;
    for (const CharacterDataPtr& hero : heroes)
        if (hero && equipped[static_cast<std::size_t>(hero->myCharacterClass)]) out.push_back(hero);
    return out;
}

bool CardLibrary::IsUpgradeOffered(const CardData& card, const CardDrawState& state) {
    const SpecialUnlock special = card.UpgradeSpecial();
    if (!card.left || card.left->steps.empty()) return false;
    if (state.IsUnlocked(special)) return false;
    // One unlocked blocker is enough to refuse the card, whereas one unlocked entry is enough to
    // satisfy RequiredUnlocks below.
    for (SpecialUnlock blocker : card.BlocksAvalibility)
        if (state.IsUnlocked(blocker)) return false;
    if (!state.IsAlive(card.RequiredClassToSpawn)) return false;
    if (!card.RequiredUnlocks.empty() &&
        std::none_of(card.RequiredUnlocks.begin(), card.RequiredUnlocks.end(),
                     [&](SpecialUnlock s) { return state.IsUnlocked(s); }))
        return false;
    return true;
}

std::vector<CardDataPtr> CardLibrary::Candidates(const CardDrawState& state) const {
    std::vector<CardDataPtr> out;
    auto append = [&out](const std::vector<CardDataPtr>& list) {
        out.insert(out.end(), list.begin(), list.end());
    };
    // After the first wave the pools add up: w = 0 gives starting cards, w = 3 gives mid and
    // upgrade cards, w = 7 gives mid, late and upgrade cards. A card listed in both mid and late
    // then appears twice and is twice as likely as a single entry. A negative w gives an empty
    // list.
    const int w = state.waveIndex;
    if (w == 0) append(FilterList(startingCards, state));
    if (w >= 1) append(FilterList(midCards, state));
    if (w >= 6) append(FilterList(lateCards, state));
    // FilterList drops null entries, which is what lets the loop dereference card without a test.
    if (w >= 1)
        for (const CardDataPtr& card : FilterList(upgradeCards, state))
            if (IsUpgradeOffered(*card, state)) out.push_back(card);
    return out;
}

CardDataPtr CardLibrary::GetRandom(const CardDrawState& state) const {
    return PickWorthOffering(Candidates(state), state);
}
// This form writes lastOfferedId, while a draw from a given state leaves the library unchanged; a
// caller using that form has to fill the state's lastOfferedId itself to avoid a repeat. A null
// draw keeps the earlier id.
CardDataPtr CardLibrary::GetRandom() const {
    CardDataPtr card = GetRandom(CardDrawState::FromScene());
    if (card) lastOfferedId = card->cardId;
    return card;
}

CardDataPtr CardLibrary::GetRandomDevil(const CardDrawState& state) const {
    return PickWorthOffering(FilterList(devilCards, state), state);
}
// Shares lastOfferedId with GetRandom, so a card that sits in devilCards and in a normal pool is
// also held back when the other kind of draw has just given it.
CardDataPtr CardLibrary::GetRandomDevil() const {
    CardDataPtr card = GetRandomDevil(CardDrawState::FromScene());
    if (card) lastOfferedId = card->cardId;
    return card;
}

CardDataPtr CardLibrary::FindCard(std::string_view cardId) const {
    for (const auto* pool : {&startingCards, &midCards, &lateCards, &devilCards, &upgradeCards})
        for (const CardDataPtr& card : *pool)
            if (card && card->cardId == cardId) return card;
    return nullptr;
}

std::vector<CardDataPtr> CardLibrary::UpgradePath(ArenaClass cls) const {
    std::vector<CardDataPtr> out;
    for (const CardDataPtr& card : upgradeCards)
        if (card && card->RequiredClassToSpawn == cls) out.push_back(card);
    return out;
}

// ---- loading ----

namespace {

constexpr const char* kLog = "Card library: ";

// The member pointer lets both loading passes walk the pools with the same code. A new pool needs
// an entry in kPools to be loaded and a place in FindCard's list to be found by id.
struct PoolField {
    const char* key;
    std::vector<CardDataPtr> CardLibrary::*pool;
};
constexpr std::array<PoolField, 5> kPools{{{"startingCards", &CardLibrary::startingCards},
                                           {"midCards", &CardLibrary::midCards},
                                           {"lateCards", &CardLibrary::lateCards},
                                           {"devilCards", &CardLibrary::devilCards},
                                           {"upgradeCards", &CardLibrary::upgradeCards}}};

// Holds the single definition of each id while a library is being built. Pools that name the same
// id share one const CardData, and the index itself is dropped when FromJson returns.
class Definitions {
public:
    // Reads one card definition; false (logged) when it is malformed or its id is taken.
    CardDataPtr Define(const nlohmann::json& j, const std::string& where) {
        // The JSON is read into a local card, so a definition that throws halfway does not reach
        // the index and its id stays free for a later one.
        CardData card;
        try {
            from_json(j, card);
        } catch (const std::exception& e) {
            engine::Log::Error("{}{} skipped: {}", kLog, where, e.what());
            return nullptr;
        }
        if (byId_.contains(card.cardId)) {
            engine::Log::Error("{}{} skipped: a card with id \"{}\" already exists", kLog, where,
                               card.cardId);
            return nullptr;
        }
        auto ptr = std::make_shared<const CardData>(std::move(card));
        // The id is taken from ptr because card has been moved from by now.
        byId_.emplace(ptr->cardId, ptr);
        return ptr;
    }
    CardDataPtr Find(const std::string& id) const {
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, CardDataPtr, std::less<>> byId_;
};

void ReadCardFile(engine::Resources& files, const std::string& name, Definitions& defs) {
    std::optional<nlohmann::json> file = files.LoadJson(name);
    if (!file) {
        engine::Log::Error("{}card file \"{}\" could not be read", kLog, name);
        return;
    }
    // The is_object test comes first, so a file whose top level is, say, an array ends in the
    // error below and is not searched for a field.
    const nlohmann::json* cards = file->is_object() ? asset_fields::Find(*file, "cards") : nullptr;
    if (!cards || !cards->is_array()) {
        engine::Log::Error("{}card file \"{}\" has no \"cards\" array", kLog, name);
        return;
    }
    // The returned pointers are not needed, since Define records each card in defs. A card from a
    // file enters a pool only when a pool entry names its id.
    for (std::size_t i = 0; i < cards->size(); ++i)
        defs.Define((*cards)[i], name + " cards[" + std::to_string(i) + "]");
}

bool IsValidUpgrade(const CardData& card, const std::string& where) {
    if (!card.left || card.left->steps.empty() ||
        card.left->steps.front().type != EffectType::UnlockSpecial) {
        engine::Log::Error("{}{} (\"{}\") skipped: an upgrade card's first left step must be UnlockSpecial",
                           kLog, where, card.cardId);
        return false;
    }
    return true;
}

}  // namespace

CardLibrary CardLibrary::FromJson(const nlohmann::json& j, engine::Resources* files) {
    if (!j.is_object()) throw asset_fields::AssetFieldError("the card library must be an object");
    CardLibrary lib;
    try {
        asset_fields::Read(j, "RandomCharacterIcon", lib.RandomCharacterIcon);
    } catch (const std::exception& e) {
        engine::Log::Error("{}{}", kLog, e.what());
    }
    if (const nlohmann::json* icons = asset_fields::Find(j, "myUpgradeIcons")) {
        if (!icons->is_array()) engine::Log::Error("{}myUpgradeIcons must be an array", kLog);
        // Repeating the is_array test in the condition skips the loop for a wrong type, after the
        // one error line above.
        for (std::size_t i = 0; icons->is_array() && i < icons->size(); ++i) {
            try {
                // The entry is filled as a local and added once it is complete, so a bad icon
                // leaves no half-read element in the list.
                UnlockIconsAndText entry;
                from_json((*icons)[i], entry);
                lib.myUpgradeIcons.push_back(std::move(entry));
            } catch (const std::exception& e) {
                engine::Log::Error("{}myUpgradeIcons[{}] skipped: {}", kLog, i, e.what());
            }
        }
    }

    Definitions defs;
    if (const nlohmann::json* names = asset_fields::Find(j, "cardFiles")) {
        if (!names->is_array()) engine::Log::Error("{}cardFiles must be an array of resource names", kLog);
        for (std::size_t i = 0; names->is_array() && i < names->size(); ++i) {
            if (!(*names)[i].is_string()) {
                engine::Log::Error("{}cardFiles[{}] must be a resource name", kLog, i);
            } else if (!files) {
                engine::Log::Error("{}card file \"{}\" skipped: no resources to read it from", kLog,
                                   (*names)[i].get<std::string>());
            } else {
                ReadCardFile(*files, (*names)[i].get<std::string>(), defs);
            }
        }
    }

    // In-place definitions first, so an id may name a card defined in a later pool.
    std::map<std::string, CardDataPtr> inPlace;  // "pool[i]" -> card
    for (const PoolField& f : kPools) {
        const nlohmann::json* pool = asset_fields::Find(j, f.key);
        if (!pool) continue;
        if (!pool->is_array()) continue;  // reported below
        for (std::size_t i = 0; i < pool->size(); ++i)
            if (!(*pool)[i].is_string()) {
                const std::string where = std::string(f.key) + "[" + std::to_string(i) + "]";
                // The slot name, such as "midCards[2]", lets the second pass find the card defined
                // at that slot without defining it again, which would be refused as a duplicate
                // id. An entry that Define rejected gets no key, so the second pass skips it
                // without a second error line.
                if (CardDataPtr card = defs.Define((*pool)[i], where)) inPlace.emplace(where, card);
            }
    }
    for (const PoolField& f : kPools) {
        const nlohmann::json* pool = asset_fields::Find(j, f.key);
        if (!pool) continue;
        if (!pool->is_array()) {
            engine::Log::Error("{}{} must be an array", kLog, f.key);
            continue;
        }
        const bool upgrades = f.pool == &CardLibrary::upgradeCards;
        for (std::size_t i = 0; i < pool->size(); ++i) {
            const std::string where = std::string(f.key) + "[" + std::to_string(i) + "]";
            CardDataPtr card;
            if ((*pool)[i].is_string()) {
                const std::string id = (*pool)[i].get<std::string>();
                card = defs.Find(id);
                if (!card) engine::Log::Error("{}{} names an unknown card \"{}\"", kLog, where, id);
            } else if (auto it = inPlace.find(where); it != inPlace.end()) {
                card = it->second;
            }
            if (!card) continue;
            // The upgrade check concerns this pool alone. The card stays in defs, so one refused
            // here can still sit in midCards when that pool names its id.
            if (upgrades && !IsValidUpgrade(*card, where)) continue;
            (lib.*f.pool).push_back(std::move(card));
        }
    }
    return lib;
}

// The assignment happens after FromJson returns, so when it throws, out keeps its old contents.
// Without a runtime the files pointer is null: cards defined in place still load, and each named
// card file is logged as skipped.
void from_json(const nlohmann::json& j, CardLibrary& out) {
    engine::Resources* files = engine::Runtime::Exists() ? &engine::Runtime::Current().resources() : nullptr;
    out = CardLibrary::FromJson(j, files);
}

// ---- helpers ----

namespace CardHelpers {

std::vector<CharacterDataPtr> GetCharactersOfClass(ArenaClass c) {
    const GameData* data = GameData::Existing();
    if (!data) return {};
    if (c == ArenaClass::Any) return CardLibrary::FilterList(data->allCharacters);
    std::vector<CharacterDataPtr> out;
    for (const CharacterDataPtr& hero : data->allCharacters)
        if (hero && hero->myCharacterClass == c) out.push_back(hero);
    return out;
}

CharacterDataPtr PickRandomCharData(ArenaClass c) {
    const std::vector<CharacterDataPtr> list = GetCharactersOfClass(c);
    if (list.empty()) return nullptr;
    // The upper bound is exclusive, as Shuffle relies on too, so a list of 3 gives index 0, 1 or
    // 2. The empty list has to return earlier because it has no valid index.
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

std::vector<Character*> AlliesAlive() {
    std::vector<Character*> out;
    if (const GameManager* gm = GameManager::Existing())
        for (const auto& h : gm->CreatedCharacters)
            if (auto* hero = dynamic_cast<Character*>(h.Get())) out.push_back(hero);
    return out;
}

std::vector<Enemy*> EnemiesAlive() {
    std::vector<Enemy*> out;
    if (const EnemyManager* em = EnemyManager::Existing())
        for (const auto& h : em->allEnemies)
            if (auto* enemy = dynamic_cast<Enemy*>(h.Get())) out.push_back(enemy);
    return out;
}

namespace {
template <class T>
void KeepFirst(std::vector<T>& list, int amount) {
    // The size test keeps resize from lengthening the list with null pointers. With five units, an
    // amount of 2 keeps two, while 0, -1, 5 or 9 keeps the five.
    if (amount > 0 && static_cast<std::size_t>(amount) < list.size())
        list.resize(static_cast<std::size_t>(amount));
}
}  // namespace

std::vector<Character*> PickAllies(ArenaClass c, int amount, bool random) {
    std::vector<Character*> list = AlliesAlive();
    // Filtering comes before the cut, so amount counts heroes of the wanted class. A hero without
    // data is dropped for a concrete class but kept for Any.
    if (c != ArenaClass::Any)
        std::erase_if(list, [c](const Character* h) {
            return !h->stats().myData || h->stats().myData->myCharacterClass != c;
        });
    if (random) Shuffle(list);
    KeepFirst(list, amount);
    return list;
}

std::vector<Enemy*> PickEnemies(int amount, bool random) {
    std::vector<Enemy*> list = EnemiesAlive();
    // The shuffle has to come before the cut; the other way round, the same enemies at the front
    // of the list would be picked each time.
    if (random) Shuffle(list);
    KeepFirst(list, amount);
    return list;
}

}  // namespace CardHelpers

}  // namespace game
