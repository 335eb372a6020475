#pragma once
// Character: the hero component. A hero copies its stats from its CharacterData and the balance
// table, then every frame, on its own, picks an enemy, walks to a free attack slot around it (or
// keeps its distance), swings or shoots on a fixed rhythm, takes damage and dodges, gains
// experience and levels up, grows stronger with the run's class specials, and dies.
//
// Three behaviours by class:
//   Tank, Melee      reserve a slot on the target's slot ring, walk into it, strike standing in it;
//   Ranged, Mage     reserve a slot and walk towards it, but fire as soon as the target is in reach;
//   Healer, Summoner never strike: keep behind the nearest front-line ally, flee from enemies that
//                    come too close, act through their heal buff, summons and ability.
//
// Ownership: the hero owns its data copy (myData), its buffs, abilities, tweens, routines and its
// trail. GameManager::CreatedCharacters and the other run lists only refer to it by handle.
// Summoned units belong to the scene; the hero only lists them.
//
// Units: world units, seconds, degrees; health and damage in health points. Every call is on the
// game thread. A hero is set up once, by Init, right after its template is instantiated
// (CharacterManager::SpawnCharacter); the other operations may be called any time after that.
//
// The fighting values live in `stats` (the block the balance table works on): stats().Damage,
// stats().attackCooldown, stats().Evasion, ... MaxHP, CurrentHP and IsDead are the ones of
// CharacterBase, which the run reads; the hero keeps stats().MaxHP and CurrentHP equal to them.
//
// The rest of its state sits in parts held by value: HeroMovement (target, slot, attack cycle,
// flocking), HeroProgression (level, experience, special look), HeroPresentation (the objects it
// shows itself through) and HeroSettings (what its template authors).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animation_event_receiver.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "run/hero_talents.h"
#include "run/unit_stats.h"
#include "units/hero_movement.h"
#include "units/hero_presentation.h"
#include "units/hero_progression.h"
#include "units/hero_settings.h"
#include "units/spatial_grid.h"
#include "vocab/character_data.h"
#include "vocab/shared_types.h"
#include "vocab/unit.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class Enemy;
class CharacterBuff;
class BaseAttackAbility;

class Character : public CharacterBase, public IBalanceHero, public engine::AnimationEventReceiver {
public:
    enum class AttackType { Melee = 0, Ranged = 1 };

    // Combat heroes re-target at most this often while their target lives, seconds.
    static constexpr float TargetUpdateInterval = 0.25f;
    // Base radius within which heroes push each other apart, world units.
    static constexpr float separationRadius = 1.9f;
    // Healers and summoners keep to this band of heights (world units) ...
    static constexpr float kSupportMinY = 27;
    static constexpr float kSupportMaxY = 37;
    // ... and within this distance of the centre: a fleeing one is cornered a little outside the
    // default view instead of leading the enemies away for good.
    static constexpr float kSupportHalfWidth = 8;

    Character();
    ~Character() override;

    // ---- built by the template ----
    // The objects the hero shows itself through, and what the template authors about it.
    void Wire(const HeroRig& rig) { presentation_.rig_ = rig; }
    void Configure(const HeroSettings& settings) { settings_ = settings; }
    const HeroSettings& settings() const { return settings_; }

    // ---- parts ----
    const HeroMovement& movement() const { return movement_; }
    const HeroProgression& progression() const { return progression_; }
    const HeroPresentation& presentation() const { return presentation_; }

    // ---- identity and links ----
    // The fighting values the balance table works on, and the hero's own copy of its data (made by
    // Init; none before). The balance table changes them through GetHeroStats.
    const HeroStats& stats() const { return stats_; }
    // The hero's class (Tank before Init).
    ArenaClass characterClass() const {
        return stats_.myData ? stats_.myData->myCharacterClass : ArenaClass::Tank;
    }
    bool IsSupport() const;                                // Healer or Summoner
    bool IsFrontLine() const;                              // Tank or Melee
    AttackType attackType() const { return attackType_; }  // Ranged for Ranged and Mage, set by Init
    // The room the hero belongs to and whether it is in a chain; kept by the chain code.
    RoomBase* currentRoom() const { return currentRoom_.Get(); }
    void SetCurrentRoom(RoomBase* room) { currentRoom_ = room; }
    bool PartOfChain() const { return partOfChain_; }
    void SetPartOfChain(bool inChain) { partOfChain_ = inChain; }

    // ---- set-up ----
    void Init(const CharacterData& aData) override;

    // ---- health ----
    // Dodge test, damage, floating number, blood, health bar, death at 0.
    void TakeDamage(float aDamage) override;
    void TakeDamage(int dmg) { TakeDamage(static_cast<float>(dmg)); }
    void HealFlat(float aValue);
    void HealPercent(float aValue);  // percent of MaxHP
    void SetHP(float value);         // clamped to [0, MaxHP]; 0 kills
    void ModifyHPPercent(float percent);
    // Only for a dead hero: revives with clamp(percent, 0, 100) % of MaxHP (so -5 revives at 0) and
    // puts it back into play (active again, and listed again in CreatedCharacters, so that enemies
    // see it and the defeat test counts it).
    void ReviveAtPercent(float percent);
    void Kill();
    // CurrentHP / MaxHP clamped to [0, 1]; 0 when MaxHP <= 0.
    float HPRatio() const;

    // ---- experience ----
    void AddXP(int amount);
    void LevelUp();
    void BecomeLegendary();
    int currentLevel() const { return progression_.currentLevel(); }
    int currentXP() const { return progression_.currentXP(); }
    int xpToNextLevel() const { return progression_.xpToNextLevel(); }
    bool IsLegendary() const { return progression_.IsLegendary(); }

    // ---- specials (IBalanceHero) ----
    HeroStats& GetHeroStats() override;
    void UpgradeToSpecial(int visualLevel, bool playEffect) override;
    void ActivateTankSpecial() override;

    // ---- buffs and talents ----
    // Appends the buff to activeBuffs, then calls its OnApply(*this).
    void ApplyBuff(std::unique_ptr<CharacterBuff> buff);
    void ApplyBuffCopy(const CharacterBuff& buff) override;
    const std::vector<std::unique_ptr<CharacterBuff>>& activeBuffs() const { return activeBuffs_; }
    // Rebuilt every frame as the product of the active buffs, which multiply them as they tick.
    float attackDamageMultiplier() const { return attackDamageMultiplier_; }
    float attackSpeedMultiplier() const { return attackSpeedMultiplier_; }
    void MultiplyAttackDamage(float factor) { attackDamageMultiplier_ *= factor; }
    void MultiplyAttackSpeed(float factor) { attackSpeedMultiplier_ *= factor; }
    // attackDamageMultiplier x Damage.
    float GetDamage() const;
    // The talent cards' bonus, taken once when the hero enters play (Init) on top of the table: health,
    // damage, attack speed and walking speed multiply; the chance that a hit deals double damage and
    // the health healed per second of game time are set.
    void ApplyTalents(const HeroTalentBonus& bonus);
    float talentCritChance() const { return talentCritChance_; }
    float talentRegenPerSecond() const { return talentRegenPerSecond_; }
    // The repeating buffs (positive cooldown and a buffPS), run by the frame step: buffTimer +=
    // deltaTime; each entry shows itself (its buffPS on this hero, its name over it, its buffotherPS
    // on every hero in play) in the frame buffTimer reaches its cooldown, and the timer starts over
    // once it has reached the longest cooldown. So a buff with cooldown 6 shows every 6 s of game time.
    const std::vector<PassiveBuffData>& cooldownBuffs() const { return cooldownBuffs_; }
    void ReapplyPassiveBuff(float deltaTime);

    // ---- summons ----
    const std::vector<engine::Handle<engine::GameObject>>& activeSummons() const { return activeSummons_; }

    // ---- presentation ----
    // Resets and sets the trigger "Attack"; "AttackSpeed" = max(attackSpeedMultiplier, 0.05).
    void PlayAttackAnimation();
    // 0 special upgrade burst, 1 small heal, 2 big heal, as the hero's child; others do nothing.
    void CreateVFX(int num);
    void UpdateHealthUI(bool forceShow, float aFadeOutTime);
    // Faces spriteObj towards targetPos (x scale +baseScaleX when targetPos.x >= own x).
    void FaceTarget(engine::Vec3 targetPos);
    void SetCharacterAnimatorEnabled(bool enabled) override;

    // ---- movement and attack (character_combat.cpp) ----
    // Tank, Melee, Ranged, Mage. When the hero needs a slot (none held, or its slot lies farther
    // than AttackOffset + 1 from the target, which every ring wider than that does), the slot it
    // holds takes part in the choice of the nearest free slot, so it switches only to a nearer one.
    void CombatUpdate();
    // Healer, Summoner: guard behind the nearest front-line ally, flee from close enemies.
    void PassiveMovmentUpdate();
    // The current target while attacking it from a held slot; else the nearest (3D) enemy in play
    // that is neither dead nor flying, the first listed on a tie; null when none qualifies.
    Enemy* AcquireClosestEnemy();
    // The nearest (2D) other living hero of class Tank or Melee or with attackType Melee.
    Character* GetClosestMeleeAlly() const;
    // Centre of the up to maxSamples nearest enemies within radius (2D); nearestDist receives the
    // distance of the nearest enemy (+inf without one).
    engine::Vec3 GetEnemiesCentroid(float radius, float& nearestDist, int maxSamples);
    void MoveWithFlocking(engine::Vec3 desiredDir, float speedMul);
    engine::Vec3 ComputeSeparation() const;
    void MoveToPointWithFlocking(engine::Vec3 point, float slowRadius);
    void ApproachTargetWithFlocking(engine::Vec3 target, float desiredRange);
    // Fights `target` from slot `index` of its ring, held from now on.
    void TakeSlot(Enemy& target, int index);
    // Forgets the reserved slot without freeing it (its enemy died and cleared its ring).
    void ForgetReservedSlot() { movement_.ForgetReservedSlot(); }
    // Starts the attack cycle unless it runs; StopAttackRoutine ends it.
    void StartAttackRoutine();
    void StopAttackRoutine();
    engine::Routine AttackRoutine();
    // Sets the tank's swipe look by the facing (nothing for other classes or without a swipe).
    void HandleTankAttackEffect();
    // Animation events: the hit moment of a swing or shot, and the swing's swipe or slash particles
    // (despite the name, no blood: SpawnBlood is the name the animations call).
    void AnimEvent_AttackHit();
    void ShootProjectileAt(Enemy* enemy);
    void SpawnBlood();
    void OnAnimationEvent(std::string_view eventName) override;

    // The ability the loop fires (the upgraded one when unlocked and present), or null.
    BaseAttackAbility* ActiveAbility() const;
    BaseAttackAbility* baseAbility() const { return attackAbility_.get(); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The spatial grid of the heroes listed in CreatedCharacters, shared by every hero: slots are
    // keyed in the order the heroes joined the list, so query results come in list order. Each
    // hero moves its own item whenever it moves, and the first hero to run in a frame brings
    // every item up to its hero's live position (heroes moved by others between frames).
    struct HeroRegistry {
        SpatialGrid grid{2.5f, 256};
        std::vector<engine::Handle<Character>> bySlot;
        std::uint64_t nextKey = 1;
        std::uint64_t refreshedFrame = 0;
        const void* refreshedRuntime = nullptr;
        std::vector<SpatialGrid::Slot> scratch;
    };
    static HeroRegistry& Registry();
    // Brings the grid up to the heroes' live positions once per frame.
    static void RefreshRegistry();

private:
    void SetRunning(bool running);  // "isRunning", always
    void SetRunningUnlessAttacking(bool running);
    void UpdateBuffs(float deltaTime);
    void UpdateAbility(float deltaTime);
    void HandleSummoning(float deltaTime);
    void ApplyPassiveBuffs();
    void RestoreSpecialLook();
    void SpawnEffectAt(std::string_view templateName, engine::Vec3 position, bool asChild);
    void ShowText(std::string_view text, engine::Color color, float duration, float size, bool rotating,
                  bool critical);
    void ShowText2(std::string_view text, engine::Color color, float duration, float size);
    void RegenerateHealth(float deltaTime);
    void PullHP();  // takes changes the balance code made to stats.MaxHP / CurrentHP
    void PushHP();  // stats.MaxHP / CurrentHP = the hero's
    void Register();
    void Unregister();
    void SyncGrid();
    void SpawnFallingBody();
    void RestoreLookAfterRevive();

    // Identity, links and fighting values.
    HeroStats stats_;
    engine::Handle<RoomBase> currentRoom_;
    bool partOfChain_ = false;
    AttackType attackType_ = AttackType::Melee;
    std::unique_ptr<BaseAttackAbility> attackAbility_;
    std::unique_ptr<BaseAttackAbility> upgradedAbility_;
    engine::Handle<Enemy> abilityTarget_;  // Target as an Enemy (cached cast)
    // Buffs and talents.
    float attackDamageMultiplier_ = 1;
    float attackSpeedMultiplier_ = 1;
    std::vector<std::unique_ptr<CharacterBuff>> activeBuffs_;
    std::vector<PassiveBuffData> cooldownBuffs_;
    float buffTimer_ = 0;
    float talentCritChance_ = 0;
    float talentRegenPerSecond_ = 0;
    // Summons.
    float summonTimer_ = 0;
    std::vector<engine::Handle<engine::GameObject>> activeSummons_;
    // The parts.
    HeroSettings settings_;
    HeroMovement movement_;
    HeroProgression progression_;
    HeroPresentation presentation_;
    // Bookkeeping.
    float pushedMaxHP_ = 100, pushedCurrentHP_ = 100;
    bool initialised_ = false;
    int gridSlot_ = -1;                                // slot in the heroes' spatial grid while listed
    std::vector<SpatialGrid::Nearby> nearestScratch_;  // GetEnemiesCentroid's nearest samples
};

}  // namespace game
