/*
 * Implements the buffs a hero carries and the feedback shown when they start. Tick advances a
 * buff's clock and calls its ApplyEffect: the attack buffs multiply a factor on the hero, while
 * the healer buff counts its own cooldown and then heals another hero. OnApply sends the particles
 * and text through PlayBuffEffect and ShowBuffText, which do nothing when the template or the
 * overlay manager is absent. Clone rebuilds a buff from its strength and authored fields, leaving
 * its running state behind.
 */
#include "units/character_buff.h"

#include <set>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"
#include "run/run_unlocks.h"
#include "run/text_overlay_manager.h"
#include "units/character.h"

namespace game {

namespace {

// The receiver's burst of each kind, used when a buff is made without a named effect.
constexpr const char* kDamageBuffEffect = "FX_BuffDamage";
constexpr const char* kSpeedBuffEffect = "FX_BuffSpeed";

const engine::Color kBuffYellow{1, 0.92156863f, 0.015686275f, 1};
const engine::Color kHealGreen{0, 1, 0, 1};
constexpr float kBuffTextSeconds = 1.35f;
constexpr float kBuffTextSize = 8;
constexpr float kHealTextSeconds = 1;
constexpr float kHealTextSize = 6;
// Where a buff effect plays: above the hero's feet.
const engine::Vec3 kEffectLift{0, 1, 0};

void ShowHealedText(CharacterBase& target) {
    if (TextOverlayManager* texts = TextOverlayManager::Existing())
        texts->ShowOverlayText(&target.transform(), "Healed ", kHealGreen, kHealTextSeconds, kHealTextSize,
                               false, false);
}

// Counts as not unlocked when there is no RunUnlocks instance.
bool RunHas(ArenaClass cls, SpecialUnlock key) {
    const RunUnlocks* unlocks = RunUnlocks::Existing();
    return unlocks && unlocks->Has(cls, key);
}

}  // namespace

// ---- CharacterBuff ----

void CharacterBuff::Tick(float deltaTime, Character& character) {
    if (IsExpired) return;
    timer += deltaTime;
    ApplyEffect(character, deltaTime);
    // With duration 2 and steps of 0.5, the fourth tick reaches 2.0, still applies the effect and
    // only then expires. A duration of 0 or -1 fails the first test and never expires.
    if (duration > 0 && timer >= duration) IsExpired = true;
}

void CharacterBuff::OnApply(Character& character) {
    PlayBuffEffect(character, applyEffect);
}

// Only the clock restarts: a 5 s buff refreshed after 3 s runs 5 s more at its own strength, even
// if the new buff is stronger. A HealerBuff's cooldownTimer is left as it is.
void CharacterBuff::Refresh(const CharacterBuff& /*newBuff*/) {
    timer = 0;
    IsExpired = false;
}

void CharacterBuff::CopyAuthoredTo(CharacterBuff& clone) const {
    clone.duration = duration;
    // Replaces the default burst set by the clone's constructor, so an effect named by a passive
    // entry survives cloning.
    clone.applyEffect = applyEffect;
    clone.timer = 0;
    clone.IsExpired = false;
}

// ---- AttackDamageBuff ----

AttackDamageBuff::AttackDamageBuff(float aMultiplier, float aDuration)
    : CharacterBuff(aDuration), multiplier(aMultiplier) {
    applyEffect = kDamageBuffEffect;
}

// The time step is ignored because this is a factor for the current frame, not a rate. Two buffs
// of 1.5 make 2.25 within one frame.
void AttackDamageBuff::ApplyEffect(Character& character, float /*deltaTime*/) {
    character.MultiplyAttackDamage(multiplier);
}

void AttackDamageBuff::OnApply(Character& character) {
    CharacterBuff::OnApply(character);
    ShowBuffText(character, "ATK DMG <sprite=13>");
}

std::unique_ptr<CharacterBuff> AttackDamageBuff::Clone() const {
    auto clone = std::make_unique<AttackDamageBuff>(multiplier, duration);
    CopyAuthoredTo(*clone);
    return clone;
}

// ---- AttackSpeedBuff ----

AttackSpeedBuff::AttackSpeedBuff(float aMultiplier, float aDuration)
    : CharacterBuff(aDuration), multiplier(aMultiplier) {
    applyEffect = kSpeedBuffEffect;
}

void AttackSpeedBuff::ApplyEffect(Character& character, float /*deltaTime*/) {
    character.MultiplyAttackSpeed(multiplier);
}

void AttackSpeedBuff::OnApply(Character& character) {
    CharacterBuff::OnApply(character);
    ShowBuffText(character, "ATK SPD <sprite=13>");
}

std::unique_ptr<CharacterBuff> AttackSpeedBuff::Clone() const {
    auto clone = std::make_unique<AttackSpeedBuff>(multiplier, duration);
    CopyAuthoredTo(*clone);
    return clone;
}

// ---- HealerBuff ----

void HealerBuff::ApplyEffect(Character& character, float deltaTime) {
    cooldownTimer += deltaTime;
    if (cooldownTimer < cooldown) return;
    // The restart drops any overshoot: with a cooldown of 1 and steps of 0.3, heals fall at 1.2
    // and 2.4. It also happens before a target is looked for, so when nobody is wounded the next
    // attempt waits a full cooldown.
    cooldownTimer = 0;

    GameManager* gm = GameManager::Existing();
    if (!gm) return;
    // The most wounded other hero; GetRandomAlly only yields heroes strictly between 0 and full.
    auto* target = dynamic_cast<Character*>(gm->GetRandomAlly(&character));
    if (!target || target->CurrentHP <= 0 || target->CurrentHP >= target->MaxHP) return;

    // On a hero of another class the buff still heals, but without the sound and the swing.
    if (character.characterClass() == ArenaClass::Healer) {
        SoundManager::PlaySound(SoundNames::Heal);
        character.PlayAttackAnimation();
    }
    target->HealFlat(healAmount);
    ShowHealedText(*target);
    target->CreateVFX(1);

    if (RunHas(ArenaClass::Healer, SpecialUnlock::Healer_Special)) DoAoeHeal(*target);
}

void HealerBuff::OnApply(Character& /*character*/) {}

std::unique_ptr<CharacterBuff> HealerBuff::Clone() const {
    auto clone = std::make_unique<HealerBuff>(healAmount, cooldown, duration);
    CopyAuthoredTo(*clone);
    clone->cooldownTimer = 0;
    return clone;
}

void HealerBuff::DoAoeHeal(Character& target) {
    GameManager* gm = GameManager::Existing();
    if (!gm) return;
    const engine::Vec3 centre = target.transform().position();
    // HealFlat may not change the list, but walk by index all the same: the list is the run's.
    for (std::size_t i = 0; i < gm->CreatedCharacters.size(); ++i) {
        auto* hero = dynamic_cast<Character*>(gm->CreatedCharacters[i].Get());
        // The main target is skipped because ApplyEffect has already healed it. The hero carrying
        // the buff is not excluded, so it can be healed here too.
        if (!hero || hero == &target || hero->IsDead) continue;
        if (engine::Vec3::Distance(hero->transform().position(), centre) >= kAoeHealRadius) continue;
        hero->HealFlat(healAmount);
        ShowHealedText(target);
        target.CreateVFX(2);
    }
}

// ---- helpers ----

std::unique_ptr<CharacterBuff> MakePassiveBuff(const PassiveBuffData& entry) {
    // Stays null for a type that no case handles, hence the null test before the effect is
    // overridden.
    std::unique_ptr<CharacterBuff> buff;
    switch (entry.type) {
        case BuffType::AttackDamage:
            buff = std::make_unique<AttackDamageBuff>(entry.multiplier, entry.duration);
            break;
        case BuffType::AttackSpeed:
            buff = std::make_unique<AttackSpeedBuff>(entry.multiplier, entry.duration);
            break;
        case BuffType::HealAllies:
            return nullptr;
    }
    if (buff && !entry.buffotherPS.empty()) buff->applyEffect = entry.buffotherPS;
    return buff;
}

void PlayBuffEffect(CharacterBase& hero, const std::string& templateName) {
    if (templateName.empty()) return;
    engine::Scene& scene = hero.scene();
    if (!scene.catalog().FindTemplate(templateName)) {
        // Once per name: a missing effect is an authoring slip, not worth a line per buff.
        static std::set<std::string, std::less<>> warned;
        // insert reports true only for a name not yet in the set, which limits the warning to the
        // first miss.
        if (warned.insert(templateName).second)
            engine::Log::Warning("No buff effect template \"" + templateName +
                                 "\": the buff plays no effect");
        return;
    }
    engine::GameObject* fx =
        scene.Instantiate(templateName, hero.transform().position() + kEffectLift, &hero.gameObject());
    // The effect is a child of the hero, so a local rotation of 0 aligns it with the hero,
    // whatever rotation the template had.
    if (fx) fx->transform().localRotation = 0;
}

void ShowBuffText(CharacterBase& hero, const char* text) {
    if (TextOverlayManager* texts = TextOverlayManager::Existing())
        texts->ShowOverlayText(&hero.transform(), text, kBuffYellow, kBuffTextSeconds, kBuffTextSize, false,
                               false);
}

}  // namespace game
