#pragma once
// ArmoryMenuUI: the armory panel (CanvasPanels::ArmoryMenu). The equipped heroes in twelve
// positions of six slots (armory_slots.h), the counters of equipped heroes out of 12, the draw of
// the next hero with its price and a short card-pull presentation, and below the slots the bench:
// the heroes not in the team, each with its equip action.
//
// The rules behind every action are HeroRoster's (meta/hero_roster.h); this screen adds the
// sounds, haptics, tweens and refreshes. The team slots are rebuilt from the roster on every show,
// draw, upgrade from a small portrait and equip; an unequip only empties its portrait (the team
// keeps its order until the next rebuild) and refreshes the gems, the counters and the bench.
//
// Layout, art and templates are built by screens/armory/armory_content.h. Game thread only.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "screens/armory/armory_slots.h"
#include "screens/armory/hero_portraits.h"
#include "ui/ui_element_base.h"

namespace game {

// The moments of the armory a menu tutorial leads the player through.
enum class ArmoryTutorialStep {
    ClickHero,   // after a draw: the highlight over the second hero portrait
    ClickEquip,  // after a portrait is selected: the highlight over its upgrade button
};

// What a menu tutorial fills in; empty hooks do nothing.
struct ArmoryTutorialHooks {
    std::function<void(ArmoryTutorialStep)> showStep;
    std::function<void()> hideAll;
    std::function<void()> finished;  // the armory part is over ("shouldBuyHero" just cleared)
};

class ArmoryMenuUI : public UI_Panel {
public:
    static constexpr int kPositions = ArmorySlotLayout::kPositions;
    static constexpr float kPullSeconds = 2.5f;     // the drawn hero stays in view
    static constexpr float kPullOutSeconds = 0.3f;  // then leaves

    inline static ArmoryTutorialHooks tutorial;

    // ---- authored parts (armory_content.cpp) ----
    std::array<engine::Handle<engine::GameObject>, ArmorySlotLayout::kSlots> p;  // slots p1 .. p6
    std::array<engine::Handle<engine::ui::Image>, ArmorySlotLayout::kSlots> gemColors;
    std::string emptyGem;
    std::string tempalte_Smal, tempalte_Big;
    engine::Handle<engine::GameObject> bigList;    // where the bench's portraits go
    engine::Handle<engine::GameObject> benchHint;  // shown while the bench is empty
    engine::Handle<engine::ui::Text> unlcokedChars, cardCount;
    engine::Handle<engine::GameObject> pullCardButton;  // the draw button's root
    engine::Handle<engine::ui::Button> pullButton;      // its pressable face
    engine::Handle<engine::ui::Text> pullCardButtontext;
    engine::Handle<engine::GameObject> allDrawnNote;  // replaces the button once every hero is drawn
    engine::Handle<engine::ui::Image> nextHeroSilhouette;
    engine::Handle<engine::Animator> pullCardAnim;
    engine::Handle<engine::ui::Image> charSpr;  // the drawn hero
    engine::Handle<engine::ui::Text> charName;
    engine::Handle<engine::ui::Image> cardSpr;             // the card's face, in the hero's room colour
    engine::Handle<engine::ui::Image> icon1Spr, icon2Spr;  // its room and damage icons
    engine::Handle<engine::GameObject> pullRays;
    engine::Handle<engine::ui::VerticalLayoutGroup> vlg;
    engine::Handle<engine::ui::ScrollRect> myScrollRect;
    float scrollToPos = 1;  // normalized vertical position the tutorial scrolls to

    // ---- what is built now ----
    std::vector<engine::Handle<UI_HeroPortrait_Smal>> smal;
    std::vector<engine::Handle<UI_HeroPortrait_Big>> big;
    // Per small portrait, its slot.
    std::vector<int> smalSlot;

    // Rebuilds the team slots, gems and counters from the roster.
    void RefreshTop();
    // Rebuilds the bench below the slots.
    void RefreshBench();
    void UpdatePullCardButton();
    void ClickPullCard();
    // Each slot's gem: the room of the first hero portrait in it, or the empty gem.
    void UpdateGemColors();
    // The counters of equipped heroes.
    void UpdateCounters();
    // As showing the panel again.
    void Refresh();
    void ScrollToIndex();
    void ScrollToTop();
    void HideAllReplaceButtons();
    // Hides the info buttons of every small portrait but `except`.
    void HideOtherInfoButtons(const UI_HeroPortrait_Smal* except);

    // The badge rule of the armory button: the next draw is affordable.
    static bool ShowNotification();

    bool PullShown() const;

protected:
    void OnShow() override;

private:
    void ShowPull(const CharacterData& hero);
    void HidePull();
    void ForceLayout();
    engine::Routine PullTimeline();
    engine::RoutineHandle pullTimeline_;  // a newer presentation takes over the timers of an older one
};

// The "<n>/12" of the counters.
std::string EquippedCounterText(int equipped);

}  // namespace game
