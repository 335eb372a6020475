#pragma once
// A hero's progression: its level and experience, the gap that keeps two level-up effects from
// playing on top of each other, and the special look it has risen to with the art of each stage.
// Pure bookkeeping: the hero (Character) plays the effects and changes its stats around it.
#include <string>
#include <utility>
#include <vector>

namespace game {

class HeroProgression {
public:
    int currentLevel() const { return currentLevel_; }
    int currentXP() const { return currentXP_; }
    int xpToNextLevel() const { return xpToNextLevel_; }
    int maxLevel() const { return maxLevel_; }
    bool IsLegendary() const { return legendary_; }

    // Experience into the pool (a legendary hero gains none; the caller checks).
    void GainXP(int amount) { currentXP_ += amount; }
    // Takes one level's worth from the pool when it holds enough and the hero is below maxLevel.
    bool SpendXPOnLevel();
    // One level up; the next one costs 1.5 times as much (rounded): 100, 150, 225 ...
    void AdvanceLevel();
    bool AtMaxLevel() const { return currentLevel_ >= maxLevel_; }
    void MarkLegendary() { legendary_ = true; }

    // True when no level-up effect played within the last 0.1 s, and starts that gap.
    bool TakeEffectTurn();
    void TickEffectGap(float deltaTime);

    // The special look: visual level 0 to 2, and the stage (visual level - 1) it shows.
    int currentVisualLevel() const { return currentVisualLevel_; }
    int specialUpgradeStage() const { return specialUpgradeStage_; }
    // Raises the look to visualLevel when that is higher; true when it rose.
    bool RaiseVisualLevel(int visualLevel);
    // Each stage's damage step comes once, however often the stage is reached.
    bool HasDamageStep(int visualLevel) const { return (damageSteps_ & StageBit(visualLevel)) != 0; }
    void MarkDamageStep(int visualLevel) { damageSteps_ |= StageBit(visualLevel); }

    // The art of visual levels 1 and 2 ("level2" and "level3" count the base look as level 1): one
    // sprite name per renderer of the hero's look, index by index.
    const std::vector<std::string>& level2Sprites() const { return level2Sprites_; }
    const std::vector<std::string>& level3Sprites() const { return level3Sprites_; }
    const std::vector<std::string>& SpritesFor(int visualLevel) const {
        return visualLevel == 1 ? level2Sprites_ : level3Sprites_;
    }
    void SetLevel2Sprites(std::vector<std::string> sprites) { level2Sprites_ = std::move(sprites); }
    void SetLevel3Sprites(std::vector<std::string> sprites) { level3Sprites_ = std::move(sprites); }

private:
    static int StageBit(int visualLevel) { return 1 << (visualLevel - 1); }

    int currentLevel_ = 1;
    int currentXP_ = 0;
    int xpToNextLevel_ = 100;
    int maxLevel_ = 3;
    bool legendary_ = false;
    float delayLevelUpEffect_ = -1;  // -1 idle; else seconds in which a further level-up plays no effect
    int currentVisualLevel_ = 0;
    int specialUpgradeStage_ = 0;
    int damageSteps_ = 0;  // bit per special stage whose damage step the hero has taken
    std::vector<std::string> level2Sprites_;
    std::vector<std::string> level3Sprites_;
};

}  // namespace game
