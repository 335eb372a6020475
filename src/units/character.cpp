// The hero: set-up, frame step, abilities, summons, buffs, health, experience and death.
// Movement and the attack cycle are in character_combat.cpp.
#include "units/character.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "feedback/glow_spot.h"
#include "feedback/simple_flash.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/balance_database.h"
#include "run/character_manager.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run/run_unlocks.h"
#include "run/text_overlay_manager.h"
#include "units/attack_ability.h"
#include "units/character_animator.h"
#include "units/character_buff.h"
#include "units/enemy.h"
#include "units/health_bar.h"
#include "units/hero_templates.h"
#include "units/summoned_unit.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec3;

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};

constexpr float kHealthBarShowTime = 2.5f;  // seconds the bar stays after a change
constexpr float kLevelUpBarShowTime = 2;    // ... after a level-up
constexpr float kDamageStep = 1.2f;         // special look and legendary damage step (truncated)
constexpr float kLevelUpMaxHP = 1.25f;
constexpr float kLevelUpCurrentHP = 1.5f;
constexpr float kHitFlashTime = 0.1f;  // seconds of game time
constexpr float kDeathFade = 0.6f;     // seconds
constexpr float kTrailLinger = 5;      // seconds a detached trail stays
constexpr Vec3 kEffectLift{0, 1, 0};

// Stage-1 specials of each class (either unlocks the stage-1 look) and the class's stage-2 special.
struct ClassSpecials {
    SpecialUnlock stage1a, stage1b, stage2;
};
ClassSpecials SpecialsOf(ArenaClass cls) {
    switch (cls) {
        case ArenaClass::Tank:
            return {SpecialUnlock::Tank_MaxHPPercent, SpecialUnlock::Tank_DodgeChance,
                    SpecialUnlock::Tank_Special};
        case ArenaClass::Melee:
            return {SpecialUnlock::Melee_AttackSpeed, SpecialUnlock::Melee_DodgeChance,
                    SpecialUnlock::Melee_Special};
        case ArenaClass::Ranged:
            return {SpecialUnlock::Ranger_AttackSpeed, SpecialUnlock::Ranger_Dmg,
                    SpecialUnlock::Ranger_Special};
        case ArenaClass::Mage:
            return {SpecialUnlock::Mage_Damage, SpecialUnlock::Mage_AOEBoost, SpecialUnlock::Mage_Special};
        case ArenaClass::Healer:
            return {SpecialUnlock::Healer_HealBoost, SpecialUnlock::Healer_HealSpeed,
                    SpecialUnlock::Healer_Special};
        case ArenaClass::Summoner:
            return {SpecialUnlock::Summoner_MaxSpawns, SpecialUnlock::Summoner_DmgSummons,
                    SpecialUnlock::Summoner_Special};
        default:
            return {SpecialUnlock::None, SpecialUnlock::None, SpecialUnlock::None};
    }
}

// Truncates after each step: 10 becomes 12, and 12 becomes 14 because 14.4 loses its fraction.
// Small values can stand still, as 4 gives 4.8 and stays 4.
int StepDamage(int damage) {
    return static_cast<int>(static_cast<float>(damage) * kDamageStep);
}

// Null without a manager or once its container is gone; callers pass the result straight on as a
// parent.
engine::GameObject* ContainerObject() {
    const GameManager* gm = GameManager::Existing();
    return gm ? gm->Container.Get() : nullptr;
}

// The shared effect template when the scene names one, else the hero's own stand-in.
std::string SharedEffect(const std::string& shared, const char* fallback) {
    return shared.empty() ? fallback : shared;
}

}  // namespace

// ---- registry of the heroes in play ----

Character::HeroRegistry& Character::Registry() {
    // Lives as long as the program, so it can outlast a runtime and its scenes. RefreshRegistry
    // therefore compares runtimes and drops entries whose hero is gone.
    static HeroRegistry registry;
    return registry;
}

// Called from the Update of each hero, but the work is done by the first caller of a frame: it
// brings the grid entries of the listed heroes up to date, and the later callers return at the
// stamp test.
void Character::RefreshRegistry() {
    if (!engine::Runtime::Exists()) return;
    engine::Runtime& rt = engine::Runtime::Current();
    HeroRegistry& reg = Registry();
    const std::uint64_t frame = rt.time().frameCount();
    // The frame number alone would not do, since a new runtime can reach the same count as the one
    // before it.
    if (reg.refreshedRuntime == &rt && reg.refreshedFrame == frame) return;
    reg.refreshedRuntime = &rt;
    reg.refreshedFrame = frame;
    for (std::size_t slot = 0; slot < reg.bySlot.size(); ++slot) {
        const auto s = static_cast<SpatialGrid::Slot>(slot);
        // bySlot keeps its length when heroes leave, so it has entries whose grid slot is empty.
        if (!reg.grid.Contains(s)) continue;
        if (const Character* hero = reg.bySlot[slot].Get())
            reg.grid.Move(s, hero->transform().position().xy());
        else
            reg.grid.Remove(s);  // a hero that vanished without leaving (its scene was torn down)
    }
}

// Can be called for a hero that is already listed. The manager's list and the grid are tested
// separately, so a hero missing from one of them is added there without being doubled in the
// other.
void Character::Register() {
    if (GameManager* gm = GameManager::Existing()) {
        const bool listed = std::any_of(gm->CreatedCharacters.begin(), gm->CreatedCharacters.end(),
                                        [this](const auto& h) { return h.Get() == this; });
        if (!listed) gm->CreatedCharacters.emplace_back(this);
    }
    if (gridSlot_ != SpatialGrid::kNoSlot) return;
    HeroRegistry& reg = Registry();
    // Takes a new key at each registration, so a revived hero does not come back under its old
    // one.
    gridSlot_ = reg.grid.Insert(reg.nextKey++, transform().position().xy());
    const auto slot = static_cast<std::size_t>(gridSlot_);
    // The grid's slot number doubles as the index into bySlot: slot 5 needs a length of at least
    // 6.
    if (reg.bySlot.size() <= slot) reg.bySlot.resize(slot + 1);
    reg.bySlot[slot] = this;
}

// Undoes Register. Both halves do nothing when the hero has already left, so OnDestroy may follow
// Kill.
void Character::Unregister() {
    if (GameManager* gm = GameManager::Existing()) {
        auto& list = gm->CreatedCharacters;
        list.erase(
            std::remove_if(list.begin(), list.end(), [this](const auto& h) { return h.Get() == this; }),
            list.end());
    }
    if (gridSlot_ == SpatialGrid::kNoSlot) return;
    HeroRegistry& reg = Registry();
    reg.grid.Remove(gridSlot_);
    reg.bySlot[static_cast<std::size_t>(gridSlot_)].Reset();
    // Without this, SyncGrid or a second Unregister would act on a grid entry that no longer
    // belongs to this hero.
    gridSlot_ = SpatialGrid::kNoSlot;
}

void Character::SyncGrid() {
    if (gridSlot_ != SpatialGrid::kNoSlot) Registry().grid.Move(gridSlot_, transform().position().xy());
}

// ---- life ----

Character::Character() = default;
Character::~Character() = default;

void Character::Awake() {
    // A hero without a separate sprite object uses its own object, which gives the code that reads
    // scale and facing something to work on.
    if (!presentation_.rig_.spriteObj) presentation_.rig_.spriteObj = &gameObject();
    presentation_.flash_ = GetComponent<SimpleFlash>();
    presentation_.ResolveAnimatorIds();
}

void Character::OnEnable() {
    presentation_.ForgetDepth();
}

// Matters for a hero removed without dying; after Kill the slot has been given back and the hero
// is off the lists.
void Character::OnDestroy() {
    if (movement_.reservedSlotIndex_ && movement_.currentTarget_)
        movement_.currentTarget_->FreeSlot(*movement_.reservedSlotIndex_);
    Unregister();
}

bool Character::IsSupport() const {
    const ArenaClass c = characterClass();
    return c == ArenaClass::Healer || c == ArenaClass::Summoner;
}

bool Character::IsFrontLine() const {
    const ArenaClass c = characterClass();
    return c == ArenaClass::Tank || c == ArenaClass::Melee;
}

// Needs both the unlocked flag and a loaded upgrade, so an upgrade that failed to load leaves the
// base ability in use.
BaseAttackAbility* Character::ActiveAbility() const {
    if (settings_.hasSpecialAbilityUnlocked && upgradedAbility_) return upgradedAbility_.get();
    return attackAbility_.get();
}

void Character::SetCharacterAnimatorEnabled(bool enabled) {
    if (CharacterAnimator* squash = presentation_.rig_.characterAnimator.Get()) squash->SetEnabled(enabled);
}

// ---- set-up ----

void Character::Init(const CharacterData& aData) {
    // The order of the steps matters. Stats are taken from the data first, then the balance table
    // and the talents change them, then CurrentHP is filled from the final MaxHP, and the specials
    // come after that so their damage steps build on the adjusted damage.
    DressHero(*this, aData);
    // An empty list is not passed on, so it does not replace art that is already set.
    if (!aData.level2Sprites.empty()) progression_.SetLevel2Sprites(aData.level2Sprites);
    if (!aData.level3Sprites.empty()) progression_.SetLevel3Sprites(aData.level3Sprites);

    // 1.
    if (presentation_.rig_.spriteObj)
        presentation_.baseScaleX_ = std::fabs(presentation_.rig_.spriteObj->transform().localScale.x);
    // 2. The hero's own copies: data and abilities (each hero has its own cooldowns).
    stats_.myData = aData;
    // A name that fails to load also ends as null, and UpdateAbility returns at once for a hero
    // without this ability.
    attackAbility_ = aData.attackAbility.empty() ? nullptr : LoadAttackAbility(aData.attackAbility);
    upgradedAbility_ = aData.upgradedAbbility.empty() ? nullptr : LoadAttackAbility(aData.upgradedAbbility);
    // 3.
    TakeStatsFromData(stats_);
    MaxHP = stats_.MaxHP;
    // Records the new MaxHP as pushed, so the next PullHP does not take it for an outside change.
    // CurrentHP gets its real value at step 9.
    PushHP();
    // Update and LateUpdate do nothing until this is set.
    initialised_ = true;
    // 4.
    Register();
    // 5.
    ApplyPassiveBuffs();
    // 6.
    const ArenaClass cls = aData.myCharacterClass;
    // The support classes count as Melee here along with Tank and Melee.
    attackType_ =
        cls == ArenaClass::Ranged || cls == ArenaClass::Mage ? AttackType::Ranged : AttackType::Melee;
    // 7.
    if (presentation_.rig_.image) presentation_.rig_.image->SetSortingLayerName("Game");
    if (presentation_.rig_.healthBar && presentation_.rig_.healthBar->canvas)
        presentation_.rig_.healthBar->canvas->SetSortingLayerName("Game");
    // 8.
    if (const auto db = BalanceDatabase::Instance()) {
        // The push gives the database the hero's present HP values in stats_, and the pull
        // afterwards takes over what it changed there. Without the pull, the next PushHP would
        // overwrite those changes.
        PushHP();
        db->ApplyToCharacter(this);
        PullHP();
    }
    // The talent cards, once, on top of the table.
    ApplyTalents(GameManager::seams.Progress().TalentBonus());
    // 9.
    CurrentHP = MaxHP > 0 ? MaxHP : 0;
    // The hero starts at full health, and this makes stats_ agree with it.
    PushHP();
    // 10.
    if (stats_.myData->summonConfig && !stats_.myData->summonConfig->summonPrefab.empty())
        summonTimer_ = stats_.myData->summonConfig->interval - 1;
    // 11.
    if (cls == ArenaClass::Healer)
        ApplyBuff(std::make_unique<HealerBuff>(stats_.healerHealAmount, stats_.healerHealCooldown, -1.0f));
    // 12.
    RestoreSpecialLook();
    // 13.
    presentation_.rig_.spritesObj = gameObject().FindChild("Sprites");
    // Emptied first, so a second Init does not list a renderer twice and have TakeDamage flash it
    // twice.
    presentation_.spriteRenderers_.clear();
    if (presentation_.rig_.spritesObj)
        for (engine::SpriteRenderer* sr :
             presentation_.rig_.spritesObj->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            sr->SetSortingLayerName("Game");
            presentation_.spriteRenderers_.emplace_back(sr);
        }
    // 14. A trail behind the hero in forest levels.
    const GameManager* gm = GameManager::Existing();
    // The catalog is asked first because Instantiate logs an unknown template, and a scene without
    // a trail is no error.
    if (gm && gm->ForestShown() && !gm->TrailPrefab.empty() &&
        gameObject().scene().catalog().FindTemplate(gm->TrailPrefab)) {
        presentation_.trailEffect_ =
            gameObject().scene().Instantiate(gm->TrailPrefab, transform().position(), &gameObject());
        if (presentation_.trailEffect_) presentation_.trailEffect_->transform().localRotation = 0;
    }
    if (presentation_.rig_.levelText)
        presentation_.levelCanvas_ =
            presentation_.rig_.levelText->gameObject().GetComponentInParent<engine::ui::Canvas>();
    presentation_.ForgetDepth();
    SyncGrid();
}

// Gives a hero set up in the middle of a run the stages that the run has already unlocked. The
// effects are off, so restoring stays silent.
void Character::RestoreSpecialLook() {
    const RunUnlocks* unlocks = RunUnlocks::Existing();
    if (!unlocks || !stats_.myData) return;
    const ArenaClass cls = stats_.myData->myCharacterClass;
    const ClassSpecials s = SpecialsOf(cls);
    // Either stage-1 special is enough, and owning both still counts as one stage.
    if (unlocks->Has(cls, s.stage1a) || unlocks->Has(cls, s.stage1b)) UpgradeToSpecial(1, false);
    if (unlocks->Has(cls, s.stage2)) UpgradeToSpecial(2, false);
}

// Two separate uses of each entry. Attack damage and attack speed entries become real buffs, while
// an entry of any type with a cooldown and an effect is also kept for ReapplyPassiveBuff, which
// replays its visuals.
void Character::ApplyPassiveBuffs() {
    if (!stats_.myData) return;
    for (const PassiveBuffData& entry : stats_.myData->passiveBuffs) {
        if (entry.type == BuffType::AttackDamage || entry.type == BuffType::AttackSpeed) {
            std::unique_ptr<CharacterBuff> buff = MakePassiveBuff(entry);
            if (buff) {
                if (CharacterManager* manager = CharacterManager::Existing())
                    manager->ApplyGlobalBuffToAll(std::shared_ptr<const CharacterBuff>(std::move(buff)));
                else
                    ApplyBuff(std::move(buff));  // no manager (a hero on its own): the buff is its alone
            }
        }
        if (entry.cooldown > 0 && !entry.buffPS.empty()) cooldownBuffs_.push_back(entry);
    }
}

// ---- stats shared with the balance code ----

HeroStats& Character::GetHeroStats() {
    // Pulling first saves HP written through a reference handed out earlier. The caller may write
    // HP into the returned stats, and the next PullHP takes it over.
    PullHP();
    PushHP();
    return stats_;
}

// HP is held twice, on the hero and in stats_. A stats_ value that differs from the last pushed
// one was written from outside and wins: pushed 100, stats_ now 80, so CurrentHP becomes 80. If
// stats_ still says 100 while the hero is at 95, then 95 is copied into stats_. When both have
// changed, stats_ wins.
void Character::PullHP() {
    if (stats_.MaxHP != pushedMaxHP_) MaxHP = stats_.MaxHP;
    if (stats_.CurrentHP != pushedCurrentHP_) CurrentHP = stats_.CurrentHP;
    pushedMaxHP_ = stats_.MaxHP = MaxHP;
    pushedCurrentHP_ = stats_.CurrentHP = CurrentHP;
}

// The hero's values win here without a test, so an outside write not yet pulled is lost. This is
// why TakeDamage, HealFlat and SetHP pull before they change anything.
void Character::PushHP() {
    pushedMaxHP_ = stats_.MaxHP = MaxHP;
    pushedCurrentHP_ = stats_.CurrentHP = CurrentHP;
}

// ---- frame step ----

void Character::Update() {
    if (!initialised_) return;
    // Comes before the pause and death tests, so the grid is kept up to date while the game is
    // paused.
    RefreshRegistry();
    if (const GameManager* gm = GameManager::Existing(); gm && gm->isPaused) return;
    if (IsDead) return;
    PullHP();
    const float dt = engine::Runtime::Current().time().deltaTime();

    // Goes first because it rebuilds the multipliers that the ability cooldown and the damage of
    // this frame use.
    UpdateBuffs(dt);
    RegenerateHealth(dt);
    UpdateAbility(dt);
    HandleSummoning(dt);
    ReapplyPassiveBuff(dt);
    // Kill has already pushed the HP and taken the hero off the grid, so the closing steps are not
    // needed either.
    if (IsDead) return;  // a buff or an ability may have ended the hero

    if (IsSupport())
        PassiveMovmentUpdate();
    else
        CombatUpdate();

    // Melee pull-in: the blow drags the hero into its slot.
    if (movement_.isAttacking_ && IsFrontLine() && movement_.currentTarget_ && movement_.reservedSlotIndex_) {
        SetRunning(true);
        const engine::Vec2 s = movement_.currentTarget_->GetSlotPosition(*movement_.reservedSlotIndex_);
        const Vec3 p = transform().position();
        // Covers a share of the remaining way each frame: 3 percent at a step of 0.02 seconds. The
        // clamp stops a very long frame from carrying the hero past the slot.
        transform().SetPosition(p + (Vec3{s.x, s.y, 0} - p) * engine::Clamp01(1.5f * dt));
    }
    if (IsSupport()) {
        const Vec3 p = transform().position();
        const float x = std::clamp(p.x, -kSupportHalfWidth, kSupportHalfWidth);
        const float y = std::clamp(p.y, kSupportMinY, kSupportMaxY);
        // The position is written back only when the clamp has changed it.
        if (x != p.x || y != p.y) transform().SetPosition({x, y, p.z});
    }
    progression_.TickEffectGap(dt);
    // Comes after all movement, so searches later in the frame find the hero where it now stands.
    SyncGrid();
    PushHP();
}

void Character::LateUpdate() {
    if (!initialised_) return;
    presentation_.DepthSort(transform().position().y);
}

// The multipliers start again from 1 each frame, so a buff has to add its share anew in every
// Tick. In return, an expired buff stops counting without having to undo anything.
void Character::UpdateBuffs(float deltaTime) {
    attackDamageMultiplier_ = 1;
    attackSpeedMultiplier_ = 1;
    // Runs from the back, so erasing at i does not shift the buffs still to come: three buffs are
    // ticked as 2, 1, 0. A buff appended during a Tick lands behind the index and waits for the
    // next frame.
    for (std::size_t i = activeBuffs_.size(); i-- > 0;) {
        if (i >= activeBuffs_.size()) continue;  // a buff's tick removed others
        CharacterBuff* buff = activeBuffs_[i].get();
        if (!buff) continue;
        buff->Tick(deltaTime, *this);
        // Tick may have changed the list, so the pointer is compared again before it is used.
        // Otherwise this could read a buff that no longer exists or erase a different one that
        // moved to this index.
        if (i < activeBuffs_.size() && activeBuffs_[i].get() == buff && buff->IsExpired)
            activeBuffs_.erase(activeBuffs_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Character::UpdateAbility(float deltaTime) {
    BaseAttackAbility* ability = attackAbility_.get();
    // Judged on the base ability before the switch to the upgraded one, so the base ability's flag
    // decides for both.
    if (!ability || ability->ManualTrigger) return;
    if (settings_.hasSpecialAbilityUnlocked && upgradedAbility_) ability = upgradedAbility_.get();
    // Attack speed makes the timer run faster instead of changing the cooldown: at a multiplier of
    // 1.5, a cooldown of 2 seconds is over after about 1.33.
    ability->TickCooldown(deltaTime * attackSpeedMultiplier_);

    const EnemyManager* enemies = EnemyManager::Existing();
    const bool anyEnemies = enemies && !enemies->allEnemies.empty();
    // Keeps Target's Enemy form at hand, so the cast is not repeated while the same enemy stays
    // targeted. A target that is not an Enemy leaves this null.
    if (abilityTarget_.Get() != Target.Get()) abilityTarget_ = dynamic_cast<Enemy*>(Target.Get());
    Enemy* target = abilityTarget_.Get();
    // Three cases count as lost: no target, an enemy out of health or marked dead, and a target
    // that is not an Enemy but is marked dead. The last test may read Target because the first has
    // ruled out null.
    const bool lost = !Target || (target && (target->stats().currentHP <= 0 || target->isDead)) ||
                      (!target && Target->isDead);
    if (lost && anyEnemies) {
        Target = enemies->GetRandomNoTarget();
        abilityTarget_ = dynamic_cast<Enemy*>(Target.Get());
        target = abilityTarget_.Get();
    }
    if (target && ability->CanExecute()) {
        // Turning comes before Execute, which reads the launch point off the rig.
        FaceTarget(target->transform().position());
        if (CharacterAnimator* squash = presentation_.rig_.characterAnimator.Get())
            squash->PlayAttackAnimation();
        ability->Execute(*this, target, std::nullopt);
        // Reached only after firing, so an ability that is ready but has no target stays ready and
        // goes off as soon as one is found.
        ability->ResetCooldown();
    }
}

void Character::HandleSummoning(float deltaTime) {
    if (!stats_.myData || !stats_.myData->summonConfig || stats_.myData->summonConfig->summonPrefab.empty())
        return;
    const SummonConfig& config = *stats_.myData->summonConfig;
    // Init starts the timer one second short of the interval: with an interval of 5 it begins at
    // 4, and the first summon is due after about a second.
    summonTimer_ += deltaTime;
    if (summonTimer_ >= config.interval) {
        // Restarts even if the limit or a missing template prevents the summon, so the next
        // attempt comes a full interval later.
        summonTimer_ = 0;
        // A negative maxSummons means no limit, and 0 allows none.
        if (config.maxSummons < 0 || static_cast<int>(activeSummons_.size()) < config.maxSummons) {
            engine::Scene& scene = gameObject().scene();
            if (scene.catalog().FindTemplate(config.summonPrefab)) {
                PlayAttackAnimation();
                const EnemyManager* enemies = EnemyManager::Existing();
                const Vec3 p = transform().position();
                const float y = enemies ? enemies->HeroSpawnReferenceY() : p.y;
                engine::GameObject* unit =
                    scene.Instantiate(config.summonPrefab, {p.x, y, p.z}, ContainerObject());
                if (unit) {
                    unit->transform().localRotation = 0;
                    SummonedUnit* summon = unit->GetComponent<SummonedUnit>();
                    if (!summon) summon = unit->GetComponentInChildren<SummonedUnit>(true);
                    if (summon) summon->owner = this;
                    // Counted toward maxSummons even when the unit has no SummonedUnit to receive
                    // an owner.
                    activeSummons_.emplace_back(unit);
                }
            } else {
                engine::Log::Warning("Hero \"{}\" summons \"{}\", which is no template", stats_.myData->Name,
                                     config.summonPrefab);
            }
        }
    }
    // Runs every frame and not just when summoning, so units that are gone make room before the
    // next summon is due.
    activeSummons_.erase(
        std::remove_if(activeSummons_.begin(), activeSummons_.end(), [](const auto& h) { return !h; }),
        activeSummons_.end());
}

void Character::ReapplyPassiveBuff(float deltaTime) {
    if (cooldownBuffs_.empty()) return;
    // One timer serves all entries, and an entry fires when its cooldown lies after the old time
    // and no later than the new one. With cooldowns of 5 and 10, the first fires at 5, the second
    // at 10, and the timer then returns to 0, so the first is next due 5 seconds into the new
    // round.
    const float before = buffTimer_;
    buffTimer_ += deltaTime;
    float longest = 0;
    for (const PassiveBuffData& entry : cooldownBuffs_) {
        longest = std::max(longest, entry.cooldown);
        // Each entry fires once per round, in the frame its cooldown is reached.
        if (!(entry.cooldown <= buffTimer_ && entry.cooldown > before)) continue;
        SpawnEffectAt(entry.buffPS, transform().position() + kEffectLift, true);
        ShowText(entry.buffname + " <sprite=13>", kYellow, 1.1f, 6, false, false);
        // Plays the companion effect on each listed hero, this one included if it is listed. An
        // entry without such an effect passes an empty name, which SpawnEffectAt ignores.
        if (const GameManager* gm = GameManager::Existing())
            for (const auto& handle : gm->CreatedCharacters)
                if (auto* hero = dynamic_cast<Character*>(handle.Get()))
                    hero->SpawnEffectAt(entry.buffotherPS, hero->transform().position() + kEffectLift, true);
    }
    if (buffTimer_ >= longest) buffTimer_ = 0;
}

// ---- buffs ----

void Character::ApplyBuff(std::unique_ptr<CharacterBuff> buff) {
    if (!buff) return;
    // Taken before the move empties the pointer. The buff itself stays where it is on the heap, so
    // the reference holds even if OnApply adds more buffs and the vector grows.
    CharacterBuff& added = *buff;
    activeBuffs_.push_back(std::move(buff));
    added.OnApply(*this);
}

void Character::ApplyBuffCopy(const CharacterBuff& buff) {
    ApplyBuff(buff.Clone());
}

float Character::GetDamage() const {
    return attackDamageMultiplier_ * static_cast<float>(stats_.Damage);
}

// ---- health ----

float Character::HPRatio() const {
    // Keeps a MaxHP of zero out of the division.
    if (MaxHP <= 0) return 0;
    return engine::Clamp01(CurrentHP / MaxHP);
}

// Evasion is drawn first, then the HP changes, then the feedback plays, and Kill comes last
// because it deactivates the hero that the effects and texts refer to.
void Character::TakeDamage(float aDamage) {
    if (IsDead) return;
    PullHP();
    // Evasion is a percentage: 15 turns a draw below 0.15 into a miss, which costs no HP.
    if (engine::Random::Value() < stats_.Evasion / 100) {
        ShowText("MISS", kRed, 1, 7, true, false);
        return;
    }
    CurrentHP -= aDamage;
    // Hits below 1 still cost HP, but their number would be cut to 0, so none is shown.
    if (aDamage >= 1) ShowText(std::to_string(static_cast<int>(aDamage)), kRed, 1, 7, true, false);
    const GameManager* gm = GameManager::Existing();
    SpawnEffectAt(SharedEffect(gm ? gm->BloodEffect : std::string(), "FX_HeroBlood"),
                  transform().position() + kEffectLift, false);
    if (SimpleFlash* flash = presentation_.flash_.Get())
        for (const auto& sr : presentation_.spriteRenderers_)
            if (sr) flash->Flash(kHitFlashTime, sr.Get());
    UpdateHealthUI(false, kHealthBarShowTime);
    PushHP();
    if (CurrentHP <= 0) Kill();
}

void Character::HealFlat(float aValue) {
    if (aValue <= 0 || IsDead) return;
    PullHP();
    CurrentHP = std::min(CurrentHP + aValue, MaxHP);
    // Shows the amount asked for, not the amount gained: healing 20 at 95 of 100 shows +20 and
    // ends at 100.
    ShowText("+" + std::to_string(static_cast<int>(aValue)), kGreen, 1, 6, true, false);
    UpdateHealthUI(false, kHealthBarShowTime);
    PushHP();
}

void Character::HealPercent(float aValue) {
    if (aValue == 0 || IsDead) return;
    PullHP();
    // With a MaxHP of 200, 25 percent heals 50. A negative percentage passes the test above, but
    // HealFlat turns it away.
    HealFlat(aValue / 100 * MaxHP);
}

void Character::SetHP(float value) {
    PullHP();
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires.
    CurrentHP = std::clamp(value, 0.0f, std::max(MaxHP, 0.0f));
    UpdateHealthUI(false, kHealthBarShowTime);
    PushHP();
    // An exact comparison works because the clamp returns precisely 0 for anything at or below it.
    if (CurrentHP == 0) Kill();
}

void Character::ModifyHPPercent(float percent) {
    PullHP();
    // Works on the current HP and not on MaxHP: -25 takes a hero from 80 to 60, and -100 ends it
    // through SetHP.
    SetHP(CurrentHP + percent / 100 * CurrentHP);
}

void Character::ReviveAtPercent(float percent) {
    if (!IsDead) return;
    PullHP();
    // A percentage outside 0 to 100 is brought into that range: 150 revives at full health.
    CurrentHP = std::clamp(percent, 0.0f, 100.0f) / 100 * MaxHP;
    IsDead = false;
    gameObject().SetActive(true);
    RestoreLookAfterRevive();
    // Back in play: listed again, so enemies see the hero and the defeat test counts it.
    Register();
    SyncGrid();
    UpdateHealthUI(false, kHealthBarShowTime);
    PushHP();
    // Number 2 picks the large healing effect.
    CreateVFX(2);
    SoundManager::PlaySound(SoundNames::Heal);
}

void Character::RestoreLookAfterRevive() {
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    std::size_t i = 0;
    if (presentation_.rig_.spritesObj)
        for (engine::SpriteRenderer* sr :
             presentation_.rig_.spritesObj->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            // A revival within the 0.6 seconds of the death fade would otherwise leave the tween
            // running, and it would make the restored sprite transparent again.
            tweens.KillTweensOf(sr);
            // Kill stored the colours while walking the same renderers, so the index pairs them
            // up. A renderer beyond the stored ones becomes white.
            sr->SetColor(i < presentation_.restColors_.size() ? presentation_.restColors_[i]
                                                              : Color::White());
            ++i;
        }
    presentation_.ForgetDrawn();
}

void Character::Kill() {
    // Several paths can end a hero, and this lets the rest run once per life.
    if (IsDead) return;
    PullHP();
    if (movement_.reservedSlotIndex_ && movement_.currentTarget_)
        movement_.currentTarget_->FreeSlot(*movement_.reservedSlotIndex_);
    // Cleared so that OnDestroy does not free the slot a second time, when another hero may be
    // holding it.
    movement_.reservedSlotIndex_.reset();
    if (engine::GameObject* trail = presentation_.trailEffect_.Get()) {
        // The trail is a child of the hero and would vanish when the hero is deactivated below.
        // Under the container it stays for its remaining seconds.
        trail->SetParent(ContainerObject());
        gameObject().scene().Destroy(*trail, kTrailLinger);
        presentation_.trailEffect_.Reset();
    }
    movement_.isInPosition_ = false;
    // Set before the routine is stopped and the effects are spawned, so a Kill called from within
    // them returns at its first test.
    IsDead = true;
    CurrentHP = 0;
    PushHP();
    StopAttackRoutine();
    movement_.isAttacking_ = false;

    // The sprites fade out; what the player sees is the falling body left in the hero's place.
    SpawnFallingBody();
    // Starts afresh, so the colours of an earlier death do not shift the indexes that
    // RestoreLookAfterRevive relies on.
    presentation_.restColors_.clear();
    if (presentation_.rig_.spritesObj) {
        engine::TweenManager& tweens = engine::Runtime::Current().tweens();
        for (engine::SpriteRenderer* sr :
             presentation_.rig_.spritesObj->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            // Must be read before the tween below begins to change it.
            presentation_.restColors_.push_back(sr->color());
            tweens.Tint(*sr, {1, 1, 1, 0}, kDeathFade);
        }
    }
    SoundManager::PlaySound(SoundNames::EnemyDie);
    const GameManager* gm = GameManager::Existing();
    SpawnEffectAt(SharedEffect(gm ? gm->DeathEffect : std::string(), "FX_HeroDeath"), transform().position(),
                  false);

    // Has to come before CheckForLost, so that the defeat test no longer counts this hero.
    Unregister();
    gameObject().SetActive(false);
    if (GameManager* manager = GameManager::Existing()) manager->CheckForLost();
}

// Builds the body as a separate object, because the hero is deactivated at the end of Kill and its
// own sprites go with it. Kill calls this before it starts the fade, so the copies take the
// sprites' full colours.
void Character::SpawnFallingBody() {
    engine::Scene& scene = gameObject().scene();
    engine::GameObject& body = scene.CreateObject(gameObject().name + " (fallen)", ContainerObject());
    body.transform().SetPosition(transform().position());
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    const engine::GameObject* visual =
        presentation_.rig_.spriteObj ? presentation_.rig_.spriteObj.Get() : &gameObject();
    // The facing is held in the sign of the horizontal scale, negative for left.
    const bool facingLeft = visual->transform().localScale.x < 0;
    for (const engine::SpriteRenderer* sr : visual->GetComponentsInChildren<engine::SpriteRenderer>()) {
        // Parts without a sprite or already transparent would draw nothing, so they get no copy.
        if (sr->sprite().empty() || sr->color().a <= 0) continue;
        engine::GameObject& part = scene.CreateObject(sr->gameObject().name, &body);
        part.transform().SetPosition(sr->transform().position());
        part.transform().SetRotation(sr->transform().rotation());
        // Takes the scale with the parents' share included, since the copy hangs directly under
        // the body and no longer inherits from the hero's hierarchy.
        part.transform().localScale = sr->transform().lossyScale();
        auto& copy = part.AddComponent<engine::SpriteRenderer>(sr->sprite(), sr->size);
        copy.pivot = sr->pivot;
        copy.flipX = sr->flipX;
        copy.SetColor(sr->color());
        copy.sortingLayer = sr->sortingLayer;
        copy.sortingOrder = sr->sortingOrder;
        // Delay and fade end after 0.95 seconds, before the body is destroyed at 1.2.
        tweens.Fade(copy, 0, kDeathFade).SetDelay(0.35f).SetEase(engine::Ease::InQuad);
    }
    // Topples backwards, away from the enemy it faced, with a small bounce.
    tweens.RotateLocal(body, facingLeft ? -85.0f : 85.0f, 0.4f).SetEase(engine::Ease::OutBounce);
    tweens.Move(body, transform().position() + Vec3{0, -0.15f, 0}, 0.4f).SetEase(engine::Ease::OutQuad);
    scene.Destroy(body, 1.2f);
}

// ---- experience ----

void Character::AddXP(int amount) {
    ShowText("+XP <sprite=13>", kYellow, 1.35f, 4, false, false);
    // The text above still appears for a legendary hero, but it collects no more experience.
    if (progression_.IsLegendary()) return;
    // The whole amount is added first and then spent level by level, so one large gain can raise
    // several levels.
    progression_.GainXP(amount);
    while (progression_.SpendXPOnLevel()) LevelUp();
}

// Multiplies the present values, so a second call on the same stats would compound. CurrentHP is
// not scaled here, as Init fills it right afterwards.
void Character::ApplyTalents(const HeroTalentBonus& bonus) {
    MaxHP *= bonus.healthMultiplier;
    // Rounds where StepDamage truncates: 10 at a multiplier of 1.17 is 11.7 and becomes 12.
    stats_.Damage = engine::RoundToInt(static_cast<float>(stats_.Damage) * bonus.damageMultiplier);
    // Speed divides the cooldown: 1.25 turns 1 second into 0.8. The test keeps out zero and
    // negative multipliers, which would give an infinite or negative cooldown.
    if (bonus.attackSpeedMultiplier > 0) stats_.attackCooldown /= bonus.attackSpeedMultiplier;
    stats_.moveSpeed *= bonus.moveSpeedMultiplier;
    talentCritChance_ = bonus.critChance;
    talentRegenPerSecond_ = bonus.regenPerSecond;
    PushHP();
}

void Character::RegenerateHealth(float deltaTime) {
    if (talentRegenPerSecond_ <= 0 || CurrentHP >= MaxHP) return;
    // Capped so the last step does not pass MaxHP. It works on the hero's own HP, which Update has
    // pulled just before.
    CurrentHP = std::min(MaxHP, CurrentHP + talentRegenPerSecond_ * deltaTime);
    PushHP();
}

void Character::LevelUp() {
    PullHP();
    // Comes first so that the label and the test for the highest level see the new level.
    progression_.AdvanceLevel();
    if (engine::ui::Text* label = presentation_.rig_.levelText.Get())
        label->SetText("Lvl " + std::to_string(progression_.currentLevel()));
    // When the effect turn is refused, just the sound, effect and text are left out; the level and
    // the HP gain below still count.
    if (progression_.AtMaxLevel()) {
        BecomeLegendary();
    } else if (progression_.TakeEffectTurn()) {
        SoundManager::PlaySound(SoundNames::ExpLevelUp);
        SpawnEffectAt(settings_.LevelEffect, transform().position() + kEffectLift, true);
        ShowText2("LVL UP <sprite=13>", kGreen, 1.35f, 6);
    }
    // MaxHP rises first so that the cap below is the new one: 40 of 100 becomes 60 of 125, and 100
    // of 100 becomes 125 of 125, not 150.
    MaxHP *= kLevelUpMaxHP;
    CurrentHP = std::min(CurrentHP * kLevelUpCurrentHP, MaxHP);
    PushHP();
    // After the change, so the bar shows the new ratio.
    UpdateHealthUI(true, kLevelUpBarShowTime);
}

void Character::BecomeLegendary() {
    if (engine::ui::Text* label = presentation_.rig_.levelText.Get()) {
        label->SetText("Legendary");
        label->SetColor({1, 0.82f, 0.2f, 1});
    }
    if (progression_.TakeEffectTurn()) {
        SoundManager::PlaySound(SoundNames::ExpLevelUp);
        SpawnEffectAt(settings_.LevelEffect, transform().position() + kEffectLift, true);
        ShowText2("LEGENDARY <sprite=13>", kYellow, 1.35f, 6);
    }
    // From here on AddXP returns before it adds experience.
    progression_.MarkLegendary();
    // This comes on top of the HP gain, which LevelUp applies after this method returns.
    stats_.Damage = StepDamage(stats_.Damage);
    // A legendary hero's weapon glows in its colour.
    if (engine::SpriteRenderer* weapon = presentation_.rig_.weaponSprite.Get())
        weapon->SetFloat(engine::kGlowProperty, 0.8f);
}

// ---- specials ----

void Character::UpgradeToSpecial(int visualLevel, bool playEffect) {
    PullHP();
    if (visualLevel < 1 || visualLevel > 2) return;
    // The look only rises; each stage's damage step comes once, whatever order the stages come in
    // and however often the specials are restored.
    const bool lookRises = progression_.RaiseVisualLevel(visualLevel);
    // Returns only if there is neither a new look nor an unpaid damage step. Stage 1 arriving
    // after stage 2 changes no sprites but still brings its damage.
    if (!lookRises && progression_.HasDamageStep(visualLevel)) return;
    // Gathered at the first upgrade and kept, so both stages address the same renderers by the
    // same index.
    if (presentation_.currentSprites_.empty()) {
        const engine::GameObject* root =
            presentation_.rig_.spriteObj ? presentation_.rig_.spriteObj.Get() : &gameObject();
        for (engine::SpriteRenderer* sr : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
            presentation_.currentSprites_.emplace_back(sr);
        if (presentation_.currentSprites_.empty()) return;
    }
    const std::vector<std::string>& art = progression_.SpritesFor(visualLevel);
    if (art.empty()) return;
    if (lookRises) {
        // Art and renderers are paired by position, and the shorter list sets the limit; renderers
        // beyond the art keep their sprite.
        const std::size_t n = std::min(presentation_.currentSprites_.size(), art.size());
        for (std::size_t i = 0; i < n; ++i)
            if (engine::SpriteRenderer* sr = presentation_.currentSprites_[i].Get()) sr->SetSprite(art[i]);
        // The stage-2 look also glows in the hero's colour.
        if (visualLevel == 2 && presentation_.rig_.image)
            presentation_.rig_.image->SetFloat(engine::kGlowProperty, 0.6f);
    }
    if (playEffect) {
        SoundManager::PlaySound(SoundNames::LevelUp);
        ShowText2("LVL UP <sprite=13>", kYellow, 1.35f, 6);
        CreateVFX(0);
    }
    // Marked together with the step, so the stage is not paid for again. Two stages take a damage
    // of 10 to 12 and then to 14.
    progression_.MarkDamageStep(visualLevel);
    stats_.Damage = StepDamage(stats_.Damage);
}

void Character::ActivateTankSpecial() {
    engine::GameObject* shield = presentation_.rig_.TankShield.Get();
    // A shield that is already up is left alone; reading its scale in the middle of the animation
    // would make that smaller size the final one.
    if (!shield || shield->activeSelf()) return;
    shield->SetActive(true);
    const Vec3 rest = shield->transform().localScale;
    shield->transform().localScale = rest * 0.2f;
    engine::Runtime::Current().tweens().Scale(*shield, rest, 0.35f).SetEase(engine::Ease::OutBack);
}

// ---- presentation ----

void Character::SetRunning(bool isRunning) {
    presentation_.SetRunning(isRunning);
}

void Character::SetRunningUnlessAttacking(bool isRunning) {
    if (!movement_.isAttacking_) SetRunning(isRunning);
}

void Character::PlayAttackAnimation() {
    // The floor keeps the animation speed above zero when buffs push the multiplier very low.
    presentation_.TriggerAttack(std::max(attackSpeedMultiplier_, 0.05f));
}

// Takes 0 for the level-up effect, 1 for the small heal and 2 for the large one; any other number
// does nothing.
void Character::CreateVFX(int num) {
    const std::string* effect =
        num == 0 ? &settings_.levelUpEffect
                 : (num == 1 ? &settings_.healMiniVFX : (num == 2 ? &settings_.healBigVFX : nullptr));
    if (effect) SpawnEffectAt(*effect, transform().position(), true);
}

void Character::UpdateHealthUI(bool forceShow, float aFadeOutTime) {
    // Passes the ratio twice, first held to 0 to 1 and then as it is: -10 of 100 gives 0 and -0.1.
    // TakeDamage calls this before Kill, so negative HP does get here.
    presentation_.ShowHealth(HPRatio(), MaxHP != 0 ? CurrentHP / MaxHP : 0.0f, forceShow, aFadeOutTime);
}

void Character::FaceTarget(Vec3 targetPos) {
    presentation_.FaceTowards(transform().position().x, targetPos.x);
}

// Skips unknown templates without a log line. An effect that must outlast the hero, like the one
// for its death, has to be spawned with asChild false, since a child disappears when Kill
// deactivates the hero.
void Character::SpawnEffectAt(std::string_view templateName, Vec3 position, bool asChild) {
    if (templateName.empty()) return;
    engine::Scene& scene = gameObject().scene();
    if (!scene.catalog().FindTemplate(templateName)) return;
    engine::GameObject* effect =
        scene.Instantiate(templateName, position, asChild ? &gameObject() : ContainerObject());
    if (!effect) return;
    effect->transform().SetRotation(0);
    effect->SetActive(true);
}

void Character::ShowText(std::string_view text, Color color, float duration, float size, bool rotating,
                         bool critical) {
    // Without an overlay manager the text is dropped, so callers need no test of their own.
    if (TextOverlayManager* overlay = TextOverlayManager::Existing())
        overlay->ShowOverlayText(&transform(), text, color, duration, size, rotating, critical);
}

void Character::ShowText2(std::string_view text, Color color, float duration, float size) {
    if (TextOverlayManager* overlay = TextOverlayManager::Existing())
        overlay->ShowOverlayText2(&transform(), text, color, duration, size);
}

}  // namespace game
