#pragma once
// CardEffectExecutor: applies the chosen side of a card to the battlefield, step by step.
//
// Stateless, class-level operations only. It reads and changes the run's heroes
// (GameManager::CreatedCharacters and the dead heroes of the run, see DeadHeroesOfRun), the live
// enemies (EnemyManager::allEnemies) and the run's specials (RunUnlocks), all of the current scene.
// Steps that find no unit to act on do nothing and report nothing; amounts, values and percents are
// not range-checked and pass unchanged to the unit operations. The only deferred work is the kill of
// the old heroes by RerollUnits, 0.2 s later in real time (it runs under an open card offer too).
//
// Every applied step writes the info line "Trigger:" + its type name (Trigger:Heal). Game thread
// only, within the frame the card was swiped.
#include <optional>
#include <vector>

#include "cards/card_data.h"

namespace game {

class Character;

class CardEffectExecutor {
public:
    // Damage of a Kill step: enough for any unit.
    static constexpr int kKillDamage = 99999;
    // A revived hero comes back with this share of its maximum health, percent.
    static constexpr float kRevivePercent = 50;
    // Real-time delay between the new heroes of RerollUnits and the fall of the old ones, seconds.
    static constexpr float kRerollKillDelay = 0.2f;
    // The heal effect number passed to Character::CreateVFX by Heal steps.
    static constexpr int kHealVfx = 1;

    // Applies every step of the bundle in list order (ApplyStep). A missing bundle does nothing.
    static void Apply(const EffectBundle* bundle);
    static void Apply(const std::optional<EffectBundle>& bundle) { Apply(bundle ? &*bundle : nullptr); }
    // Applies one step: the "Trigger:" line, then the step's operation by type.
    static void ApplyStep(const EffectStep& s);

    // Spawn: max(amount, 1) times, hero data drawn anew by PickRandomCharData(targetClass) and
    // spawned near the tower (CharacterManager::SpawnCharacter); a draw of none is skipped.
    static void DoSpawn(const EffectStep& s);
    // Kill: with affectEnemies, PickEnemies(amount, randomPick) each take kKillDamage (NORMAL, no
    // owner); otherwise PickAllies(targetClass, amount, randomPick) each TakeDamage(kKillDamage).
    static void DoKill(const EffectStep& s);
    // AddXP: nothing with affectEnemies; else AddXP(value) on PickAllies(targetClass, amount, randomPick).
    static void DoAddXP(const EffectStep& s);
    // DealAOE: centre = GameManager::Container's world position. Every enemy (affectEnemies) or hero
    // within `radius` (3D distance, inclusive), walked last to first, takes `value` damage.
    static void DoDealAOE(const EffectStep& s);
    // Heal: PickAllies(targetClass, amount, randomPick) each HealPercent(percent) (usePercent) or
    // HealFlat(value), then the hero's heal effect and the sound "Heal", once per hero.
    static void DoHeal(const EffectStep& s);
    // Revive: the dead heroes of the run (DeadHeroesOfRun) of targetClass (every class for Any),
    // shuffled; the first min(amount, count) come back at kRevivePercent and are listed in
    // GameManager::CreatedCharacters again, so enemies see them and the defeat test counts them.
    // amount <= 0 revives none.
    static void DoRevive(const EffectStep& s);
    // MergeSameClass: of PickAllies(targetClass, all, list order), the two with the lowest HPRatio
    // (the earlier on ties) are killed, and a legendary hero of the first one's data is spawned.
    // Fewer than two: nothing.
    static void DoMerge(const EffectStep& s);
    // RerollUnits: every listed hero is killed kRerollKillDelay later (real time); right away, as
    // many heroes as were alive are spawned from PickRandomCharData(Any).
    static void DoReroll(const EffectStep& s);
    // ApplyBuff: every hero in play, and every hero spawned later in the run, deals more damage: an
    // attack damage buff of multiplier 1 + p / 100, where p = percent when usePercent is set, else
    // value. Permanent (the run's length). Through CharacterManager::ApplyGlobalBuffToAll.
    static void DoApplyBuff(const EffectStep& s);
    // UnlockSpecial: RunUnlocks::Unlock(targetClass, specialUnlock, percent or value), then the
    // run's specials are applied again to every living listed hero of exactly targetClass.
    static void DoUnlockSpecial(const EffectStep& s);

    // The heroes of this run that are dead: the dead entries of CreatedCharacters, then the dead
    // heroes under GameManager::Container that have left the list (a killed hero's object stays in
    // the scene, inactive), in scene order, each once.
    static std::vector<Character*> DeadHeroesOfRun();

    // The buff multiplier an ApplyBuff step grants (1 + p / 100, see DoApplyBuff).
    static float BuffMultiplier(const EffectStep& s);
};

}  // namespace game
