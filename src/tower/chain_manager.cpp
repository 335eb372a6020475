/*
 * Finds groups of connected heroes with a breadth-first search and turns each group into bolts,
 * shield markers and a repeating ability. The flood hands two or more cells to OnChainDetected,
 * which calls Link for each new pair and RegisterChain for the pair's type. CreatedChains and
 * activeChains are the memory between calls: the first is searched before a pair is linked, the
 * second before an ability is added. Update works from activeChains alone, so a registered ability
 * keeps firing without the heroes being looked at again.
 */
#include "tower/chain_manager.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "feedback/feedback_manager.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"
#include "run/text_overlay_manager.h"
#include "tower/chain_ability.h"
#include "tower/chain_skill_ui.h"
#include "tower/grid_manager.h"
#include "tower/lightning_connector.h"
#include "tower/room.h"
#include "units/character.h"

namespace game {

namespace {

constexpr float kTemplateScale = 1.6f;
constexpr engine::Vec3 kLift{0, 1, 0};
constexpr engine::Color kChainTextColor{1, 0, 0, 1};
constexpr float kChainTextSeconds = 2.75f;
constexpr float kChainTextSize = 12;

// Orders so that the position with the smaller x comes first, at equal x the smaller y.
std::pair<std::pair<int, int>, std::pair<int, int>> PairKey(GridPos a, GridPos b) {
    // Both visiting orders give one key: cells (2,3) and (1,3) become {(1,3),(2,3)} either way, so
    // a pair met from its other end is recognised.
    std::pair<int, int> pa{a.x, a.y}, pb{b.x, b.y};
    if (pb < pa) std::swap(pa, pb);
    return {pa, pb};
}

// The hero living in the room at pos, or null.
Character* HeroAt(const GridManager& grid, GridPos pos) {
    // A room whose isOccupied flag is off counts as empty, whatever its myCharacter handle holds,
    // so the flood stops there.
    Room* room = grid.GetRoomAt(pos);
    return room && room->isOccupied ? room->myCharacter.Get() : nullptr;
}

// An empty result compares unequal to every room type, which keeps heroes without data out of the
// flood.
std::optional<RoomType> HomeOf(const Character& hero) {
    if (!hero.stats().myData) return std::nullopt;
    return hero.stats().myData->myRoom;
}

// Returns null for an empty name, so a room type with a blank template slot gets no visual;
// callers must test the result.
engine::GameObject* SpawnUnderContainer(const std::string& templateName, engine::Vec3 at) {
    if (templateName.empty()) return nullptr;
    engine::GameObject* o = SpawnChainActor(templateName, at);
    if (o) o->transform().localScale = {kTemplateScale, kTemplateScale, kTemplateScale};
    return o;
}

}  // namespace

// Link uses the result as an unchecked index into the six-slot template arrays, so it must stay
// within 0 to 5.
int ChainManager::RoomTypeIndex(RoomType type) {
    switch (type) {
        case RoomType::Magic:
            return 1;
        case RoomType::Arena:
            return 2;
        case RoomType::TechCore:
            return 3;
        case RoomType::Blood:
            return 4;
        case RoomType::Bunker:
            return 5;
        case RoomType::Generic:
            break;
    }
    return 0;
}

void ChainManager::CheckChain(const Character& aChar) {
    const auto* room = dynamic_cast<const Room*>(aChar.currentRoom());
    const std::optional<RoomType> home = HomeOf(aChar);
    if (!room || !home) return;
    // Rounds to the nearest cell instead of truncating, so a stored 2.9999 gives 3 and not 2.
    CheckChain(GridPos{static_cast<int>(std::lround(room->gridPosition.x)),
                       static_cast<int>(std::lround(room->gridPosition.y))},
               *home);
}

std::vector<GridPos> ChainManager::CheckChain(GridPos startPos, RoomType myRoomType) {
    std::vector<GridPos> result;
    const GridManager* grid = GridManager::Existing();
    if (!grid) return result;
    std::set<std::pair<int, int>> visited{{startPos.x, startPos.y}};
    std::deque<GridPos> queue{startPos};
    while (!queue.empty()) {
        const GridPos p = queue.front();
        queue.pop_front();
        // The order found follows the queue and `directions`: a row (1,3), (2,3), (3,3) started
        // from (2,3) yields (2,3), (3,3), (1,3), because +x is tried before -x.
        result.push_back(p);
        for (const GridPos d : directions) {
            const GridPos n{p.x + d.x, p.y + d.y};
            if (visited.contains({n.x, n.y}) || !grid->IsInsideGrid(n)) continue;
            const Character* hero = HeroAt(*grid, n);
            if (!hero || HomeOf(*hero) != myRoomType) continue;
            // Marked when queued, not when popped; otherwise a cell next to two chain cells could
            // enter the queue twice.
            visited.insert({n.x, n.y});
            queue.push_back(n);
        }
    }
    if (result.size() >= 2) OnChainDetected(result);
    return result;
}

void ChainManager::OnChainDetected(const std::vector<GridPos>& chain) {
    engine::Log::Info("Chain of " + std::to_string(chain.size()) + " connected characters.");
    const GridManager* grid = GridManager::Existing();
    if (!grid) return;
    auto inChain = [&chain](GridPos p) { return std::find(chain.begin(), chain.end(), p) != chain.end(); };

    std::vector<Character*> heroes;  // the chain's heroes, in the order they were met
    // Guards against repeats within this call, including a pair whose bolt could not be made and
    // so left nothing in CreatedChains to find.
    std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> linked;
    for (const GridPos p : chain) {
        Character* h1 = HeroAt(*grid, p);
        if (!h1) continue;
        if (std::find(heroes.begin(), heroes.end(), h1) == heroes.end()) heroes.push_back(h1);
        for (const GridPos d : directions) {
            const GridPos n{p.x + d.x, p.y + d.y};
            if (!inChain(n)) continue;
            Character* h2 = HeroAt(*grid, n);
            if (!h2) continue;
            const auto key = PairKey(p, n);
            if (linked.contains(key) || CheckChainExists(&h1->gameObject(), &h2->gameObject()) ||
                chain.size() < 3)
                continue;
            const std::optional<RoomType> home = HomeOf(*h1);
            if (!home) continue;
            Link(*h1, *h2, RoomTypeIndex(*home));
            linked.insert(key);
            RegisterChain(*home, GetAbilityFor(*home));
        }
    }

    // Counts distinct heroes, not cells: three cells whose start cell has no hero give two heroes
    // and end here.
    if (heroes.size() < 3) return;
    // Middle by order met, not by position: of three heroes index 1 is taken, of four index 2.
    Character* middle = heroes[heroes.size() / 2];
    SoundManager::PlaySound(SoundNames::ChainCreated);
    if (TextOverlayManager* texts = TextOverlayManager::Existing())
        texts->ShowOverlayText2(&middle->transform(), "CHAIN CREATED!", kChainTextColor, kChainTextSeconds,
                                kChainTextSize);
    // A chain that only grew (three of its heroes were chained before) is not announced again.
    const auto chainedBefore =
        std::count_if(heroes.begin(), heroes.end(), [](const Character* h) { return h->PartOfChain(); });
    // Must follow the count above; marking first would make each new chain look as if it had been
    // chained before.
    for (Character* hero : heroes) hero->SetPartOfChain(true);
    // A fourth hero joining three chained ones gives a count of 3, so the punch and the callback
    // are skipped, while the sound and text above have already played.
    if (chainedBefore < 3) FeedbackManager::Punch(FeedbackManager::Impact::Light);
    if (chainedBefore < 3 && onChainCreated && middle->stats().myData)
        onChainCreated(*middle->stats().myData, static_cast<int>(heroes.size()));
}

void ChainManager::Link(Character& h1, Character& h2, int typeIndex) {
    const auto i = static_cast<std::size_t>(typeIndex);
    const engine::Vec3 base = transform().position() + kLift;
    if (engine::GameObject* bolt = SpawnUnderContainer(ChainPrefab[i], base)) {
        if (auto* connector = bolt->GetComponent<LightningConnector>()) {
            connector->SetEnds(h1.gameObject(), h2.gameObject());
            CreatedChains.emplace_back(connector);
        } else {
            engine::Log::Error("The chain template \"{}\" carries no LightningConnector", ChainPrefab[i]);
        }
    }
    for (Character* hero : {&h1, &h2}) {
        engine::GameObject* shield =
            SpawnUnderContainer(ShieldPrefab[i], hero->transform().position() + kLift);
        if (auto* marker = shield ? shield->GetComponent<HeroMarker>() : nullptr)
            marker->Follow(hero->gameObject());
    }
}

std::shared_ptr<const ChainAbility> ChainManager::GetAbilityFor(RoomType type) const {
    for (const auto& ability : abilities)
        if (ability && ability->roomType == type) return ability;
    return nullptr;
}

void ChainManager::RegisterChain(RoomType roomType, std::shared_ptr<const ChainAbility> ability) {
    // Tested before the button is made, so a further pair of the same type neither adds a button
    // nor disturbs the running timer.
    if (!ability || activeChains.contains(roomType)) return;
    ActiveChain entry;
    entry.ability = std::move(ability);
    if (ChainSkillUIBar* bar = ChainSkillUIBar::Find()) entry.uiDisplay = bar->CreateSkillUI(*entry.ability);
    activeChains.emplace(roomType, std::move(entry));
}

void ChainManager::RemoveChain(RoomType roomType) {
    const auto it = activeChains.find(roomType);
    if (it == activeChains.end()) return;
    if (ChainSkillUI* button = it->second.uiDisplay.Get()) button->Reset();
    activeChains.erase(it);
}

bool ChainManager::CheckChainExists(const engine::GameObject* t1, const engine::GameObject* t2) const {
    for (const engine::Handle<LightningConnector>& handle : CreatedChains) {
        const LightningConnector* c = handle.Get();
        if (!c) continue;
        const engine::GameObject* s = c->startPoint.Get();
        const engine::GameObject* e = c->endPoint.Get();
        if ((s == t1 || e == t1) && (s == t2 || e == t2)) return true;
    }
    return false;
}

void ChainManager::Update() {
    if (activeChains.empty() || !engine::Runtime::Exists()) return;
    const float dt = engine::Runtime::Current().time().deltaTime();
    for (auto& [type, chain] : activeChains) {
        chain.cooldownTimer -= dt;
        if (chain.cooldownTimer > 0) continue;
        SoundManager::PlaySound(SoundNames::ActivateSpecialAbility);
        // The map entry is used again after this call, so an ability must not remove its own
        // type's chain from inside Activate.
        chain.ability->Activate(*this);
        // Set afresh, not added to, so overshoot is dropped: with a cooldown of 5, a timer at
        // -0.02 restarts at 5, not 4.98.
        chain.cooldownTimer = chain.ability->cooldown;
        if (ChainSkillUI* button = chain.uiDisplay.Get()) button->RestartCooldown(chain.ability->cooldown);
    }
}

}  // namespace game
