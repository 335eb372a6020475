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
// The fighting values live in `stats` (the block the balance table works on): stats.Damage,
// stats.attackCooldown, stats.Evasion, ... MaxHP, CurrentHP and IsDead are the ones of CharacterBase, which
// the run reads; the hero keeps stats.MaxHP and stats.CurrentHP equal to them.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/animation_event_receiver.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "run/hero_talents.h"
#include "run/unit_stats.h"
#include "units/spatial_grid.h"
#include "vocab/character_data.h"
#include "vocab/shared_types.h"
#include "vocab/unit.h"

namespace engine {
class Animator;
class GameObject;
class SpriteRenderer;
namespace ui {
class Canvas;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class Enemy;
class CharacterBuff;
class BaseAttackAbility;
class CharacterAnimator;
class HealthBar;
class GlowSpot;
class SimpleFlash;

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

    // ---- identity and links ----
    // The fighting values the balance table works on, and the hero's own copy of its data (made
    // by Init; none before).
    HeroStats stats;
    engine::Handle<RoomBase> currentRoom;  // set by the chain code
    bool PartOfChain = false;              // set by the chain code
    // Authored: with an upgradedAbbility in the data, the ability loop uses that one.
    bool hasSpecialAbilityUnlocked = false;

    // ---- fighting values (the rest are in stats) ----
    AttackType attackType = AttackType::Melee;  // Ranged for Ranged and Mage, set by Init
    bool IsLegendary = false;
    bool canMove = true;  // authored: false never walks
    // Rebuilt every frame as the product of the active buffs.
    float attackDamageMultiplier = 1;
    float attackSpeedMultiplier = 1;
    std::vector<std::unique_ptr<CharacterBuff>> activeBuffs;
    // From the talent cards, set when the hero enters play: the chance that a hit deals double
    // damage, and the health healed per second of game time.
    float talentCritChance = 0;
    float talentRegenPerSecond = 0;
    std::vector<PassiveBuffData> cooldownBuffs;  // repeating buffs (positive cooldown and a buffPS)
    float buffTimer = 0;

    // ---- targeting and attack state ----
    engine::Handle<Enemy> currentTarget;  // the enemy the hero fights
    engine::Handle<Enemy> lastTarget;     // whose slot bookkeeping was last reset
    // (CharacterBase::Target is the target of the hero's ability.)
    float targetUpdateTimer = 0;
    std::optional<int> reservedSlotIndex;  // the slot held on currentTarget's ring
    bool isInPosition = false;             // arrived in its slot
    bool isAttacking = false;
    engine::RoutineHandle attackRoutine;
    float resetTime = 0;         // seconds spent regrouping since the last enemy vanished
    float passiveFleeUntil = 0;  // game time (seconds) until which a support hero flees

    // ---- flocking ----
    float separationWeight = 1.5f;
    float dirSmoothTime = 0.08f;  // seconds
    float arriveSlowRadius = 1.25f;
    float threatMargin = 0.75f;
    float holdRadius = 0.35f;
    float classSepBonus = 0.3f;
    engine::Vec3 _smoothedDir;

    // ---- support ----
    float summonTimer = 0;
    std::vector<engine::Handle<engine::GameObject>> activeSummons;

    // ---- progression ----
    int currentLevel = 1;
    int currentXP = 0;
    int xpToNextLevel = 100;
    int maxLevel = 3;
    float delayLevelUpEffect = -1;  // -1 idle; else seconds in which a further level-up plays no effect
    int currentVisualLevel = 0;
    int specialUpgradeStage = 0;
    // Art of visual levels 1 and 2, one sprite name per renderer of currentSprites, index by index.
    // Init takes the data's lists when it has them.
    std::vector<std::string> level2Sprites;
    std::vector<std::string> level3Sprites;
    std::vector<engine::Handle<engine::SpriteRenderer>> currentSprites;  // found on first use

    // ---- presentation (authored by the template) ----
    engine::Handle<engine::GameObject> spriteObj;  // its x scale sign shows the facing
    float _baseScaleX = 1;
    engine::Handle<engine::GameObject> spritesObj;  // the child "Sprites"
    std::vector<engine::Handle<engine::SpriteRenderer>> spriteRenderers;
    engine::Handle<engine::SpriteRenderer> image;  // the main sprite
    engine::Handle<engine::Animator> anim;
    engine::Handle<CharacterAnimator> characterAnimator;
    engine::Handle<HealthBar> healthBar;  // the shared world-space bar (fill, fade group, canvas)
    float lastHPRatio = -1;
    engine::Handle<engine::ui::Text> levelText;
    float _lastY = std::numeric_limits<float>::lowest();
    // Effect templates (Catalog names; empty: none).
    std::string LevelEffect;                        // level-up burst
    std::string levelUpEffect;                      // special upgrade burst
    std::string healMiniVFX;                        // small heal
    std::string healBigVFX;                         // area heal
    std::string meleeParticleEffect;                // the tank's swipe (a particle template)
    engine::Handle<engine::GameObject> TankShield;  // shown by the tank special
    engine::Handle<engine::GameObject> trailEffect;
    // Shooting.
    std::string projectilePrefab;  // Catalog name of the arrow; empty: shooters fire nothing
    engine::Handle<engine::GameObject> shootPoint;
    engine::Handle<engine::GameObject> shooterPos;
    // Where the swipe particles of SpawnBlood appear (a child that turns with the facing).
    engine::Handle<engine::GameObject> swipePoint;
    // The tank swipe's look, set by HandleTankAttackEffect: renderer flip (1, 0, 0) facing left,
    // (-1, 0, 0) facing right; its sheet runs forwards (frame 0 to 1) facing left, backwards facing
    // right. SpawnBlood mirrors the swipe particles of a tank by it.
    engine::Vec3 swipeFlip{-1, 0, 0};
    bool swipeSheetForward = false;
    // Look parts beyond the rules: the weapon sprite, the shadow under the feet, and the halo
    // colour of the stage-2 look and of a legendary hero.
    engine::Handle<engine::SpriteRenderer> weaponSprite;
    engine::Handle<GlowSpot> shadow;
    engine::Color specialGlow{1, 0.9f, 0.4f, 1};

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

    // ---- specials (IBalanceHero) ----
    HeroStats& GetHeroStats() override;
    void UpgradeToSpecial(int visualLevel, bool playEffect) override;
    void ActivateTankSpecial() override;

    // ---- buffs ----
    // Appends the buff to activeBuffs, then calls its OnApply(*this).
    void ApplyBuff(std::unique_ptr<CharacterBuff> buff);
    void ApplyBuffCopy(const CharacterBuff& buff) override;
    // attackDamageMultiplier x Damage.
    float GetDamage() const;
    // The repeating buffs (cooldownBuffs), run by the frame step: buffTimer += deltaTime; each entry
    // shows itself (its buffPS on this hero, its name over it, its buffotherPS on every hero in
    // play) in the frame buffTimer reaches its cooldown, and the timer starts over once it has
    // reached the longest cooldown. So a buff with cooldown 6 shows every 6 s of game time.
    void ReapplyPassiveBuff(float deltaTime);

    // ---- presentation ----
    // Resets and sets the trigger "Attack"; "AttackSpeed" = max(attackSpeedMultiplier, 0.05).
    void PlayAttackAnimation();
    // 0 special upgrade burst, 1 small heal, 2 big heal, as the hero's child; others do nothing.
    void CreateVFX(int num);
    void UpdateHealthUI(bool forceShow, float aFadeOutTime);
    // Faces spriteObj towards targetPos (x scale +_baseScaleX when targetPos.x >= own x).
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
    // Starts the attack cycle unless it runs; StopAttackRoutine ends it.
    void StartAttackRoutine();
    void StopAttackRoutine();
    engine::Routine AttackRoutine();
    void HandleTankAttackEffect();
    // Animation events: the hit moment of a swing or shot, and the tank's swipe particles.
    void AnimEvent_AttackHit();
    void ShootProjectileAt(Enemy* enemy);
    void SpawnBlood();
    void OnAnimationEvent(std::string_view eventName) override;

    // Swings the attack cycle has started so far, and the trigger of the latest one ("Attack",
    // "AttackUp", "AttackDown"); for tools and tests, the game does not read them.
    int swingCount = 0;
    std::string_view lastSwingTrigger;

    // Forgets the reserved slot without freeing it (its enemy died and cleared its ring).
    void ForgetReservedSlot() {
        reservedSlotIndex.reset();
        isInPosition = false;
    }

    // The hero's class (Tank before Init).
    ArenaClass characterClass() const {
        return stats.myData ? stats.myData->myCharacterClass : ArenaClass::Tank;
    }
    bool IsSupport() const;    // Healer or Summoner
    bool IsFrontLine() const;  // Tank or Melee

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
    void ResolveAnimatorIds();
    void SetRunning(bool running);  // "isRunning", always
    void SetRunningUnlessAttacking(bool running);
    void UpdateBuffs(float deltaTime);
    void UpdateAbility(float deltaTime);
    void HandleSummoning(float deltaTime);
    void ApplyPassiveBuffs();
    void RestoreSpecialLook();
    void DepthSort();
    void SpawnEffectAt(std::string_view templateName, engine::Vec3 position, bool asChild);
    void ShowText(std::string_view text, engine::Color color, float duration, float size, bool rotating,
                  bool critical);
    void ShowText2(std::string_view text, engine::Color color, float duration, float size);
    void ApplyTalents(const HeroTalentBonus& bonus);
    void RegenerateHealth(float deltaTime);
    void PullHP();  // takes changes the balance code made to stats.MaxHP / CurrentHP
    void PushHP();  // stats.MaxHP / CurrentHP = the hero's
    void Register();
    void Unregister();
    void SyncGrid();
    void SpawnFallingBody();
    void RestoreLookAfterRevive();

    std::unique_ptr<BaseAttackAbility> attackAbility_;
    std::unique_ptr<BaseAttackAbility> upgradedAbility_;
    float pushedMaxHP_ = 100, pushedCurrentHP_ = 100;
    bool initialised_ = false;
    int gridSlot_ = -1;  // slot in the heroes' spatial grid while listed in CreatedCharacters
    std::vector<engine::Color> restColors_;            // sprite colours before a death fade, for a revive
    engine::Handle<Enemy> abilityTarget_;              // Target as an Enemy (cached cast)
    engine::Handle<engine::ui::Canvas> levelCanvas_;   // the level label's canvas
    engine::Handle<SimpleFlash> flash_;                // the hit flash on the hero's object
    std::vector<SpatialGrid::Nearby> nearestScratch_;  // GetEnemiesCentroid's nearest samples
    // Animator parameter ids, resolved once.
    int idAttack_ = -1, idAttackUp_ = -1, idAttackDown_ = -1, idAttackSpeed_ = -1, idRunning_ = -1;
    engine::Animator* animIdsFor_ = nullptr;
    bool running_ = false;
    int damageSteps_ = 0;  // bit per special stage whose damage step the hero has taken
};

}  // namespace game
