#include <gtest/gtest.h>

#include <map>

#include "screen_test_support.h"

namespace screens_test {
namespace {

// Queued popups without animations, so that every close completes within the call.
class UIQueueTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (Popups id : {Popups::Victory, Popups::GameOver, Popups::EnemyWarning, Popups::ChainCreated})
            popups_[id] = &Bare<ProbePopup>(ScreenKind::Popup, std::string(ToString(id)));
    }
    ProbePopup& Element(Popups id) { return *popups_.at(id); }
    static std::function<void()> Opener(Popups id) {
        return [id] { C::Open(id); };
    }
    void Queue(Popups id) { UIQueue::AddToQueue(Element(id), Opener(id)); }
    void Close(Popups id) { C::ClosePopup(id); }

private:
    std::map<Popups, ProbePopup*> popups_;
};

TEST_F(UIQueueTest, ItemsShowOneAfterAnotherAsEachCloses) {
    EXPECT_FALSE(UIQueue::HasQueue());
    Queue(Popups::EnemyWarning);
    EXPECT_EQ(journal->Joined(), "EnemyWarning.show");  // alone: shown at once
    Queue(Popups::ChainCreated);
    Queue(Popups::Victory);
    EXPECT_EQ(journal->Joined(), "EnemyWarning.show");
    EXPECT_EQ(UIQueue::queue().size(), 3u);

    journal->Clear();
    Close(Popups::EnemyWarning);
    EXPECT_EQ(journal->Joined(), "EnemyWarning.hide ChainCreated.show");
    journal->Clear();
    Close(Popups::ChainCreated);
    EXPECT_EQ(journal->Joined(), "ChainCreated.hide Victory.show");
    EXPECT_TRUE(UIQueue::HasQueue());
    journal->Clear();
    Close(Popups::Victory);
    EXPECT_EQ(journal->Joined(), "Victory.hide");
    EXPECT_FALSE(UIQueue::HasQueue());
    EXPECT_FALSE(log.Contains("out of order"));
}

TEST_F(UIQueueTest, TheSameElementQueuedTwiceShowsTwice) {
    Queue(Popups::EnemyWarning);
    Queue(Popups::EnemyWarning);
    EXPECT_EQ(Element(Popups::EnemyWarning).onCloseQueueAction.size(), 2u);
    Close(Popups::EnemyWarning);  // completes the first item, shows the second
    EXPECT_EQ(journal->Joined(), "EnemyWarning.show EnemyWarning.hide EnemyWarning.show");
    EXPECT_TRUE(UIQueue::HasQueue());
    Close(Popups::EnemyWarning);
    EXPECT_FALSE(UIQueue::HasQueue());
    EXPECT_FALSE(log.Contains("out of order"));
}

TEST_F(UIQueueTest, InsertFirstDoesNotInterruptTheShownItemAndShowsNext) {
    Queue(Popups::EnemyWarning);
    Queue(Popups::Victory);
    UIQueue::InsertFirst(Element(Popups::ChainCreated), Opener(Popups::ChainCreated));
    EXPECT_EQ(journal->Joined(), "EnemyWarning.show");
    EXPECT_TRUE(Element(Popups::EnemyWarning).gameObject().activeSelf());
    EXPECT_EQ(UIQueue::queue().front()->uiElement.Get(), &Element(Popups::ChainCreated));

    journal->Clear();
    Close(Popups::EnemyWarning);
    // The shown item was no longer first: its completion says so, and the inserted one shows.
    EXPECT_TRUE(log.Contains("Completing UI Queue out of order!!!!", LogLevel::Error));
    EXPECT_EQ(journal->Joined(), "EnemyWarning.hide ChainCreated.show");
    log.Clear();
    journal->Clear();
    Close(Popups::ChainCreated);
    EXPECT_EQ(journal->Joined(), "ChainCreated.hide Victory.show");
    EXPECT_FALSE(log.Contains("out of order"));
}

TEST_F(UIQueueTest, InsertFirstIntoAnEmptyQueueShowsAtOnce) {
    UIQueue::InsertFirst(Element(Popups::GameOver), Opener(Popups::GameOver));
    EXPECT_EQ(journal->Joined(), "GameOver.show");
    Close(Popups::GameOver);
    EXPECT_FALSE(UIQueue::HasQueue());
}

TEST_F(UIQueueTest, InsertFirstPutsItsHookBeforeTheElementsOthers) {
    Queue(Popups::Victory);
    Queue(Popups::GameOver);
    UIQueue::InsertFirst(Element(Popups::GameOver), Opener(Popups::GameOver));
    // GameOver now holds two hooks, the inserted item's first: closing GameOver once completes the
    // inserted item, not the one queued behind Victory.
    ASSERT_EQ(Element(Popups::GameOver).onCloseQueueAction.size(), 2u);
    Close(Popups::Victory);  // out of order, shows the inserted GameOver
    log.Clear();
    Close(Popups::GameOver);  // completes the inserted item (first), shows the queued GameOver
    EXPECT_FALSE(log.Contains("out of order"));
    EXPECT_TRUE(Element(Popups::GameOver).gameObject().activeSelf());
    EXPECT_EQ(UIQueue::queue().size(), 1u);
}

TEST_F(UIQueueTest, CompletingAnItemThatIsNotFirstIsReportedAndTheQueueGoesOn) {
    Queue(Popups::EnemyWarning);
    Queue(Popups::Victory);
    // Victory shown and closed by something else while EnemyWarning is still up.
    C::Open(Popups::Victory);  // hides EnemyWarning: its item stays first
    journal->Clear();
    Close(Popups::Victory);
    EXPECT_TRUE(log.Contains("Completing UI Queue out of order!!!!", LogLevel::Error));
    ASSERT_EQ(UIQueue::queue().size(), 1u);
    EXPECT_EQ(UIQueue::queue().front()->uiElement.Get(), &Element(Popups::EnemyWarning));
    // The front item's open runs again.
    EXPECT_EQ(journal->Joined(), "Victory.hide EnemyWarning.show");
}

TEST_F(UIQueueTest, ClearQueueDropsTheItemsAndTheirElementsHooks) {
    Queue(Popups::EnemyWarning);
    Queue(Popups::Victory);
    Queue(Popups::EnemyWarning);
    UIQueue::ClearQueue();
    EXPECT_FALSE(UIQueue::HasQueue());
    EXPECT_TRUE(Element(Popups::EnemyWarning).onCloseQueueAction.empty());
    EXPECT_TRUE(Element(Popups::Victory).onCloseQueueAction.empty());

    journal->Clear();
    Close(Popups::EnemyWarning);  // still shown; its close no longer moves the queue on
    EXPECT_EQ(journal->Joined(), "EnemyWarning.hide");
    // A fresh queue starts from nothing.
    Queue(Popups::GameOver);
    EXPECT_EQ(journal->Joined(), "EnemyWarning.hide GameOver.show");
    EXPECT_FALSE(log.Contains("out of order"));
}

TEST_F(UIQueueTest, QueuedAnimatedPopupsWaitForTheCloseAnimation) {
    auto& levelStart = Popup(Popups::LevelStart);
    levelStart.animCloseName = "PopupSlideClosed";
    auto& warning = Popup(Popups::Pause);
    UIQueue::AddToQueue(levelStart, Opener(Popups::LevelStart));
    UIQueue::AddToQueue(warning, Opener(Popups::Pause));
    StepSeconds(0.5);
    C::ClosePopup(Popups::LevelStart);
    StepSeconds(0.1);
    EXPECT_FALSE(warning.gameObject().activeSelf());  // still closing
    StepSeconds(0.2);
    EXPECT_FALSE(levelStart.gameObject().activeSelf());
    EXPECT_TRUE(warning.gameObject().activeSelf());
}

TEST_F(UIQueueTest, TheQueueHookRunsAfterTheElementsOwnCallbacks) {
    Queue(Popups::EnemyWarning);
    Queue(Popups::Victory);
    Element(Popups::EnemyWarning).onCloseAction.push_back(Note("onCloseAction"));
    journal->Clear();
    C::ClosePopup(Popups::EnemyWarning, Note("onComplete"));
    EXPECT_EQ(journal->Joined(), "EnemyWarning.hide onComplete onCloseAction Victory.show");
}

}  // namespace
}  // namespace screens_test
