#pragma once
// Buffs: small timed or permanent effect objects attached to one hero.
//
// Each frame the hero sets its attackDamageMultiplier and attackSpeedMultiplier to 1 and calls
// Tick(dt, hero) on each of its buffs (last first), removing the ones that report IsExpired
// afterwards. So buffs of one kind stack multiplicatively, and a removed buff stops counting the very
// next frame. The healer buff is the healer's whole healing behaviour.
//
// Ownership: a buff lives in exactly one hero's Character::activeBuffs (a unique_ptr), from
// Character::ApplyBuff until it expires or the hero's scene goes. The run's global list
// (CharacterManager::globalBuffs) keeps read-only buffs that are never ticked; every hero gets a
// Clone() of them. A buff keeps no pointer to any hero between calls.
//
// Units: seconds for durations and timers; health points for heals. Game thread only.
#include <memory>
#include <string>

#include "vocab/character_data.h"

namespace game {

class Character;
class CharacterBase;

class CharacterBuff {
public:
    // Seconds; 0 or less: permanent (never expires).
    float duration = -1;
    // Seconds since applied.
    float timer = 0;
    bool IsExpired = false;
    // Particle template (Catalog name) played on the hero each time this buff is applied to it: the
    // receiver's effect of a passive buff. Empty or unknown: none. Copied by Clone.
    std::string applyEffect;

    CharacterBuff() = default;
    explicit CharacterBuff(float aDuration) : duration(aDuration) {}
    virtual ~CharacterBuff() = default;

    // Nothing once expired. Otherwise timer += deltaTime, ApplyEffect, then, for a timed buff, expiry
    // once timer >= duration (the effect has still been applied in that last frame).
    virtual void Tick(float deltaTime, Character& character);
    virtual void ApplyEffect(Character& character, float deltaTime) = 0;
    // Called by Character::ApplyBuff right after the buff joined the hero's list. The base plays
    // applyEffect on the hero.
    virtual void OnApply(Character& character);
    // timer = 0 and not expired; the new buff is not read.
    virtual void Refresh(const CharacterBuff& newBuff);
    // A fresh buff of the same kind and strength: timer 0, not expired.
    virtual std::unique_ptr<CharacterBuff> Clone() const = 0;

    bool IsPermanent() const { return duration <= 0; }

protected:
    CharacterBuff(const CharacterBuff&) = default;
    CharacterBuff& operator=(const CharacterBuff&) = default;
    // Copies the authored part (duration, applyEffect) into a clone; its timer and expiry stay fresh.
    void CopyAuthoredTo(CharacterBuff& clone) const;
};

// The hero's attackDamageMultiplier *= multiplier every frame; "ATK DMG <sprite=13>" on apply.
class AttackDamageBuff : public CharacterBuff {
public:
    float multiplier = 1;

    // applyEffect starts as the attack damage burst "FX_BuffDamage".
    AttackDamageBuff(float aMultiplier, float aDuration);
    void ApplyEffect(Character& character, float deltaTime) override;
    void OnApply(Character& character) override;
    std::unique_ptr<CharacterBuff> Clone() const override;
};

// The hero's attackSpeedMultiplier *= multiplier every frame; "ATK SPD <sprite=13>" on apply.
class AttackSpeedBuff : public CharacterBuff {
public:
    float multiplier = 1;

    // applyEffect starts as the attack speed burst "FX_BuffSpeed".
    AttackSpeedBuff(float aMultiplier, float aDuration);
    void ApplyEffect(Character& character, float deltaTime) override;
    void OnApply(Character& character) override;
    std::unique_ptr<CharacterBuff> Clone() const override;
};

// The healer's healing: every `cooldown` seconds of game time it heals the most wounded other hero
// (GameManager::GetRandomAlly) by healAmount; with the run's Healer_Special also every other living
// hero within 3 of that ally (DoAoeHeal). Its rate does not depend on the attack speed multiplier.
class HealerBuff : public CharacterBuff {
public:
    // Radius of the area heal around the healed ally (3D distance, strictly below), world units.
    static constexpr float kAoeHealRadius = 3;

    float healAmount = 0;  // health points per heal
    float cooldown = 0;    // seconds between heals
    float cooldownTimer = 0;

    HealerBuff(float aHealAmount, float aCooldown, float aDuration)
        : CharacterBuff(aDuration), healAmount(aHealAmount), cooldown(aCooldown) {}
    // The heal step: cooldownTimer += deltaTime; when it reaches cooldown it restarts at 0 and the
    // most wounded ally (if any, and wounded) is healed; a Healer hero plays "Heal" and its attack
    // animation for it.
    void ApplyEffect(Character& character, float deltaTime) override;
    // Nothing (no text, no effect).
    void OnApply(Character& character) override;
    // Copies healAmount, cooldown and duration; cooldownTimer starts at 0.
    std::unique_ptr<CharacterBuff> Clone() const override;
    // HealFlat(healAmount) on every hero in play other than `target`, not dead, within 3 of it; for
    // each one "Healed " over the target and the target's big heal effect.
    void DoAoeHeal(Character& target);
};

// The buff a passive entry of a hero's data grants: AttackDamageBuff or AttackSpeedBuff with the
// entry's multiplier and duration; its applyEffect is the entry's buffotherPS when it names one,
// else the kind's burst. Null for HealAllies (healing comes from the class, not from the entry).
std::unique_ptr<CharacterBuff> MakePassiveBuff(const PassiveBuffData& entry);

// Plays a buff particle template on a hero: at its position + (0, 1, 0), unrotated, as its child.
// Nothing (a warning, once per name) when the template is unknown; nothing for an empty name.
void PlayBuffEffect(CharacterBase& hero, const std::string& templateName);

// Shows a buff text over a hero: yellow (1, 0.92156863, 0.015686275, 1), 1.35 s, font size 8,
// not rotating, not critical.
void ShowBuffText(CharacterBase& hero, const char* text);

}  // namespace game
