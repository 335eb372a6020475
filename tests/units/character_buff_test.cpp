// Buffs on heroes in the game scene: stacking and expiry as the hero's frame rebuilds its
// multipliers, clones, the healer's timing and its area heal, and the run's global buffs.
#include "units/character_buff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "character_fixture.h"
#include "engine/core/log.h"
#include "support/sound_recorder.h"

using namespace game;
using engine::Vec3;

namespace {

// A quarter second: exact in binary, so timers reach whole seconds exactly.
constexpr double kQuarter = 0.25;

// Fixture for buff tests in the live scene. Some tests attach buffs and step frames, so the hero
// ticks them; others call Tick or ApplyEffect by hand, with no frame in between, to look at one
// buff alone.
class BuffTest : public hero_testing::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        UseBalance(Rows(10, 100));  // every hero 100 health
        Start();
    }

    // A hero that stays where it is put (the heal radius is about distances).
    Character& Hero(ArenaClass cls, Vec3 at) {
        Character& hero = Spawn(cls, at);
        HoldStill(hero);
        return hero;
    }
    // Sets the health that remains rather than subtracting from it: Wound(hero, 60) leaves 60 of
    // 100.
    void Wound(Character& hero, float hp) { hero.SetHP(hp); }

    testing_support::SoundRecorder sounds;
    // Just empties the recorder, which exists for the whole test as a member; anything heard
    // before this call is dropped.
    void RecordSounds() { sounds.clear(); }
};

// ---- stacking and expiry, through the hero's frame ----

struct StackCase {
    const char* name;
    // A duration of 0 or less makes the buff permanent.
    std::vector<std::pair<float, float>> damageBuffs;  // (multiplier, duration)
    std::vector<std::pair<float, float>> speedBuffs;
    // Frames of a quarter second: 4 make one second, and 5 look at the frame just after it.
    int quarterFrames;
    float damageMultiplier;
    float speedMultiplier;
    // Buffs of both kinds still attached after the last frame. It can be 0 while the multiplier
    // still shows the buff, because an expiring buff is applied before it is removed.
    std::size_t buffsLeft;
};

class BuffStackTest : public BuffTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(BuffStackTest, MultipliersAreTheProductOfTheBuffsStillActive) {
    const StackCase& c = GetParam();
    Character& hero = Hero(ArenaClass::Tank, {0, 28, 0});
    for (auto [m, d] : c.damageBuffs) hero.ApplyBuff(std::make_unique<AttackDamageBuff>(m, d));
    for (auto [m, d] : c.speedBuffs) hero.ApplyBuff(std::make_unique<AttackSpeedBuff>(m, d));
    // Every frame starts the multipliers afresh and multiplies in the buffs still active, so the
    // values read below belong to the last frame alone and do not build up over the frames.
    Step(c.quarterFrames, kQuarter);
    EXPECT_FLOAT_EQ(hero.attackDamageMultiplier(), c.damageMultiplier);
    EXPECT_FLOAT_EQ(hero.attackSpeedMultiplier(), c.speedMultiplier);
    EXPECT_EQ(hero.activeBuffs().size(), c.buffsLeft);
}

// Buffs of one kind multiply: 1.2 * 1.5 = 1.8 for damage, 2 * 1.25 = 2.5 for speed, and neither
// kind touches the other. A buff of 3 s still gives 2 in frame 12 (12 * 0.25 = 3), though it is
// already off the list, and frame 13 is back at 1.
INSTANTIATE_TEST_SUITE_P(
    Buffs, BuffStackTest,
    ::testing::Values(
        StackCase{"TwoPermanentDamageBuffsMultiply", {{1.2f, -1}, {1.5f, 0}}, {}, 1, 1.8f, 1, 2},
        // The 1 s buff still counts in the frame its timer reaches 1, and is gone afterwards ...
        StackCase{"ATimedBuffCountsInItsLastFrame", {{1.2f, 1}, {1.5f, -1}}, {}, 4, 1.8f, 1, 1},
        // ... so the very next frame only the other one counts.
        StackCase{"AnExpiredBuffStopsCountingNextFrame", {{1.2f, 1}, {1.5f, -1}}, {}, 5, 1.5f, 1, 1},
        StackCase{"ThreeSecondsAppliesAtThree", {{2, 3}}, {}, 12, 2, 1, 0},
        StackCase{"ThreeSecondsIsGoneAfter", {{2, 3}}, {}, 13, 1, 1, 0},
        StackCase{"KindsStackApart", {{1.5f, -1}}, {{2, -1}, {1.25f, -1}}, 1, 1.5f, 2.5f, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuffTest, TickOnAnExpiredBuffDoesNothingAndRefreshRevivesIt) {
    Character& hero = Hero(ArenaClass::Tank, {0, 28, 0});
    // Kept off the hero's own list and ticked by hand. No frame runs to rebuild the multiplier, so
    // it shows exactly how many times the buff was applied: 2 after one application, 4 after two.
    AttackDamageBuff buff(2, 0.5f);
    ASSERT_FLOAT_EQ(hero.attackDamageMultiplier(), 1);
    // The tick that uses up the duration still applies the effect and marks the buff expired in
    // the same call.
    buff.Tick(0.5f, hero);
    EXPECT_TRUE(buff.IsExpired);
    EXPECT_FLOAT_EQ(hero.attackDamageMultiplier(), 2);

    buff.Tick(0.1f, hero);
    // The timer stays at 0.5 and does not become 0.6, so an expired buff returns before it counts
    // time.
    EXPECT_FLOAT_EQ(buff.timer, 0.5f);
    EXPECT_FLOAT_EQ(hero.attackDamageMultiplier(), 2);  // not applied again

    // Both values differ from the first buff's, so copying either of them in Refresh would be
    // noticed.
    AttackDamageBuff other(9, 9);
    buff.Refresh(other);
    EXPECT_FALSE(buff.IsExpired);
    EXPECT_EQ(buff.timer, 0);
    EXPECT_EQ(buff.multiplier, 2);  // the new buff is not read
    EXPECT_EQ(buff.duration, 0.5f);
}

TEST_F(BuffTest, APermanentBuffNeverExpires) {
    Character& hero = Hero(ArenaClass::Tank, {0, 28, 0});
    for (float duration : {0.0f, -1.0f}) {
        AttackSpeedBuff buff(1.1f, duration);
        // Every tick multiplies into the hero's speed with no frame to rebuild it, so that number
        // means nothing after the loop and only the flag is checked.
        for (int i = 0; i < 1000; ++i) buff.Tick(1, hero);
        EXPECT_FALSE(buff.IsExpired) << duration;
    }
}

// ---- clones ----

TEST_F(BuffTest, ACloneIsFreshAndIndependentOfItsSource) {
    Character& hero = Hero(ArenaClass::Tank, {0, 28, 0});
    std::vector<std::unique_ptr<CharacterBuff>> sources;
    sources.push_back(std::make_unique<AttackDamageBuff>(1.3f, 2));
    sources.push_back(std::make_unique<AttackSpeedBuff>(1.7f, 4));
    // The arguments are heal amount, cooldown and duration, in that order.
    sources.push_back(std::make_unique<HealerBuff>(6, 2, 5));
    for (auto& source : sources) {
        source->applyEffect = "FX_BuffSpeed";
        // 10 is longer than the longest duration, 5, so one tick expires all three. The timer
        // keeps the full 10 and is not cut to the duration.
        source->Tick(10, hero);  // expired, timer 10, healer cooldown spent
        ASSERT_TRUE(source->IsExpired);
        // Cloning copies the settings and drops the progress. A clone that kept the timer or the
        // expired flag would be dead on arrival for the hero receiving it.
        std::unique_ptr<CharacterBuff> clone = source->Clone();
        ASSERT_NE(clone, nullptr);
        // The clone is made through the base class, so its dynamic type is compared to make sure
        // that the derived part, with the multiplier or heal values, came along.
        EXPECT_EQ(typeid(*clone), typeid(*source));
        EXPECT_EQ(clone->timer, 0);
        EXPECT_FALSE(clone->IsExpired);
        EXPECT_EQ(clone->duration, source->duration);
        EXPECT_EQ(clone->applyEffect, "FX_BuffSpeed");

        clone->Tick(0.5f, hero);
        EXPECT_EQ(source->timer, 10);  // the source is untouched by its clone
        EXPECT_EQ(clone->timer, 0.5f);
    }
    auto damage = sources[0]->Clone();
    EXPECT_EQ(static_cast<AttackDamageBuff&>(*damage).multiplier, 1.3f);
    auto speed = sources[1]->Clone();
    EXPECT_EQ(static_cast<AttackSpeedBuff&>(*speed).multiplier, 1.7f);
    auto& healer = static_cast<HealerBuff&>(*sources[2]);
    // Given a value other than 0 by hand, so that a clone which copied the healer's cooldown
    // progress would fail the check below.
    healer.cooldownTimer = 1.5f;
    auto healerClone = healer.Clone();
    auto& h = static_cast<HealerBuff&>(*healerClone);
    EXPECT_EQ(h.healAmount, 6);
    EXPECT_EQ(h.cooldown, 2);
    EXPECT_EQ(h.cooldownTimer, 0);
}

TEST_F(BuffTest, PassiveEntriesBecomeBuffsExceptHealAllies) {
    PassiveBuffData entry;
    entry.type = BuffType::AttackDamage;
    entry.multiplier = 1.25f;
    entry.duration = 7;
    auto damage = MakePassiveBuff(entry);
    ASSERT_NE(dynamic_cast<AttackDamageBuff*>(damage.get()), nullptr);
    EXPECT_EQ(static_cast<AttackDamageBuff&>(*damage).multiplier, 1.25f);
    EXPECT_EQ(damage->duration, 7);
    // The entry names no effect of its own, so the burst for its buff type is filled in; the next
    // case sets buffotherPS, which takes precedence.
    EXPECT_EQ(damage->applyEffect, "FX_BuffDamage");

    entry.type = BuffType::AttackSpeed;
    entry.buffotherPS = "FX_HealSparkle";
    auto speed = MakePassiveBuff(entry);
    ASSERT_NE(dynamic_cast<AttackSpeedBuff*>(speed.get()), nullptr);
    EXPECT_EQ(speed->applyEffect, "FX_HealSparkle");

    entry.type = BuffType::HealAllies;
    // Callers have to be ready for null: this entry type makes no buff here, even though the
    // multiplier and duration left over from above are valid.
    EXPECT_EQ(MakePassiveBuff(entry), nullptr);
}

// ---- what applying shows ----

TEST_F(BuffTest, ApplyingShowsTheBuffTextAndItsBurstOnTheReceiver) {
    Character& hero = Hero(ArenaClass::Tank, {0, 28, 0});
    hero.ApplyBuff(std::make_unique<AttackDamageBuff>(1.2f, -1));
    hero.ApplyBuff(std::make_unique<AttackSpeedBuff>(1.2f, -1));
    hero.ApplyBuff(std::make_unique<HealerBuff>(5, 1, -1));
    EXPECT_EQ(CountTexts("ATK DMG <sprite=13>"), 1);
    EXPECT_EQ(CountTexts("ATK SPD <sprite=13>"), 1);
    // The total closes the gap left by the two counts above, which would not notice a text of some
    // other wording from the healer buff.
    EXPECT_EQ(Texts().size(), 2u);  // the healer buff shows nothing
    int bursts = 0;
    // The burst is attached to the receiving hero as a child object, so it is looked for there. No
    // frame has run yet: ApplyBuff itself creates it.
    for (engine::GameObject* child : hero.gameObject().children())
        bursts += child->name == "FX_BuffDamage" || child->name == "FX_BuffSpeed" ? 1 : 0;
    EXPECT_EQ(bursts, 2);
}

TEST_F(BuffTest, AnUnknownEffectTemplateIsReportedOnceAndPlaysNothing) {
    Character& hero = Hero(ArenaClass::Tank, {0, 28, 0});
    // The hero already has child objects, so the test compares with the number before and not with
    // 0.
    const std::size_t before = hero.gameObject().children().size();
    // A name of its own each time the test runs: the warning is once per name and process.
    static int run = 0;
    const std::string name = "FX_NoSuchBurst" + std::to_string(++run);
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        auto buff = std::make_unique<AttackDamageBuff>(1.1f, -1);
        buff->applyEffect = name;
        hero.ApplyBuff(std::move(buff));
    }
    EXPECT_EQ(hero.gameObject().children().size(), before);
    EXPECT_EQ(log.Count(name), 1);
    EXPECT_TRUE(log.Contains(name, engine::LogLevel::Warning));
    // A missing effect costs just the burst; the text still appears for each of the three buffs.
    EXPECT_EQ(CountTexts("ATK DMG <sprite=13>"), 3);
}

// ---- the healer ----

TEST_F(BuffTest, TheHealerHealsTheMostWoundedOtherLivingHero) {
    Character& giver = Hero(ArenaClass::Tank, {0, 30, 0});
    Character& a = Hero(ArenaClass::Melee, {1, 30, 0});
    Character& b = Hero(ArenaClass::Ranged, {-1, 30, 0});
    Character& c = Hero(ArenaClass::Mage, {2, 30, 0});
    Character& d = Hero(ArenaClass::Tank, {-2, 30, 0});
    Wound(giver, 5);  // the giver never heals itself
    Wound(a, 60);
    Wound(b, 30);  // most wounded ...
    Wound(c, 30);  // ... tied, but created later
    // Dead, so its health would be the lowest of all; it has to be left out before the comparison,
    // or the heal would be wasted on it.
    d.Kill();
    // The cooldown is 1 and each call below passes 1 second, so every call heals at once.
    HealerBuff heal(12, 1, -1);
    heal.ApplyEffect(giver, 1);
    EXPECT_FLOAT_EQ(b.CurrentHP, 42);
    EXPECT_FLOAT_EQ(a.CurrentHP, 60);
    EXPECT_FLOAT_EQ(c.CurrentHP, 30);
    EXPECT_FLOAT_EQ(giver.CurrentHP, 5);
    EXPECT_EQ(CountTexts("Healed "), 1);
    EXPECT_EQ(CountTexts("+12"), 1);

    // Health is compared anew on each heal: a has 60, b now has 42 and c still 30, so the tie of
    // the first round is settled and c goes from 30 to 42.
    heal.ApplyEffect(giver, 1);  // now c is the most wounded
    EXPECT_FLOAT_EQ(c.CurrentHP, 42);
    EXPECT_FLOAT_EQ(b.CurrentHP, 42);
}

TEST_F(BuffTest, TheHealWaitsForTheCooldownAndRestartsItEvenWithNobodyToHeal) {
    Character& giver = Hero(ArenaClass::Tank, {0, 30, 0});
    Character& ally = Hero(ArenaClass::Melee, {1, 30, 0});
    giver.ApplyBuff(std::make_unique<HealerBuff>(10, 2, -1));

    // The attempt at t = 2 finds nobody wounded but still starts the next 2 seconds. Had the
    // cooldown stayed spent, the ally would be healed at t = 2.5, in the first frame after the
    // wound.
    Step(9, kQuarter);  // t = 2.25: the first cooldown passed with nobody wounded
    Wound(ally, 50);
    Step(6, kQuarter);  // t = 3.75: not healed at once, nor before the next multiple of 2
    EXPECT_FLOAT_EQ(ally.CurrentHP, 50);
    Step(1, kQuarter);  // t = 4
    EXPECT_FLOAT_EQ(ally.CurrentHP, 60);
    // Frame 23, t = 5.75, the last one before the next heal is due; a successful heal restarts the
    // same 2 seconds.
    Step(7, kQuarter);
    EXPECT_FLOAT_EQ(ally.CurrentHP, 60);
    Step(1, kQuarter);  // t = 6
    EXPECT_FLOAT_EQ(ally.CurrentHP, 70);
}

TEST_F(BuffTest, AnAllyAtFullHealthIsNotHealedAndAHealCapsAtTheMaximum) {
    Character& giver = Hero(ArenaClass::Tank, {0, 30, 0});
    Character& ally = Hero(ArenaClass::Melee, {1, 30, 0});
    HealerBuff heal(15, 1, -1);
    heal.ApplyEffect(giver, 1);
    EXPECT_EQ(CountTexts("Healed "), 0);
    // 95 + 15 would be 110, so the result is cut to the maximum of 100. In the call before this
    // one nobody was wounded, and no text appeared.
    Wound(ally, 95);
    heal.ApplyEffect(giver, 1);
    EXPECT_FLOAT_EQ(ally.CurrentHP, 100);
    EXPECT_EQ(CountTexts("Healed "), 1);
}

TEST_F(BuffTest, OnlyAHealerHeroPlaysTheHealSound) {
    RecordSounds();
    Character& tank = Hero(ArenaClass::Tank, {0, 30, 0});
    Character& healer = Hero(ArenaClass::Healer, {0, 31, 0});
    Character& ally = Hero(ArenaClass::Melee, {1, 30, 0});
    Wound(ally, 10);
    // Cleared once more because spawning and wounding the heroes come after the first clear, and
    // their sounds are of no interest here.
    sounds.clear();
    HealerBuff(5, 1, -1).ApplyEffect(tank, 1);
    EXPECT_EQ(sounds.count("Heal"), 0);
    HealerBuff(5, 1, -1).ApplyEffect(healer, 1);
    EXPECT_EQ(sounds.count("Heal"), 1);
    // 10 + 5 + 5: both heals took place, so the silence of the tank's heal is not due to a heal
    // that failed.
    EXPECT_FLOAT_EQ(ally.CurrentHP, 20);
}

// No ApplyBuff is called here. The hero gets this buff from being spawned as a healer, with its
// amount and cooldown taken from its own stats.
TEST_F(BuffTest, AHealerHeroCarriesOnePermanentHealBuff) {
    Character& healer = Hero(ArenaClass::Healer, {0, 30, 0});
    int heals = 0;
    for (const auto& buff : healer.activeBuffs()) {
        auto* h = dynamic_cast<HealerBuff*>(buff.get());
        // Other kinds of buff may be on the list and are passed over; the count at the end is what
        // rules out a second heal buff.
        if (!h) continue;
        ++heals;
        EXPECT_TRUE(h->IsPermanent());
        EXPECT_EQ(h->healAmount, healer.stats().healerHealAmount);
        EXPECT_EQ(h->cooldown, healer.stats().healerHealCooldown);
    }
    EXPECT_EQ(heals, 1);
}

// Fixture for the heal that spreads around its target. a has the lowest health and so is the
// target, and the tests vary the giver's distance and the unlock. Place has to run first, since it
// fills the pointers.
class AreaHealTest : public BuffTest {
protected:
    // A at the centre, B 2 away, C 4 away; the giver `giverDistance` from A.
    void Place(float giverDistance) {
        giver = &Hero(ArenaClass::Tank, {giverDistance, 30, 0});
        a = &Hero(ArenaClass::Melee, {0, 30, 0});
        b = &Hero(ArenaClass::Ranged, {0, 32, 0});
        c = &Hero(ArenaClass::Mage, {-4, 30, 0});
        // 20 against 50 for the rest makes a the clear target. b at distance 2 and c at distance 4
        // lie on either side of the radius of 3.
        Wound(*a, 20);
        Wound(*b, 50);
        Wound(*c, 50);
        Wound(*giver, 50);
    }
    // Looks among the children of a, where the large burst is attached. The test takes a
    // difference of two counts, so a burst already there would do no harm.
    int BigHealBursts() {
        int n = 0;
        for (engine::GameObject* child : a->gameObject().children())
            n += child->name == a->settings().healBigVFX ? 1 : 0;
        return n;
    }
    Character *giver = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

// The baseline for the tests below: b is wounded and within 3 of the target, yet it gets nothing
// until the special is unlocked.
TEST_F(AreaHealTest, WithoutTheSpecialOnlyTheTargetIsHealed) {
    Place(10);
    HealerBuff(10, 1, -1).ApplyEffect(*giver, 1);
    EXPECT_FLOAT_EQ(a->CurrentHP, 30);
    EXPECT_FLOAT_EQ(b->CurrentHP, 50);
    EXPECT_EQ(CountTexts("Healed "), 1);
}

TEST_F(AreaHealTest, WithTheSpecialAlliesCloserThanThreeAreHealedToo) {
    Place(10);
    unlocks().Unlock(ArenaClass::Healer, SpecialUnlock::Healer_Special, 1);
    const int before = BigHealBursts();
    HealerBuff(10, 1, -1).ApplyEffect(*giver, 1);
    // 20 + 10, healed once: the area heal leaves out the target itself, which would otherwise
    // reach 40.
    EXPECT_FLOAT_EQ(a->CurrentHP, 30);
    // b is more than 10 away from the giver, so the radius is measured from the healed hero and
    // not from the healer.
    EXPECT_FLOAT_EQ(b->CurrentHP, 60);  // 2 away
    EXPECT_FLOAT_EQ(c->CurrentHP, 50);  // 4 away
    EXPECT_FLOAT_EQ(giver->CurrentHP, 50);
    EXPECT_EQ(CountTexts("Healed "), 2);  // once for A, once for B, both over A
    EXPECT_EQ(BigHealBursts() - before, 1);
}

// The direct heal skips the giver, but the area heal does not: at 2.5 from a it is inside the
// radius and goes from 50 to 60. The three texts stand for a, b and the giver.
TEST_F(AreaHealTest, TheHealerWithinThreeOfItsTargetHealsItselfByTheAreaHeal) {
    Place(2.5f);
    unlocks().Unlock(ArenaClass::Healer, SpecialUnlock::Healer_Special, 1);
    HealerBuff(10, 1, -1).ApplyEffect(*giver, 1);
    EXPECT_FLOAT_EQ(giver->CurrentHP, 60);
    EXPECT_EQ(CountTexts("Healed "), 3);
}

TEST_F(AreaHealTest, AlliesAtFullHealthAreIncludedAndCappedDeadOnesAreNot) {
    Place(10);
    unlocks().Unlock(ArenaClass::Healer, SpecialUnlock::Healer_Special, 1);
    b->SetHP(100);
    Character& dead = Hero(ArenaClass::Tank, {1, 30, 0});
    dead.Kill();
    HealerBuff(10, 1, -1).ApplyEffect(*giver, 1);
    EXPECT_FLOAT_EQ(b->CurrentHP, 100);
    EXPECT_FLOAT_EQ(dead.CurrentHP, 0);
    // One text for a and one for b, which is included although its health cannot rise. The dead
    // hero, 1 away from a, would have made it three.
    EXPECT_EQ(CountTexts("Healed "), 2);
}

// ---- global buffs ----

class GlobalBuffTest : public BuffTest {
protected:
    // Hero data with a single permanent passive entry (duration -1), so a multiplier seen in these
    // tests can come from nowhere else.
    CharacterData Giver(BuffType type, float multiplier) {
        CharacterData d = Data(ArenaClass::Melee, "Giver");
        PassiveBuffData entry;
        entry.type = type;
        entry.buffname = "Rally";
        entry.multiplier = multiplier;
        entry.duration = -1;
        entry.cooldown = 0;
        d.passiveBuffs.push_back(entry);
        return d;
    }
};

TEST_F(GlobalBuffTest, APassiveBuffReachesHeroesInPlayLaterHeroesAndItsGiverOnceEach) {
    Character& before = Hero(ArenaClass::Tank, {-2, 30, 0});
    // Spawning the giver is what registers the buff. One hero is there already and one comes
    // later, so both ways of receiving it are covered.
    Character& giver = Spawn(Giver(BuffType::AttackDamage, 1.25f), {0, 30, 0});
    HoldStill(giver);
    Character& after = Hero(ArenaClass::Ranged, {2, 30, 0});
    // The buffs are attached by now, but the multipliers are rebuilt in the hero's frame, so one
    // has to run before they can be read.
    Step();
    EXPECT_FLOAT_EQ(before.attackDamageMultiplier(), 1.25f);
    // The giver must not get it twice, once as the source and once as a hero in play: that would
    // give 1.25 * 1.25 = 1.5625.
    EXPECT_FLOAT_EQ(giver.attackDamageMultiplier(), 1.25f);
    EXPECT_FLOAT_EQ(after.attackDamageMultiplier(), 1.25f);
    EXPECT_EQ(cm().globalBuffs.size(), 1u);
    EXPECT_EQ(CountTexts("ATK DMG <sprite=13>"), 3);  // one each

    // Heroes spawned much later still get it, for the rest of the run.
    Step(40, kQuarter);
    Character& late = Hero(ArenaClass::Mage, {3, 30, 0});
    Step();
    EXPECT_FLOAT_EQ(late.attackDamageMultiplier(), 1.25f);
    EXPECT_FLOAT_EQ(before.attackDamageMultiplier(), 1.25f);
}

// With one shared buff, each hero would advance the same timer in its own frame, and with two
// heroes a buff of 1 s would be gone after half a second. Hence a clone for each hero and an
// original that is kept apart.
TEST_F(GlobalBuffTest, EachHeroGetsItsOwnCopyOfAGlobalBuff) {
    Character& one = Hero(ArenaClass::Tank, {-2, 30, 0});
    Character& two = Hero(ArenaClass::Melee, {2, 30, 0});
    cm().ApplyGlobalBuffToAll(std::make_shared<AttackSpeedBuff>(2, 1));
    ASSERT_EQ(one.activeBuffs().size(), 1u);
    ASSERT_EQ(two.activeBuffs().size(), 1u);
    EXPECT_NE(one.activeBuffs()[0].get(), two.activeBuffs()[0].get());
    EXPECT_NE(one.activeBuffs()[0].get(), cm().globalBuffs[0].get());

    Step(4, kQuarter);  // the 1 s copies run out on both heroes ...
    EXPECT_TRUE(one.activeBuffs().empty());
    EXPECT_EQ(cm().globalBuffs[0]->timer, 0);  // ... the kept one never runs
    // The kept buff's timer is still 0, so a hero arriving after the others' copies ran out gets a
    // full second of its own, while the earlier heroes get nothing new.
    Character& late = Hero(ArenaClass::Mage, {0, 30, 0});
    Step();
    EXPECT_FLOAT_EQ(late.attackSpeedMultiplier(), 2);
    EXPECT_FLOAT_EQ(one.attackSpeedMultiplier(), 1);
}

// MakePassiveBuff gives null for this type, and that null must be dropped and not stored, since
// every entry in globalBuffs is there to be cloned for later heroes.
TEST_F(GlobalBuffTest, HealAlliesEntriesMakeNoGlobalBuff) {
    Spawn(Giver(BuffType::HealAllies, 3), {0, 30, 0});
    EXPECT_TRUE(cm().globalBuffs.empty());
}

}  // namespace
