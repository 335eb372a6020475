// The heroes-against-enemies bar: the share, the numbers, where the icon sits and when it shows.
#include "screens/combat_status_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/prefs/preferences.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "run/enemy_manager.h"
#include "screens/hud_fixture.h"

using namespace game;

namespace {

class StandInHero : public CharacterBase {
public:
    void TakeDamage(float /*amount*/) override {}
};

// The empty Initialize leaves the enemy as it was made, so isDead is whatever Fighters wrote.
class StandInEnemy : public EnemyBase {
public:
    void Initialize(float, float, float, int) override {}
};

class CombatStatusBarTest : public hud_testing::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);  // the manager stays in the menu
        gm_ = &scene().CreateObject("GameManager").AddComponent<GameManager>();
        em_ = &scene().CreateObject("EnemyManager").AddComponent<EnemyManager>();
        ShowHud();
        // The bar is looked up inside the built HUD, so the tests run on the instance and the
        // wiring the game uses.
        bar_ = hud().gameObject().GetComponentInChildren<CombatStatusBar>();
        ASSERT_NE(bar_, nullptr);
    }

    // Puts `alive` + `dead` heroes and enemies in the run's lists, replacing the last ones.
    void Fighters(int heroes, int enemies, int deadHeroes = 0, int deadEnemies = 0) {
        for (engine::GameObject* o : made_) scene().Destroy(*o);
        made_.clear();
        // The lists are emptied along with the destroyed objects, so no entry of the last case is
        // left to be counted.
        gm_->CreatedCharacters.clear();
        em_->allEnemies.clear();
        for (int i = 0; i < heroes + deadHeroes; ++i) {
            auto& hero = Make("Hero").AddComponent<StandInHero>();
            hero.IsDead = i >= heroes;
            gm_->CreatedCharacters.emplace_back(&hero);
        }
        for (int i = 0; i < enemies + deadEnemies; ++i) {
            auto& enemy = Make("Enemy").AddComponent<StandInEnemy>();
            enemy.isDead = i >= enemies;
            em_->allEnemies.emplace_back(&enemy);
        }
    }

    CombatStatusBar& bar() { return *bar_; }
    bool Shown(const engine::Handle<engine::ui::Text>& t) { return t->gameObject().activeSelf(); }

private:
    engine::GameObject& Make(const char* name) {
        made_.push_back(&scene().CreateObject(name));
        return *made_.back();
    }
    GameManager* gm_ = nullptr;
    EnemyManager* em_ = nullptr;
    CombatStatusBar* bar_ = nullptr;
    std::vector<engine::GameObject*> made_;
};

TEST_F(CombatStatusBarTest, TheShareTheNumbersAndTheBarsVisibilityFollowTheFight) {
    // The share is living heroes over all living fighters: 3 v 5 gives 3 / 8 = 0.375. In these
    // cases the bar shows with at least one hero and two enemies, and a side's number shows from
    // two fighters up.
    const struct {
        int heroes, enemies, deadHeroes, deadEnemies;
        float share;
        bool visible, heroNumber, enemyNumber;
    } cases[] = {
        {3, 1, 0, 0, 0.75f, false, true, false},  // a single enemy is no fight to show
        {3, 5, 0, 0, 0.375f, true, true, true},
        {1, 2, 0, 0, 1 / 3.0f, true, false, true},  // a lone hero's number is left out
        {0, 4, 0, 0, 0, false, false, true},        // no hero left
        {1, 0, 0, 0, 1, false, false, false},       // the divisor is 1 below two fighters
        {0, 0, 0, 0, 0, false, false, false},
        {2, 2, 3, 4, 0.5f, true, true, true},  // the dead are not counted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.heroes) + " v " + std::to_string(c.enemies));
        Fighters(c.heroes, c.enemies, c.deadHeroes, c.deadEnemies);
        StepSeconds(1.5);
        EXPECT_FLOAT_EQ(bar().greenFill->fillAmount, c.share);
        EXPECT_NEAR(bar().canvasGroup->alpha, c.visible ? 1 : 0, 0.01f);
        EXPECT_EQ(bar().canvasGroup->blocksRaycasts, c.visible);
        // The numbers' own active flags are checked apart from the bar's alpha: at 3 v 1 the bar
        // is faded out, yet the hero number is still active.
        EXPECT_EQ(Shown(bar().t1), c.heroNumber);
        EXPECT_EQ(Shown(bar().t2), c.enemyNumber);
        EXPECT_EQ(bar().t1->text(), std::to_string(c.heroes));
        EXPECT_EQ(bar().t2->text(), std::to_string(c.enemies));
        // The icon marks the border; each number sits in the middle of its side.
        const float w = bar().fillRect->size().x;
        // With a width of 400 and a share of 0.375 the border is at -200 + 150 = -50, so the
        // numbers belong at -125 and 75.
        const float x = -w / 2 + c.share * w;
        EXPECT_NEAR(bar().iconRect->anchoredPosition().x, x, 0.01f);
        EXPECT_NEAR(bar().t1Rect->anchoredPosition().x, (-w / 2 + x) / 2, 0.01f);
        EXPECT_NEAR(bar().t2Rect->anchoredPosition().x, (x + w / 2) / 2, 0.01f);
    }
}

TEST_F(CombatStatusBarTest, ABossWaveHidesTheBar) {
    WaveManager& waves = Waves({"", ""});
    // The boss is put in the second group of the second wave, so looking at a wave's first group
    // alone would miss it.
    EnemyGroup boss;
    boss.enemyType = "Boss";
    (*waves.waves)[1].enemyGroups = {EnemyGroup{}, boss};
    Fighters(3, 5);
    StepSeconds(1.5);
    EXPECT_GT(bar().canvasGroup->alpha, 0.99f);
    // Only the wave index changes; the same 3 v 5 showed the bar a moment ago, so the boss wave
    // alone must hide it.
    waves.currentWaveIndex = 1;
    StepSeconds(1.5);
    EXPECT_LT(bar().canvasGroup->alpha, 0.01f);
    EXPECT_FALSE(bar().canvasGroup->interactable);
}

}  // namespace
