/*
 * Turns an ability asset into running actors. Activate asks the virtual Run for a routine and
 * hands it to the owner component; each Run passes its fields on to a free coroutine, which makes
 * its actors through SpawnChainActor. Damage and lifetime belong to the spawned objects, so a
 * routine can end well before its actors do.
 */
#include "tower/chain_ability.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "run/game_manager.h"
#include "tower/chain_actors.h"

namespace game {

// Without a runtime it returns null silently; the error line is written only when the scene cannot
// build the template.
engine::GameObject* SpawnChainActor(const std::string& templateName, engine::Vec3 position) {
    if (!engine::Runtime::Exists()) return nullptr;
    GameManager* gm = GameManager::Existing();
    engine::GameObject* parent = gm ? gm->Container.Get() : nullptr;
    engine::GameObject* o = engine::Runtime::Current().scene().Instantiate(templateName, position, parent);
    if (!o) engine::Log::Error("Chain ability actor \"{}\" is missing", templateName);
    return o;
}

void ChainAbility::Activate(engine::Component& owner) const {
    engine::Log::Info(abilityName + " triggered!");
    owner.StartRoutine(Run());
}

engine::Vec3 FireballRainAbility::GetRandomSpawnPosition() const {
    const float u = engine::Random::Range(-spawnAreaSize.x / 2, spawnAreaSize.x / 2);
    const float v = engine::Random::Range(-spawnAreaSize.y / 2, spawnAreaSize.y / 2);
    return SpawnPoint() + engine::Vec3{u, v, 0};
}

// The routines take copies of the fields they read: a coroutine of a member would keep `this`.
namespace {

engine::Routine Chariots(std::string prefab, engine::Vec3 at) {
    for (const float side : {-1.0f, 1.0f}) {
        engine::GameObject* o = SpawnChainActor(prefab, at);
        // A chariot's default direction is left, so without Init both would drive the same way.
        if (HorseChariot* chariot = o ? o->GetComponent<HorseChariot>() : nullptr)
            chariot->Init({side, 0, 0});
    }
    co_return;
}

engine::Routine Plane(std::string prefab, engine::Vec3 at) {
    SpawnChainActor(prefab, at);
    co_return;
}

engine::Routine PoisonRow(std::string prefab, engine::Vec3 centre, float delay, float offset, int amount) {
    for (int i = 0; i < amount; ++i) {
        // i + 1 leaves the centre empty: with offset 1 and amount 10 the pairs stand 1 to 10 units
        // out, the last one 4.5 s after the first at a 0.5 s delay.
        const float d = offset * static_cast<float>(i + 1);
        SpawnChainActor(prefab, {centre.x - d, centre.y, centre.z});
        SpawnChainActor(prefab, {centre.x + d, centre.y, centre.z});
        co_await engine::WaitSeconds(delay);
    }
}

engine::Routine FireballRain(FireballRainAbility ability) {
    float elapsed = 0;
    while (elapsed < ability.spawnDuration) {
        SpawnChainActor(ability.fireballPrefab, ability.GetRandomSpawnPosition());
        // A delay of 0.2 gives waits of 0.1 to 0.4 s, so a 2 s rain drops roughly 5 to 20
        // meteorites. delayBetween must be above 0, or elapsed would never grow.
        const float wait = engine::Random::Range(0.5f * ability.delayBetween, 2 * ability.delayBetween);
        co_await engine::WaitSeconds(wait);
        elapsed += wait;
    }
}

}  // namespace

engine::Routine ArenaSpecialAbility::Run() const {
    return Chariots(chariotPrefab, SpawnPoint());
}

engine::Routine BunkerSpecialAbility::Run() const {
    return Plane(planePrefab, SpawnPoint());
}

engine::Routine BloodSpecialAbility::Run() const {
    return PoisonRow(poisonPrefab, SpawnPoint(), delayBetweenPoison, offsetBetweenPoison, amountOfPoison);
}

engine::Routine FireballRainAbility::Run() const {
    return FireballRain(*this);
}

}  // namespace game
