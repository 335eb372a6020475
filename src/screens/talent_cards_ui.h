#pragma once
// TalentCardsUI: the talent cards panel. A scrolling grid of every catalogue card (owned ones face
// up with their stars, in display order; the rest face down), the count of owned cards and the draw
// button. A draw plays a presentation in the overlay above the grid: the card flies in face down
// on a curve while decorative cards fan out behind it, turns over and shows its stats with a bob,
// then either drops into its grid place (the later cards move one place down and the last face-down
// card leaves) or merges with the owned copy in the merge rig into a card one level higher.
//
// While a draw is presented the overlay's fade catches every tap, so the grid and the draw button
// cannot be reached; a tap on the fade, on the presented card or on the skip button ends the stats
// display at once. All animation runs in unscaled time.
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "screens/talent_card_element.h"
#include "ui/ui_element_base.h"

namespace engine {
class GameObject;
class Runtime;
namespace ui {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class CanvasController;

// The merge rig: three anchors and the merge animation between them.
class TalentCardsMerge : public engine::Component {
public:
    engine::Handle<engine::GameObject> cardAPivot, cardBPivot, cardResultPivot;
    engine::Handle<engine::ui::Image> flash;
    std::function<void()> onMergeComplete;

    // The two cards in the A and B anchors rush together, a flash bursts and the result card grows
    // from nothing in the result anchor; then MergeComplete.
    void MergeCards(std::function<void()> then);
    void MergeComplete();
    void ResetAnim();

private:
    engine::TweenHandle anim_;
};

// What a menu tutorial fills in; an empty hook does nothing.
struct TalentCardsTutorialHooks {
    std::function<void()> drawPressed;  // the draw button was pressed (before the draw is made)
};

class TalentCardsUI : public UI_Panel {
public:
    inline static TalentCardsTutorialHooks tutorial;

    static constexpr int kColumns = 3;
    static constexpr engine::Vec2 kCellSpacing{330, 460};

    float fadeMaxAlpha = 0.8f;
    float flippedCardScale = 1;
    float showCardScale = 1.05f;
    float zoomedCardScale = 1.5f;
    int totalSkillsCount = 0;

    engine::Handle<engine::GameObject> content;  // the grid's scrolled content
    engine::Handle<engine::ui::ScrollRect> scroll;
    std::vector<engine::Handle<engine::GameObject>> elementAreas;
    std::vector<engine::Handle<TalentCardElement>> elements;
    engine::Handle<engine::ui::Button> pullCardButton;
    engine::Handle<engine::ui::Text> pullCardButtontext, cardsUnlockedText, stats;
    // The overlay.
    engine::Handle<engine::ui::Image> fade;
    engine::Handle<engine::GameObject> cardAnimLayer, spawnCardPos, skipButton;
    std::vector<engine::Handle<engine::GameObject>> fanOutCards;
    engine::Handle<TalentCardsMerge> talentCardsMerge;

    void Setup();
    void UpdatePullCardButton();
    void SetCardCountText();
    // The draw button.
    void PullNewCard();
    void InsertCard(TalentCardElement& element);
    void MergeCards(TalentCardElement& element);
    void ScrollTo(int index, std::function<void()> then);
    // How far the grid is scrolled down, in canvas units (0: first row at the top).
    float ScrollOffset() const;
    void ShowStats(TalentCardElement& element, const TalentCard& card, std::function<void()> then);
    // Ends a running stats display at once; false when none runs.
    bool SkipStats();
    void SetFadeAlpha(float a);
    void FadeInAlpha();
    void FadeOutAlpha();

    bool presenting() const { return presenting_; }
    bool showingStats() const { return static_cast<bool>(showingStatsCallback_); }

protected:
    void OnShow() override;
    void OnHide() override;

private:
    TalentCardElement& NewElement(engine::GameObject& parent);
    void EnsureAreas(int count);
    void PlayFanOut();
    void Finish();

    bool presenting_ = false;
    engine::TweenHandle showingStatsRoutine_, scrollTween_, fadeTween_;
    std::function<void()> showingStatsCallback_;
    engine::Vec3 statsRestPosition_;
    engine::Handle<TalentCardElement> statsElement_;
};

// Adds the panel TalentCards with its overlay to the screens.
TalentCardsUI& AddTalentCardsPanel(CanvasController& screens);
// Builds the panel into every new main scene's screens.
void RegisterTalentCardsContent(engine::Runtime& runtime);

}  // namespace game
