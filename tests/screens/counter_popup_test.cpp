// The counter hint: which sprites each show picks, the class name, and the slide in, stay and out.
#include "screens/counter_popup.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "screens/hud_fixture.h"

using namespace game;

namespace {

// Drives the hint directly through its two Show forms and reads back the sprites, the name and the
// horizontal position. The form with a class alone picks from one pair of sprite lists through
// CounterIndex, while the form with an enemy kind picks from a second pair. The slide is followed
// by stepping time and comparing the position with the one read before the first Show.
class CounterPopupTest : public hud_testing::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ShowHud();
        popup_ = hud().counterpopup.Get();
        // The tests call Show on the popup themselves, so it is switched on here first.
        popup_->gameObject().SetActive(true);
    }
    CounterPopup& popup() { return *popup_; }
    std::string HeroSprite() { return popup().characterSprite->sprite(); }
    std::string EnemySprite() { return popup().enemySprite->sprite(); }
    float X() { return popup().GetComponent<engine::ui::RectTransform>()->anchoredPosition().x; }

private:
    CounterPopup* popup_ = nullptr;
};

TEST_F(CounterPopupTest, ByClassTheSpritesComeFromTheCounterIndexTable) {
    const struct {
        ArenaClass cls;
        int index;
        const char* name;
    } cases[] = {{ArenaClass::Ranged, 0, "RANGED"},     {ArenaClass::Melee, 1, "MELEE"},
                 {ArenaClass::Mage, 2, "MAGE"},         {ArenaClass::Healer, 0, "HEALER"},
                 {ArenaClass::Summoner, 3, "SUMMONER"}, {ArenaClass::Tank, 0, "TANK"}};
    // The table is many to one: ranged, healer and tank all give index 0 and differ only in the
    // name shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CounterPopup::CounterIndex(c.cls), c.index);
        popup().Show(c.cls);
        EXPECT_EQ(HeroSprite(), popup().characters[static_cast<std::size_t>(c.index)]);
        EXPECT_EQ(EnemySprite(), popup().enemies[static_cast<std::size_t>(c.index)]);
        EXPECT_EQ(popup().characterName->text(), c.name);
    }
    popup().Show(ArenaClass::Ranged);
    const std::string ranged = HeroSprite();
    popup().Show(ArenaClass::Healer);
    EXPECT_EQ(HeroSprite(), ranged) << "a healer shares the ranged hint";
    // Six shows in the loop and the two after it make eight; the count covers every call recorded
    // since SetUp.
    EXPECT_EQ(Count("sound:ToolTipShow"), 8);
}

TEST_F(CounterPopupTest, ByClassAndKindTheSpritesComeFromTheEnumListsAndBadIndicesKeepThem) {
    popup().Show(ArenaClass::Tank, EnemyKind::Orc);
    EXPECT_EQ(HeroSprite(), popup().charactersEnum[0]);
    EXPECT_EQ(EnemySprite(), popup().enemiesEnum[0]);
    // The enum lists have their own numbering: a summoner is entry 5 here but entry 3 in the class
    // table.
    popup().Show(ArenaClass::Summoner, EnemyKind::Mage);
    EXPECT_EQ(HeroSprite(), popup().charactersEnum[5]);
    EXPECT_EQ(EnemySprite(), popup().enemiesEnum[4]);

    // The expected sprites are those of the summoner and mage show just above, so the order of the
    // calls matters. The name still changes, because it does not depend on the lists.
    popup().Show(ArenaClass::Any, static_cast<EnemyKind>(42));  // outside both lists
    EXPECT_EQ(HeroSprite(), popup().charactersEnum[5]);
    EXPECT_EQ(EnemySprite(), popup().enemiesEnum[4]);
    EXPECT_EQ(popup().characterName->text(), "ANY");
}

TEST_F(CounterPopupTest, ItSlidesInStaysAndLeavesFurtherRightThenHides) {
    // This must be read before the first Show, which moves the popup 220 to the right at once.
    const float base = X();
    time().SetTimeScale(0);  // the hint plays on even while the game is frozen
    popup().Show(ArenaClass::Mage);
    EXPECT_FLOAT_EQ(X(), base + 220);
    StepSeconds(0.6);
    EXPECT_NEAR(X(), base, 0.01f);
    // That is 2.5 seconds after the show and the hint is still at rest; by 3.0 seconds it has left
    // and switched itself off, 420 to the right of its base.
    StepSeconds(1.9);
    EXPECT_NEAR(X(), base, 0.01f);
    EXPECT_TRUE(popup().gameObject().activeSelf());
    StepSeconds(0.5);
    EXPECT_FALSE(popup().gameObject().activeSelf());
    EXPECT_NEAR(X(), base + 420, 0.01f);

    // A second show starts from the same base, not from where the last one left it.
    popup().gameObject().SetActive(true);
    popup().Show(ArenaClass::Melee);
    EXPECT_FLOAT_EQ(X(), base + 220);
    // Hidden midway: its slide ends with it.
    popup().gameObject().SetActive(false);
    // This is longer than the whole three-second show, so a slide still running would have moved
    // the popup off its starting offset.
    StepSeconds(3.5);
    EXPECT_FLOAT_EQ(X(), base + 220);
}

}  // namespace
