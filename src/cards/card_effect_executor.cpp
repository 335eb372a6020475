/*
 * Carries out a card side on the running game. Apply walks the steps in order and ApplyStep sends
 * each to its operation, which picks its units, then acts on them through the unit and manager
 * calls. Nothing is stored between steps, so a later step sees the heroes, enemies and unlocks the
 * earlier ones left behind. Operations whose blows may destroy objects gather handles first and
 * check them again before use. New heroes come in through one local Spawn helper, which also
 * handles their room.
 */
#include "cards/card_effect_executor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "cards/card_library.h"
#include "cards/card_placement.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "framework/routine_helper.h"
#include "run/balance_database.h"
#include "run/character_manager.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/run_unlocks.h"
#include "tower/room.h"
#include "units/character.h"
#include "units/character_buff.h"
#include "units/enemy.h"

namespace game {

namespace {

// The authored data a hero was made from (its own copy may carry run changes), else its copy.
const CharacterData* SourceData(const Character& hero) {
    // The fallback to the hero's own copy covers a missing GameData and a name it does not know.
    // In that case the pointer refers into the hero's stats and must not outlive them; DoMerge
    // copies the data for this reason.
    if (!hero.stats().myData) return nullptr;
    if (const GameData* data = GameData::Existing())
        if (const CharacterData* asset = data->GetCharacterData(hero.stats().myData->Name)) return asset;
    return &*hero.stats().myData;
}

// A hero a card brings into play comes out of a free room of its home type when the tower has
// one, and lives there; otherwise it appears near the tower as ever.
Character* Spawn(const CharacterData& data) {
    CharacterManager* cm = CharacterManager::Instance();
    if (!cm) return nullptr;
    // The room is looked up before spawning because its anchor is the spawn position. Seating
    // follows on both paths once the hero exists, and the result is null when there is no manager
    // or no Character came back.
    Room* home = card_placement::FreeHomeRoom(data.myRoom);
    auto* hero = dynamic_cast<Character*>(home ? cm->SpawnCharacter(data, card_placement::RoomAnchor(*home))
                                               : cm->SpawnCharacter(data));
    if (hero) card_placement::SeatInHomeRoom(*hero);
    return hero;
}

// Height counts too: offsets of 2, 3 and 6 along the axes give a distance of 7.
float Distance(engine::Vec3 a, engine::Vec3 b) {
    const engine::Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

void CardEffectExecutor::Apply(const EffectBundle* bundle) {
    if (!bundle) return;
    // Defeat is judged on the bundle's outcome: a merge kills its sources before it spawns.
    engine::Handle<GameManager> gm(GameManager::Existing());
    if (gm) gm->HoldDefeatCheck();
    for (const EffectStep& step : bundle->steps) ApplyStep(step);
    // The handle is tested again because the steps run in between and the manager may be gone by
    // now. Each hold needs its release, so a new early exit between the two would leave the defeat
    // check held.
    if (gm) gm->ReleaseDefeatCheck();
}

void CardEffectExecutor::ApplyStep(const EffectStep& s) {
    engine::Log::Info("Trigger:" + std::string(ToString(s.type)));
    switch (s.type) {
        case EffectType::Spawn:
            DoSpawn(s);
            break;
        case EffectType::Kill:
            DoKill(s);
            break;
        case EffectType::AddXP:
            DoAddXP(s);
            break;
        case EffectType::DealAOE:
            DoDealAOE(s);
            break;
        case EffectType::Heal:
            DoHeal(s);
            break;
        case EffectType::Revive:
            DoRevive(s);
            break;
        // The percentage is read directly; value and usePercent play no part here.
        case EffectType::ModifyHPPercent: {
            for (Character* hero : CardHelpers::PickAllies(s.targetClass, s.amount, s.randomPick))
                hero->ModifyHPPercent(s.percent);
            break;
        }
        case EffectType::SetHPToAverage: {
            const std::vector<Character*> heroes = CardHelpers::AlliesAlive();
            // Guards the division below. Health of 10, 20 and 60 sums to 90, so each of the three
            // heroes is set to 30; the step's class and amount are not consulted.
            if (heroes.empty()) break;
            float sum = 0;
            for (const Character* hero : heroes) sum += hero->CurrentHP;
            const float average = sum / static_cast<float>(heroes.size());
            for (Character* hero : heroes) hero->SetHP(average);
            break;
        }
        // One random hero of the class is promoted, whatever amount and randomPick say.
        case EffectType::UpgradeToLegendary: {
            const std::vector<Character*> picked = CardHelpers::PickAllies(s.targetClass, 1, true);
            if (!picked.empty()) picked.front()->BecomeLegendary();
            break;
        }
        case EffectType::Duplicate: {
            // Copies of the heroes in play now, not of the copies this step spawns.
            std::vector<const CharacterData*> sources;
            // An amount of 0 asks for the whole class in list order, so the step's own amount has
            // no effect on how many copies appear.
            for (const Character* hero : CardHelpers::PickAllies(s.targetClass, 0, false))
                if (const CharacterData* data = SourceData(*hero)) sources.push_back(data);
            for (const CharacterData* data : sources) Spawn(*data);
            break;
        }
        case EffectType::MergeSameClass:
            DoMerge(s);
            break;
        case EffectType::RerollUnits:
            DoReroll(s);
            break;
        case EffectType::ApplyBuff:
            DoApplyBuff(s);
            break;
        // Takes one hero from the whole team; the step's class and amount are not read.
        case EffectType::RemoveRandom: {
            const std::vector<Character*> picked = CardHelpers::PickAllies(ArenaClass::Any, 1, true);
            if (!picked.empty()) picked.front()->Kill();
            break;
        }
        case EffectType::UnlockSpecial:
            DoUnlockSpecial(s);
            break;
    }
}

void CardEffectExecutor::DoSpawn(const EffectStep& s) {
    // Zero or a negative amount still spawns one hero, unlike the picking steps, where it stands
    // for all units.
    const int times = std::max(s.amount, 1);
    for (int i = 0; i < times; ++i)
        if (CharacterDataPtr data = CardHelpers::PickRandomCharData(s.targetClass)) Spawn(*data);
}

void CardEffectExecutor::DoKill(const EffectStep& s) {
    if (s.affectEnemies) {
        // The full choice is made before the first blow, so a death along the way cannot change
        // who was picked.
        std::vector<engine::Handle<Enemy>> targets;
        for (Enemy* enemy : CardHelpers::PickEnemies(s.amount, s.randomPick)) targets.emplace_back(enemy);
        // A blow may take others with it (an exploding kill): check each one still exists.
        for (const auto& h : targets)
            if (Enemy* enemy = h.Get())
                enemy->TakeDamage(nullptr, kKillDamage, std::nullopt, DamageTypeEnum::NORMAL);
        return;
    }
    std::vector<engine::Handle<Character>> targets;
    for (Character* hero : CardHelpers::PickAllies(s.targetClass, s.amount, s.randomPick))
        targets.emplace_back(hero);
    for (const auto& h : targets)
        if (Character* hero = h.Get()) hero->TakeDamage(static_cast<float>(kKillDamage));
}

void CardEffectExecutor::DoAddXP(const EffectStep& s) {
    if (s.affectEnemies) return;
    for (Character* hero : CardHelpers::PickAllies(s.targetClass, s.amount, s.randomPick))
        hero->AddXP(s.value);
}

void CardEffectExecutor::DoDealAOE(const EffectStep& s) {
    const GameManager* gm = GameManager::Existing();
    const engine::GameObject* container = gm ? gm->Container.Get() : nullptr;
    // Without a manager or container the centre is the world origin. The enemy branch still runs
    // then, since it takes its targets from EnemyManager.
    const engine::Vec3 centre = container ? container->transform().position() : engine::Vec3{};
    if (s.affectEnemies) {
        const EnemyManager* em = EnemyManager::Existing();
        if (!em) return;
        // Targets are collected first and struck afterwards, so damage that removes an enemy
        // cannot disturb the walk over the live list.
        std::vector<engine::Handle<Enemy>> inside;
        for (auto it = em->allEnemies.rbegin(); it != em->allEnemies.rend(); ++it) {
            auto* enemy = dynamic_cast<Enemy*>(it->Get());
            if (enemy && Distance(enemy->transform().position(), centre) <= s.radius)
                inside.emplace_back(enemy);
        }
        for (const auto& h : inside)
            if (Enemy* enemy = h.Get())
                enemy->TakeDamage(nullptr, s.value, std::nullopt, DamageTypeEnum::NORMAL);
        return;
    }
    // The hero branch needs the manager for its list, so this test sits here and not at the top,
    // where it would also stop enemy damage.
    if (!gm) return;
    std::vector<engine::Handle<Character>> inside;
    for (auto it = gm->CreatedCharacters.rbegin(); it != gm->CreatedCharacters.rend(); ++it) {
        auto* hero = dynamic_cast<Character*>(it->Get());
        if (hero && Distance(hero->transform().position(), centre) <= s.radius) inside.emplace_back(hero);
    }
    for (const auto& h : inside)
        if (Character* hero = h.Get()) hero->TakeDamage(static_cast<float>(s.value));
}

void CardEffectExecutor::DoHeal(const EffectStep& s) {
    for (Character* hero : CardHelpers::PickAllies(s.targetClass, s.amount, s.randomPick)) {
        if (s.usePercent)
            hero->HealPercent(s.percent);
        else
            hero->HealFlat(static_cast<float>(s.value));
        hero->CreateVFX(kHealVfx);
        SoundManager::PlaySound(SoundNames::Heal);
    }
}

std::vector<Character*> CardEffectExecutor::DeadHeroesOfRun() {
    std::vector<Character*> out;
    const GameManager* gm = GameManager::Existing();
    if (!gm) return out;
    // The two sources overlap, as a dead hero may be both listed and under the container. The
    // search drops the repeat while keeping first-seen order; null from a failed cast is ignored
    // as well.
    auto add = [&out](Character* hero) {
        if (hero && hero->IsDead && std::find(out.begin(), out.end(), hero) == out.end()) out.push_back(hero);
    };
    for (const auto& h : gm->CreatedCharacters) add(dynamic_cast<Character*>(h.Get()));
    // Passing true includes inactive objects; without it the killed heroes that have left the list
    // would be missed.
    if (const engine::GameObject* container = gm->Container.Get())
        for (Character* hero : container->GetComponentsInChildren<Character>(true)) add(hero);
    return out;
}

void CardEffectExecutor::DoRevive(const EffectStep& s) {
    // This also protects the cast below: -1 as size_t would be a huge number, and min would then
    // revive all the dead.
    if (s.amount <= 0) return;
    std::vector<Character*> dead = DeadHeroesOfRun();
    // Filtering precedes the shuffle so that the count applies to matching heroes. A hero without
    // data has no class to compare and drops out here, but stays eligible for Any.
    if (s.targetClass != ArenaClass::Any)
        std::erase_if(dead, [&](const Character* h) {
            return !h->stats().myData || h->stats().myData->myCharacterClass != s.targetClass;
        });
    CardHelpers::Shuffle(dead);
    // With five dead and an amount of 2, two return; with one dead, just that one.
    const std::size_t n = std::min(dead.size(), static_cast<std::size_t>(s.amount));
    for (std::size_t i = 0; i < n; ++i) {
        dead[i]->ReviveAtPercent(kRevivePercent);
        card_placement::SeatInHomeRoom(*dead[i]);
    }
}

void CardEffectExecutor::DoMerge(const EffectStep& s) {
    const std::vector<Character*> heroes = CardHelpers::PickAllies(s.targetClass, 0, false);
    if (heroes.size() < 2) return;
    // The strict comparison keeps the earlier hero on a tie. For health ratios 0.8, 0.3 and 0.3
    // the first call returns the second hero, and the call excluding that hero returns the third.
    // The const_cast only restores access the list already grants.
    auto lowest = [&heroes](const Character* except) {
        const Character* best = nullptr;
        for (const Character* h : heroes)
            if (h != except && (!best || h->HPRatio() < best->HPRatio())) best = h;
        return const_cast<Character*>(best);
    };
    Character* a = lowest(nullptr);
    Character* b = lowest(a);
    const CharacterData* source = SourceData(*a);
    // Kept by value: the killed hero's copy must not be what the new hero is read from.
    const std::optional<CharacterData> data = source ? std::optional<CharacterData>(*source) : std::nullopt;
    // Both sources fall even when no data was found, in which case nothing replaces them. Between
    // these kills and the spawn the team may be empty, which is why Apply holds the defeat check.
    a->Kill();
    b->Kill();
    if (!data) return;
    if (Character* merged = Spawn(*data)) merged->BecomeLegendary();
}

// The order matters: list the old team, free its rooms, schedule its fall, then spawn. Listing
// first keeps the newcomers out of the kill calls, and a room is vacated only if its occupant is
// the hero leaving it.
void CardEffectExecutor::DoReroll(const EffectStep&) {
    const GameManager* gm = GameManager::Existing();
    if (!gm) return;
    std::vector<engine::Handle<Character>> old;  // last to first, the order they fall in
    // Dead entries get a kill call too but are not replaced: four listed heroes with one dead make
    // four calls and three draws.
    int living = 0;
    for (auto it = gm->CreatedCharacters.rbegin(); it != gm->CreatedCharacters.rend(); ++it)
        if (auto* hero = dynamic_cast<Character*>(it->Get())) {
            old.emplace_back(hero);
            if (!hero->IsDead) ++living;
        }
    // The old team leaves its rooms now, so the new one can move in before the old one falls.
    for (const auto& h : old)
        if (auto* room = dynamic_cast<Room*>(h->currentRoom()); room && room->myCharacter.Get() == h.Get())
            room->Vacate();
    // The lambda holds its own copy of the handle, because the old list is gone when the delay
    // ends and the hero may be too.
    for (const auto& h : old) {
        // One real-time call per hero, in that order: the kill lands even under a card offer.
        framework::RoutineHelper::DelayedCall(
            kRerollKillDelay,
            [h] {
                if (Character* hero = h.Get()) hero->Kill();
            },
            true);
    }
    for (int i = 0; i < living; ++i)
        if (CharacterDataPtr data = CardHelpers::PickRandomCharData(ArenaClass::Any)) Spawn(*data);
}

float CardEffectExecutor::BuffMultiplier(const EffectStep& s) {
    // A percent of 25 gives 1.25 and -50 gives 0.5. The flat value is converted to float, so the
    // division keeps its fraction.
    const float p = s.usePercent ? s.percent : static_cast<float>(s.value);
    return 1 + p / 100;
}

void CardEffectExecutor::DoApplyBuff(const EffectStep& s) {
    CharacterManager* cm = CharacterManager::Instance();
    if (!cm) return;
    // The step's class is not read, so the buff is team-wide even when the card names a class.
    cm->ApplyGlobalBuffToAll(std::make_shared<AttackDamageBuff>(BuffMultiplier(s), -1.0f));
}

void CardEffectExecutor::DoUnlockSpecial(const EffectStep& s) {
    RunUnlocks* unlocks = RunUnlocks::Instance();
    if (!unlocks) return;
    const float magnitude = s.usePercent ? s.percent : static_cast<float>(s.value);
    // The unlock is recorded before heroes are refreshed, so the refresh below can take it into
    // account. It also stands when there is no GameManager and the refresh is skipped.
    unlocks->Unlock(s.targetClass, s.specialUnlock, magnitude, false);
    const GameManager* gm = GameManager::Existing();
    if (!gm) return;
    // Matching heroes are gathered before the specials are applied, so that work runs outside the
    // walk over CreatedCharacters.
    std::vector<engine::Handle<Character>> heroes;
    for (const auto& h : gm->CreatedCharacters) {
        auto* hero = dynamic_cast<Character*>(h.Get());
        // The class must match exactly; Any is not a wildcard here as it is in DoRevive.
        if (hero && !hero->IsDead && hero->stats().myData &&
            hero->stats().myData->myCharacterClass == s.targetClass)
            heroes.emplace_back(hero);
    }
    for (const auto& h : heroes)
        if (Character* hero = h.Get()) BalanceDatabase::SetSpecialUnlocks(hero);
}

}  // namespace game
