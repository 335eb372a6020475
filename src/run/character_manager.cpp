/*
 * Spawns heroes from their templates and hands the global buffs to heroes both present and future.
 * A spawn checks the template, instantiates it, runs the hero's Init and then replays globalBuffs
 * on it, while ApplyGlobalBuffToAll serves the heroes already in play. The two paths can overlap
 * when Init itself adds a buff, so the spawn compares the list's length from before Init with the
 * hero's presence in CreatedCharacters.
 */
#include "run/character_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "vocab/battlefield_layout.h"

namespace game {

engine::Vec3 CharacterManager::RandomSpawnPosition(float referenceY) {
    const float r1 = engine::Random::Range(0.0f, 400.0f);
    const float r2 = engine::Random::Range(0.0f, 400.0f);
    // Draws of 0 and 400 map to -2 and +2, so a referenceY of 1 puts y between 1 and 5.
    return {(r1 - 200) / 100, referenceY + 2 + (r2 - 200) / 100, 0};
}

CharacterBase* CharacterManager::SpawnCharacter(const CharacterData& data) {
    const EnemyManager* enemies = EnemyManager::Existing();
    const float referenceY = enemies ? enemies->HeroSpawnReferenceY() : layout::kLeftSpawnPoint.y;
    return SpawnCharacter(data, RandomSpawnPosition(referenceY));
}

CharacterBase* CharacterManager::SpawnCharacter(const CharacterData& data, engine::Vec3 position) {
    engine::Scene& scene = gameObject().scene();
    // Tested before the sound and the instantiation, so a bad template name has no effect beyond
    // the log line.
    if (data.heroPrefab.empty() || !scene.catalog().FindTemplate(data.heroPrefab)) {
        engine::Log::Error("Hero \"" + data.Name + "\" has no template \"" + data.heroPrefab +
                           "\": not spawned");
        return nullptr;
    }
    SoundManager::PlaySound(SoundNames::SpawnCharacter);

    GameManager* gm = GameManager::Existing();
    engine::GameObject* object =
        scene.Instantiate(data.heroPrefab, position, gm ? gm->Container.Get() : nullptr);
    if (!object) return nullptr;
    object->transform().localRotation = 0;
    object->SetActive(true);
    CharacterBase* hero = object->GetComponent<CharacterBase>();
    if (!hero) hero = object->GetComponentInChildren<CharacterBase>(true);
    if (!hero) {
        engine::Log::Error("The template \"" + data.heroPrefab + "\" of hero \"" + data.Name +
                           "\" carries no hero");
        return nullptr;
    }
    hero->SetCharacterAnimatorEnabled(false);

    if (!placementParticles.empty() && scene.catalog().FindTemplate(placementParticles))
        scene.Instantiate(placementParticles, position, gm ? gm->Container.Get() : nullptr);

    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    engine::TweenHandle pop = tweens.Sequence();
    pop.Append(tweens.Scale(*object, 1.2f, 0.22f).SetEase(engine::Ease::OutBack))
        .Append(tweens.Scale(*object, 0.85f, 0.18f).SetEase(engine::Ease::OutQuad))
        .SetTarget(object)
        .SetUpdate(true);

    // A buff the hero's own Init hands out (its passive buff) has reached it already when it is
    // listed in play; it gets a copy of the earlier ones only.
    const std::size_t keptBefore = globalBuffs.size();
    hero->Init(data);
    // Without a GameManager the hero counts as not listed, and the loop below gives it every buff.
    const bool listed =
        gm && std::ranges::any_of(gm->CreatedCharacters, [hero](const auto& h) { return h.Get() == hero; });
    // With two buffs kept before Init and one added during it, the first two are copied in any
    // case, the third only to an unlisted hero, which ApplyGlobalBuffToAll passed by. Indexing
    // stays valid even if the vector grows during the loop.
    for (std::size_t i = 0; i < globalBuffs.size(); ++i)
        if (globalBuffs[i] && (i < keptBefore || !listed)) hero->ApplyBuffCopy(*globalBuffs[i]);
    return hero;
}

void CharacterManager::ApplyGlobalBuffToAll(std::shared_ptr<const CharacterBuff> buff) {
    if (!buff) return;
    // Stored before the heroes are visited, and even without a GameManager, so that later spawns
    // still find it.
    globalBuffs.push_back(buff);
    if (GameManager* gm = GameManager::Existing())
        for (const auto& hero : gm->CreatedCharacters)
            if (hero) hero->ApplyBuffCopy(*buff);
}

}  // namespace game
