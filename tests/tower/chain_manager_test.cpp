// Chains on the tower: which rooms join, what a chain of three or more makes once, and the timers
// of the abilities it unlocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain_fixture.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"
#include "feedback/feedback_manager.h"
#include "feedback/sound_manager.h"
#include "run/floating_text_zav.h"
#include "tower/chain_actors.h"
#include "tower/chain_skill_ui.h"
#include "ui/canvas_controller.h"

using namespace game;
using chain_testing::ChainTest;

namespace {

// Reads a chain's visible results back from the scene, the buttons and the banners, so the tests
// can count what one check of the tower made and see that another adds nothing.
class ChainManagerTest : public ChainTest {
protected:
    // The skill buttons the bar holds now.
    std::vector<ChainSkillUI*> Buttons() {
        std::vector<ChainSkillUI*> out;
        // An object whose destruction has been requested can still be found, so it is left out
        // here to count just the buttons that stay.
        for (ChainSkillUI* b : scene().FindObjectsOfType<ChainSkillUI>(true))
            if (!b->gameObject().destroyRequested()) out.push_back(b);
        return out;
    }
    // Where the "CHAIN CREATED!" banners float (x of each).
    std::vector<float> ChainTextXs() {
        std::vector<float> out;
        // Other floating texts may be in the scene too, so the wording picks out the banners; a
        // text with no label is passed over.
        for (auto* t : scene().FindObjectsOfType<FloatingTextZav>())
            if (t->text && t->text->text() == "CHAIN CREATED!") out.push_back(t->transform().position().x);
        return out;
    }
};

// The rooms are (2, 4), (2, 3) and (1, 3), with the corner at (2, 3). The check starts from one
// end of the L, so the links have to be found through the corner and not from the starting room
// alone.
TEST_F(ChainManagerTest, ThreeRoomsInAnLShapeMakeOneChainWithTwoBoltsFourShieldsAndOneAbility) {
    std::vector<std::string> sounds;
    SoundManager::onPlayed = [&](const SoundManager::PlayRecord& r) { sounds.push_back(r.clipName); };
    Character& bottom = Seat(2, 4, RoomType::Blood);
    Character& middle = Seat(2, 3, RoomType::Blood);
    Character& side = Seat(1, 3, RoomType::Blood);

    chains().CheckChain(side);

    // Breadth-first from the side room: (1, 3), (2, 3), (2, 4); the middle of the three links both.
    EXPECT_EQ(Links(), (std::vector<std::string>{"Hero13-Hero23", "Hero23-Hero24"}));
    EXPECT_EQ(Bolts(), 2);
    // Two shields to a bolt, so there are more shields than heroes: four for the three of them.
    EXPECT_EQ(Shields(), 4);
    ASSERT_EQ(chains().activeChains.size(), 1u);
    EXPECT_TRUE(chains().activeChains.contains(RoomType::Blood));
    EXPECT_EQ(Buttons().size(), 1u);
    // The announcement names the middle hero and the length of the chain, and the banner below
    // floats at that same hero.
    EXPECT_EQ(announced, (std::vector<std::string>{"Hero23:3"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"ChainCreated"}));
    ASSERT_NE(FeedbackManager::Existing(), nullptr);
    EXPECT_TRUE(FeedbackManager::Existing()->isShaking());
    const std::vector<float> texts = ChainTextXs();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0], middle.transform().position().x, 0.01f);
    for (Character* hero : {&bottom, &middle, &side})
        EXPECT_TRUE(hero->PartOfChain()) << hero->gameObject().name;

    // Looking again through any of them adds nothing.
    chains().CheckChain(bottom);
    chains().CheckChain(side);
    // Both repeats start from a different end of the same chain, so what counts is that its
    // members are already chained, not where the search began.
    EXPECT_EQ(Bolts(), 2);
    EXPECT_EQ(Shields(), 4);
    EXPECT_EQ(chains().activeChains.size(), 1u);
    EXPECT_EQ(Buttons().size(), 1u);
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(ChainManagerTest, APairOnlyWritesItsLogLine) {
    // Has to exist before the check, as it catches the lines logged while it lives.
    engine::LogCapture log;
    Seat(2, 4, RoomType::Arena);
    Character& top = Seat(2, 3, RoomType::Arena);
    chains().CheckChain(top);
    EXPECT_TRUE(log.Contains("Chain of 2 connected characters."));
    EXPECT_EQ(Bolts(), 0);
    EXPECT_EQ(Shields(), 0);
    EXPECT_TRUE(chains().activeChains.empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(top.PartOfChain());
    // No manager at all also counts as no shake, so the test doesn't require one to have been
    // created.
    EXPECT_FALSE(FeedbackManager::Existing() && FeedbackManager::Existing()->isShaking());
}

// The heroes' home room types decide, not the rooms' own types.
struct JoinCase {
    const char* name;
    RoomType homes[3];
    RoomType rooms[3];
    // In the first case the Arena hero in the middle cuts the two Blood heroes apart, so the top
    // room finds only itself. In the second, three Magic heroes join across three types of room.
    std::size_t chained;  // rooms found from the top room
};

class ChainJoinTest : public ChainTest, public testing::WithParamInterface<JoinCase> {};

TEST_P(ChainJoinTest, RoomsJoinByTheirHeroesHomes) {
    const JoinCase& c = GetParam();
    // Fills the column x = 2 downwards in y: index 0 at (2, 4), 1 at (2, 3) and 2 at (2, 2), the
    // room the search starts from.
    for (int i = 0; i < 3; ++i) Seat(2, 4 - i, c.homes[i], c.rooms[i]);
    // This overload takes a cell and a home type and returns the rooms it found, so the search is
    // tested apart from what a chain makes.
    EXPECT_EQ(chains().CheckChain({2, 2}, c.homes[2]).size(), c.chained);
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainJoinTest,
                         testing::Values(JoinCase{"MixedHomesInRoomsOfOneType",
                                                  {RoomType::Blood, RoomType::Arena, RoomType::Blood},
                                                  {RoomType::Blood, RoomType::Blood, RoomType::Blood},
                                                  1},
                                         JoinCase{"OneHomeInRoomsOfThreeTypes",
                                                  {RoomType::Magic, RoomType::Magic, RoomType::Magic},
                                                  {RoomType::Bunker, RoomType::Arena, RoomType::Generic},
                                                  3}),
                         [](const testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

TEST_F(ChainManagerTest, AFourRoomBlockLinksAllFourNeighbouringPairs) {
    Seat(1, 2, RoomType::Magic);
    Seat(2, 2, RoomType::Magic);
    Seat(1, 3, RoomType::Magic);
    Character& last = Seat(2, 3, RoomType::Magic);
    chains().CheckChain(last);
    // One more than a plain path through four rooms needs: the pair that closes the ring is linked
    // as well, each pair once, and the two diagonals not at all.
    EXPECT_EQ(Bolts(), 4);
    EXPECT_EQ(Shields(), 8);
    EXPECT_EQ(chains().activeChains.size(), 1u);
    EXPECT_EQ(announced, (std::vector<std::string>{"Hero13:4"}));
}

TEST_F(ChainManagerTest, AnAbilityFiresHalfASecondAfterItsChainFormsThenEveryCooldown) {
    std::vector<std::string> sounds;
    SoundManager::onPlayed = [&](const SoundManager::PlayRecord& r) {
        // Forming the chain plays a sound of its own, so only the firing's clip is kept.
        if (r.clipName == "ActivateSpecialAbility") sounds.push_back(r.clipName);
    };
    CanvasController::Open(CanvasController::Panels::Ingame);  // the skill bar is on the HUD
    Seat(2, 4, RoomType::Blood);
    Seat(2, 3, RoomType::Blood);
    chains().CheckChain(Seat(2, 2, RoomType::Blood));
    ASSERT_EQ(Buttons().size(), 1u);
    ChainSkillUI* button = Buttons().front();
    const float cooldown = chains().activeChains.at(RoomType::Blood).ability->cooldown;
    EXPECT_FLOAT_EQ(cooldown, 10);
    EXPECT_FALSE(button->isLocked);
    // The mask starts full although the first firing is only half a second away; it isn't a
    // countdown to that one.
    EXPECT_FLOAT_EQ(button->cooldownMask->fillAmount, 1);

    // Together with the 0.1 s below this brackets the firing at 0.5 s between 0.45 and 0.55.
    StepSeconds(0.45);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(CountObjects("Chains/Poison"), 0);
    StepSeconds(0.1);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(CountObjects("Chains/Poison"), 2);  // the first pair of its row
    // The button restarted its full cooldown at the firing, and counts it down in game time.
    StepSeconds(5);
    // 5.05 s after the firing, 4.95 of the 10 s are left, a fill of 0.495.
    EXPECT_NEAR(button->cooldownMask->fillAmount, 0.5f, 0.02f);
    // The steps below still pass real time but no game time, so neither the mask nor the ability's
    // timer may move.
    rt().time().SetTimeScale(0);
    StepSeconds(3);
    EXPECT_NEAR(button->cooldownMask->fillAmount, 0.5f, 0.02f);
    rt().time().SetTimeScale(1);
    // Game time is now 10.45 s after the chain formed, as the 3 s of pause don't count. The second
    // firing is due at 10.5, and the third at 20.5.
    StepSeconds(4.9);
    EXPECT_EQ(sounds.size(), 1u);
    StepSeconds(0.1);
    EXPECT_EQ(sounds.size(), 2u);
    StepSeconds(10);
    EXPECT_EQ(sounds.size(), 3u);
}

TEST_F(ChainManagerTest, TwoChainsOfDifferentHomesRunTwoTimersAndTwoButtons) {
    Seat(2, 4, RoomType::Blood);
    Seat(2, 3, RoomType::Blood);
    chains().CheckChain(Seat(1, 3, RoomType::Blood));
    // Sets the two chains' timers 3 s apart, so one shared timer could not pass the checks below.
    StepSeconds(3);
    // An Arena chain beside it, touching the Blood one at (2, 3) without joining it.
    Seat(3, 3, RoomType::Arena);
    Seat(3, 2, RoomType::Arena);
    chains().CheckChain(Seat(3, 1, RoomType::Arena));
    EXPECT_EQ(chains().activeChains.size(), 2u);
    EXPECT_EQ(Buttons().size(), 2u);
    // Two bolts for each chain; a fifth would mean that the neighbours (2, 3) and (3, 3) had been
    // linked.
    EXPECT_EQ(Bolts(), 4);

    // The Blood chain is 3.55 s old after this, and the Arena chain 0.55 s.
    StepSeconds(0.55);
    EXPECT_EQ(scene().FindObjectsOfType<HorseChariot>().size(), 2u);  // Arena: 0.5 s after its chain
    // Brings the Blood chain to 10.45 s, just short of its second firing; the next 0.1 s takes it
    // past. The Arena chain's start has not shifted it.
    StepSeconds(6.9);  // Blood fired at 0.5 (its row is gone by 8) and fires next at 10.5
    EXPECT_EQ(CountObjects("Chains/Poison"), 0);
    StepSeconds(0.1);
    EXPECT_EQ(CountObjects("Chains/Poison"), 2);
}

TEST_F(ChainManagerTest, ATypeWithoutAnAbilityStillLinksAndShields) {
    Seat(2, 4, RoomType::TechCore);
    Seat(2, 3, RoomType::TechCore);
    chains().CheckChain(Seat(2, 2, RoomType::TechCore));
    EXPECT_EQ(Bolts(), 2);
    EXPECT_EQ(Shields(), 4);
    // No ability means no entry and no button, yet the chain is still announced below.
    EXPECT_TRUE(chains().activeChains.empty());
    EXPECT_TRUE(Buttons().empty());
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(ChainManagerTest, RemovingAChainLocksItsButtonAndStopsItsTimer) {
    Seat(2, 4, RoomType::Arena);
    Seat(2, 3, RoomType::Arena);
    chains().CheckChain(Seat(2, 2, RoomType::Arena));
    ChainSkillUI* button = Buttons().front();
    // Comes before the first firing at 0.5 s, so the second that follows would show the chariots
    // if the timer still ran. The button is locked, not taken away.
    chains().RemoveChain(RoomType::Arena);
    EXPECT_TRUE(button->isLocked);
    EXPECT_TRUE(button->lockedSprite->gameObject().activeSelf());
    StepSeconds(1);
    EXPECT_TRUE(scene().FindObjectsOfType<HorseChariot>().empty());
}

TEST_F(ChainManagerTest, ABoltFollowsItsHeroesAndHidesWhileOneIsDown) {
    Seat(2, 4, RoomType::Magic);
    Seat(2, 3, RoomType::Magic);
    chains().CheckChain(Seat(2, 2, RoomType::Magic));
    LightningConnector* bolt = chains().CreatedChains.front().Get();
    ASSERT_NE(bolt, nullptr);
    engine::GameObject& from = *bolt->startPoint.Get();
    from.transform().SetPosition({-1, 25, 0});
    bolt->endPoint->transform().SetPosition({2, 25, 0});
    // The bolt takes up its heroes' new places during a step, not at the moment they are moved.
    Step();
    // Three units apart, level: drawn three units wide, unrotated, between them.
    EXPECT_NEAR(bolt->lightningRenderer->size.x * bolt->lightningRenderer->transform().lossyScale().x, 3,
                1e-4);
    EXPECT_NEAR(bolt->transform().rotation(), 0, 1e-4);
    // Halfway between -1 and 2.
    EXPECT_NEAR(bolt->transform().position().x, 0.5f, 1e-4);
    from.SetActive(false);
    Step();
    // It is the renderer's object that is switched off, and the bolt turns it on again once the
    // hero is back.
    EXPECT_FALSE(bolt->lightningRenderer->gameObject().activeSelf());
    from.SetActive(true);
    Step();
    EXPECT_TRUE(bolt->lightningRenderer->gameObject().activeSelf());
}

}  // namespace
