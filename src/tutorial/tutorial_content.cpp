/*
 * Builds the tutorial's hint overlays and connects them to the run and the menu screens.
 * Registration adds a scene part that creates one canvas, the run manager and the menu UI, then
 * hangs a hidden overlay on the canvas for each step that shows something. An overlay holds no
 * pointer to its control: it holds a target function that finds the control afresh on each call
 * and returns nothing when the control is absent, which hides the hint. Calls from the run, the
 * bottom bar, the armory and the talent screen arrive through static hooks set at the end.
 */
#include "tutorial/tutorial_content.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cards/swipeable_card.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menu/bottom_bar_ui.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "screens/armory/armory_menu_ui.h"
#include "screens/ingame_ui.h"
#include "screens/talent_cards_ui.h"
#include "tutorial/tutorial_highlight.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_run_cues.h"
#include "tutorial/tutorial_ui.h"
#include "ui/canvas_controller.h"
#include "ui/screen_animations.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Target = std::function<std::optional<ui::Rect>()>;

constexpr Color kDim = Color::FromHex(0x050912).WithAlpha(0.72f);
constexpr Color kRim = Color::FromHex(0xffe27a);
constexpr Color kBubbleRim = Color::FromHex(0x0b1120);
constexpr Color kBubbleFace = Color::FromHex(0x2a3c66);
constexpr Vec2 kCaptionSize{880, 170};
// Canvas units added below the offered card so that the cut-out also covers its drawbacks.
constexpr float kDrawbackBadgeHeight = 150;

// ---- targets ----

std::optional<ui::Rect> RectOf(const GameObject* object) {
    // Takes null so that callers can pass a parent or a handle's object unchecked. An object under
    // an inactive parent counts as absent too, so a hint disappears together with the panel that
    // holds its control.
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    const auto* rect = object->GetComponent<ui::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->GetWorldRect();
}

IngameUI* Hud() {
    // The panel is looked up only once a controller exists. A HUD that is built but inactive is
    // reported as none, so the targets below need just one check.
    IngameUI* hud = CanvasController::Existing() ? CanvasController::GetPanel<IngameUI>() : nullptr;
    return hud && hud->gameObject().activeInHierarchy() ? hud : nullptr;
}

// Returns the rect of the card's content, widened to a full row. Content spanning y 700 to 1200
// gives x 0 to 1080 and y 550 to 1200.
std::optional<ui::Rect> OfferedCard() {
    if (!engine::Runtime::Exists()) return std::nullopt;
    const SwipeableCard* card = engine::Runtime::Current().scene().FindObjectOfType<SwipeableCard>();
    if (!card || !card->content()) return std::nullopt;
    std::optional<ui::Rect> at = RectOf(&card->content()->gameObject());
    if (!at) return at;
    // The whole row: the arrows beside the card show the way, and its drawbacks sit below it.
    at->min.x = 0;
    at->max.x = ui::Canvas::kReferenceSize.x;
    // Canvas y points up, so lowering the minimum extends the box downwards.
    at->min.y -= kDrawbackBadgeHeight;
    return at;
}

std::optional<ui::Rect> ExperienceBar() {
    const IngameUI* hud = Hud();
    // The cut-out frames the object that holds the fill, not the fill image itself. RectOf accepts
    // the result even when there is no parent.
    return hud && hud->expFill ? RectOf(hud->expFill->gameObject().parent()) : std::nullopt;
}

std::optional<ui::Rect> WaveBar() {
    const IngameUI* hud = Hud();
    return hud && hud->waveBarTransform ? RectOf(&hud->waveBarTransform->gameObject()) : std::nullopt;
}

std::optional<ui::Rect> SpeedButton() {
    const IngameUI* hud = Hud();
    // The label only serves to find the button: its parent is the object to highlight.
    return hud && hud->speedText ? RectOf(hud->speedText->gameObject().parent()) : std::nullopt;
}

// The heroes on the field, as one box on the screen.
std::optional<ui::Rect> Heroes() {
    const GameManager* gm = GameManager::Existing();
    const engine::Camera* camera = engine::Camera::Main();
    if (!gm || !camera) return std::nullopt;
    // Stays empty until the first active hero is met, so a field without heroes yields no target
    // instead of a box at the origin.
    std::optional<ui::Rect> box;
    for (const auto& hero : gm->CreatedCharacters) {
        if (!hero || !hero->gameObject().activeInHierarchy()) continue;
        const Vec2 screen = camera->WorldToScreen(hero->transform().position());
        // WorldToScreen counts y from the top while the canvas counts it from the bottom, hence
        // the flip: a screen y of 1500 becomes 1920 - 1500 = 420.
        const Vec2 p{screen.x, ui::Canvas::kReferenceSize.y - screen.y};
        // A fixed box around the hero's position that reaches further up than down. For p at (500,
        // 420) it runs from (430, 380) to (570, 570).
        const ui::Rect around{p - Vec2{70, 40}, p + Vec2{70, 150}};
        // Grows the box to the union of all boxes so far; the first hero's box starts it.
        box = box ? ui::Rect{{std::min(box->min.x, around.min.x), std::min(box->min.y, around.min.y)},
                             {std::max(box->max.x, around.max.x), std::max(box->max.y, around.max.y)}}
                  : around;
    }
    return box;
}

// Unlike Hud and Armory this does not ask whether the bar is active. BarButton leaves that to
// RectOf, which checks the button through its parents.
BottomBarUI* Bar() {
    return CanvasController::Existing() ? CanvasController::GetOverlay<BottomBarUI>() : nullptr;
}

Target BarButton(BottomBarButtons button) {
    // Captures the enum value alone and finds the bar and its button on each call, so the hint
    // keeps working when the bar is built later or rebuilt.
    return [button]() -> std::optional<ui::Rect> {
        const BottomBarUI* bar = Bar();
        const BottomBarButton* b = bar ? bar->Button(button) : nullptr;
        return b ? RectOf(&b->gameObject()) : std::nullopt;
    };
}

ArmoryMenuUI* Armory() {
    ArmoryMenuUI* armory =
        CanvasController::Existing() ? CanvasController::GetPanel<ArmoryMenuUI>() : nullptr;
    // An armory that exists but is closed counts as none, which hides all the armory hints while
    // another screen is open.
    return armory && armory->gameObject().activeInHierarchy() ? armory : nullptr;
}

std::optional<ui::Rect> HeroDrawButton() {
    const ArmoryMenuUI* armory = Armory();
    return armory && armory->pullButton ? RectOf(&armory->pullButton->gameObject()) : std::nullopt;
}

// The second portrait of the team, scrolled into view when it cannot be seen.
std::optional<ui::Rect> SecondTeamPortrait() {
    ArmoryMenuUI* armory = Armory();
    // A team of one hero has no second portrait, so the hint stays hidden.
    if (!armory || armory->smal.size() < 2 || !armory->smal[1]) return std::nullopt;
    const UI_HeroPortrait_Smal& portrait = *armory->smal[1];
    const std::optional<ui::Rect> at =
        portrait.art.backgroundImage ? RectOf(&portrait.art.backgroundImage->gameObject()) : std::nullopt;
    // This lookup has a side effect: while the portrait's background is missing or inactive, it
    // asks the armory to scroll. The current call still returns nothing; the hint appears on a
    // later frame, once the lookup succeeds.
    if (!at) armory->ScrollToIndex();
    return at;
}

// The upgrade button of the portrait whose buttons are out (the second one's when none is).
std::optional<ui::Rect> TappedPortraitUpgrade() {
    const ArmoryMenuUI* armory = Armory();
    if (!armory) return std::nullopt;
    // The first portrait with its buttons out wins, so the hint follows the hero that the player
    // really tapped.
    for (const auto& portrait : armory->smal)
        if (portrait && portrait->InfoShown()) return RectOf(portrait->UpgradeButton.Get());
    if (armory->smal.size() < 2 || !armory->smal[1]) return std::nullopt;
    // While that button is inactive RectOf returns nothing, so the fallback shows a hint only when
    // there is something to press.
    return RectOf(armory->smal[1]->UpgradeButton.Get());
}

std::optional<ui::Rect> TalentDrawButton() {
    TalentCardsUI* talents =
        CanvasController::Existing() ? CanvasController::GetPanel<TalentCardsUI>() : nullptr;
    if (!talents || !talents->gameObject().activeInHierarchy() || !talents->pullCardButton)
        return std::nullopt;
    return RectOf(&talents->pullCardButton->gameObject());
}

// ---- the look ----

std::shared_ptr<const engine::AnimatorController> HintAnimations() {
    // Also passed to FromJson as the controller's name. When the resource cannot be loaded the
    // result is null, and BuildHint then leaves out the Animator.
    static constexpr std::string_view kResource = "Animations/TutorialHint";
    const std::optional<nlohmann::json> json = engine::Runtime::Current().resources().LoadJson(kResource);
    return json ? engine::AnimatorController::FromJson(*json, kResource) : nullptr;
}

// A hint's object bears its step's name.
template <class Step>
std::string Named(Step step) {
    return std::string(ToString(step));
}

// Filled by position in the tables below, so the order of the fields matters. The defaults suit a
// hint that asks for a press: touches outside the cut-out are caught, those inside reach the
// control. The card hint turns blocksOutside off, so its dim does not catch the swipe.
struct HintPlan {
    std::string name;
    std::string caption;
    Target target;
    bool blocksOutside = true;
    bool blocksHole = false;
    float extraWidth = 0;
};

// One hint: a dim with its cut-out ("Fade", which does not grow in), the hand and the caption.
GameObject& BuildHint(GameObject& canvasRoot, const HintPlan& plan) {
    GameObject& root = ui::Node(canvasRoot, plan.name, {0, 0}, ui::Canvas::kReferenceSize);
    root.AddComponent<ui::CanvasGroup>();
    root.AddComponent<CanvasGroupFader>();
    if (auto controller = HintAnimations()) {
        auto& anim = root.AddComponent<engine::Animator>(std::move(controller));
        // Unscaled, so the show and hide clips also play while the time scale is 0.
        anim.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    }
    auto& hint = root.AddComponent<TutorialHighlight>();
    hint.target = plan.target;
    hint.blocksOutside = plan.blocksOutside;
    hint.blocksHole = plan.blocksHole;
    hint.extraWidth = plan.extraWidth;

    GameObject& fade = ui::Node(root, "Fade", {0, 0}, ui::Canvas::kReferenceSize);
    // The boxes start with no size because TutorialHighlight::Place sizes them from the target.
    // Their index decides their side: above, below, left, right, for the rim as well.
    for (auto& dim : hint.dim) dim = &ui::Box(fade, "Dim", {0, 0}, {0, 0}, kDim, 0);
    // Invisible, and there only to catch touches over the cut-out when blocksHole is set.
    hint.holeCatcher = &ui::Box(fade, "Hole", {0, 0}, {0, 0}, Color::Clear(), 0);
    for (auto& rim : hint.rim) rim = &ui::Box(fade, "Rim", {0, 0}, {0, 0}, kRim, 4);
    // The rim breathes so the eye finds it.
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    // Fades between full and 0.45 alpha, half a second each way, without end. It changes only the
    // colour, so it does not disturb the rects that Place writes each frame.
    for (const auto& rim : hint.rim)
        tweens.Fade(*rim, 0.45f, 0.5f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetUpdate(true);

    GameObject& hand = ui::Node(root, "Hand", {0, 0}, {150, 150});
    ui::Image& finger = ui::Icon(hand, "Finger", "tutorial_point_hand", {0, 0}, 150);
    // The bobbing moves the finger inside the hand, not the hand, whose position Place overwrites
    // every frame. The movement is local: when Place turns the hand by 180 degrees to stand below
    // a control, the same -26 step goes upwards, still towards the control.
    tweens
        .MoveLocal(finger.gameObject(),
                   finger.gameObject().transform().localPosition + engine::Vec3{0, -26, 0}, 0.45f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
    hint.hand = &hand;

    // Place reads this node's size back to keep the bubble on the screen. The face is 16 units
    // smaller in each direction, which leaves a rim of 8 on each side.
    GameObject& bubble = ui::Node(root, "Caption", {0, 0}, kCaptionSize);
    ui::Box(bubble, "Rim", {0, 0}, kCaptionSize, kBubbleRim.WithAlpha(0.95f), 48);
    ui::Box(bubble, "Face", {0, 0}, kCaptionSize - Vec2{16, 16}, kBubbleFace, 42);
    auto& text = ui::Node(bubble, "Text", {0, 0}, kCaptionSize - Vec2{70, 36})
                     .AddComponent<ui::Text>(plan.caption, 50);
    text.outlineWidth = 4;
    text.outlineColor = Color::FromHex(0x141b2e);
    // Long captions shrink from size 50 down to 30 at the least to fit the bubble.
    text.autoSize = true;
    text.minFontSize = 30;
    text.raycastTarget = false;
    hint.caption = &bubble;

    // Built inactive, so that no hint dims the screen before its step is shown.
    root.SetActive(false);
    return root;
}

// ---- the run tutorial ----

void AddRunHints(GameObject& canvasRoot, TutorialManager& manager) {
    // By step number; the armory steps are shown by the menu tutorial, so they have none here.
    manager.tutorialSteps.emplace_back(
        &BuildHint(canvasRoot, {Named(TutorialStepsEnum::PlaceRoom),
                                "Swipe the card left or right to pick a side!", OfferedCard, false}));
    // The empty entry keeps the list aligned with the step numbers. Without it PlaceBuff would
    // move from index 2 to 1, and each later step would show its neighbour's hint.
    manager.tutorialSteps.emplace_back();  // PlaceCharacter shows nothing
    // This hint and the ones after it only explain something, so they block the cut-out as well: a
    // touch on the bar, the heroes or the speed button is caught by the overlay.
    manager.tutorialSteps.emplace_back(&BuildHint(
        canvasRoot,
        {Named(TutorialStepsEnum::PlaceBuff),
         "Defeat enemies to fill this bar: every level brings a new card!", ExperienceBar, true, true}));
    manager.tutorialSteps.emplace_back(&BuildHint(
        canvasRoot,
        {Named(TutorialStepsEnum::PlaceDefeat),
         "Keep your heroes alive: pick cards that heal and strengthen them!", Heroes, true, true}));
    manager.tutorialSteps.emplace_back(
        &BuildHint(canvasRoot, {Named(TutorialStepsEnum::Place3XCharacter),
                                "Clear every wave on this bar to win the run!", WaveBar, true, true}));
    manager.tutorialSteps.emplace_back(
        &BuildHint(canvasRoot, {Named(TutorialStepsEnum::PlaceAbilities), "Tap here to speed the battle up!",
                                SpeedButton, true, true}));
}

// ---- the menu tutorial ----

void AddMenuHints(GameObject& canvasRoot, TutorialUI& menu) {
    struct MenuHint {
        TutorialStep step;
        HintPlan plan;
    };
    // Each entry carries its step, which is copied into the step data, so these hints are not tied
    // to the step numbers by their position. The 50 on UnlockWeapon widens the cut-out by 25 on
    // each side.
    const MenuHint hints[] = {
        {TutorialStep::OpenTalentCards,
         {Named(TutorialStep::OpenTalentCards), "Tap Skills to get your first talent card!",
          BarButton(BottomBarButtons::Skills)}},
        {TutorialStep::BuyTalentCards,
         {Named(TutorialStep::BuyTalentCards), "Draw a talent card: it makes every run stronger!",
          TalentDrawButton}},
        {TutorialStep::OpenArmory,
         {Named(TutorialStep::OpenArmory), "Tap the Armory to get a new hero!",
          BarButton(BottomBarButtons::ArmoryMenu)}},
        {TutorialStep::UnlockWeapon,
         {Named(TutorialStep::UnlockWeapon), "Draw your next hero!", HeroDrawButton, true, false, 50}},
        {TutorialStep::ClickHero,
         {Named(TutorialStep::ClickHero), "Tap a hero of your team!", SecondTeamPortrait}},
        {TutorialStep::ClickEquip,
         {Named(TutorialStep::ClickEquip), "Upgrade it to make it stronger!", TappedPortraitUpgrade}},
    };
    for (const MenuHint& hint : hints) {
        TutorialStepData data;
        data.tutorialStep = hint.step;
        GameObject& overlay = BuildHint(canvasRoot, hint.plan);
        data.overlay = &overlay;
        // Null when the animation resource could not be loaded, since the overlay then has no
        // Animator.
        data.animation = overlay.GetComponent<engine::Animator>();
        // The names must match the clips in the TutorialHint controller.
        data.showClipName = "Show";
        data.hideClipName = "Hide";
        menu.tutorialSteps.push_back(std::move(data));
    }
}

void AddTutorial(MainSceneRefs& refs) {
    engine::Scene& scene = refs.scene;
    // In the overlay pass, over everything else there: a hint dims the offer's card front too.
    ui::Canvas& canvas = ui::CreateCanvas(scene, "TutorialCanvas", draw_order::kTutorialHints);
    canvas.SetSortingLayerName("MoreUI");

    // The managers sit on objects of their own, outside the canvas, and reach the overlays through
    // their step lists. Each must exist before its hints are built, because the builders append to
    // its list.
    GameObject& managerObject = scene.CreateObject("TutorialManager");
    auto& manager = managerObject.AddComponent<TutorialManager>();
    managerObject.AddComponent<TutorialRunCues>();
    AddRunHints(canvas.gameObject(), manager);

    auto& menu = scene.CreateObject("TutorialUI").AddComponent<TutorialUI>();
    AddMenuHints(canvas.gameObject(), menu);
}

// Looked up on each call and not kept, because the seams object outlives any one scene and its
// manager.
TutorialManager* Manager() {
    return TutorialManager::Existing();
}

// The run's questions to the tutorial of the scene; without one, no step is reached.
class TutorialSeams final : public RunTutorial {
public:
    void NextStep() override {
        if (TutorialManager* tutorial = Manager()) tutorial->NextStep();
    }
    bool AtStep(TutorialStepsEnum step) const override {
        const TutorialManager* tutorial = Manager();
        return tutorial && tutorial->GetStep() == step;
    }
    void StepCompleted(TutorialStepsEnum step) override {
        if (TutorialManager* tutorial = Manager()) tutorial->OnStepCompleted(step);
    }
};

}  // namespace

void RegisterTutorialContent(engine::Runtime& /*runtime*/) {
    AddMainScenePart("Tutorial", AddTutorial);
    // Static because GameManager keeps a plain pointer to it after this function returns.
    static TutorialSeams tutorialSeams;
    // Replaces whatever was set before, whereas the tower's registration keeps an existing seam.
    GameManager::seams.tutorial = &tutorialSeams;

    // The hooks are filled by position: bar shown, bar hidden, screen opened from a button. They
    // forward to static TutorialUI functions, so no instance is needed at registration.
    BottomBarUI::tutorial = {[] { TutorialUI::BottomBarShown(); }, [] { TutorialUI::BottomBarHidden(); },
                             [](BottomBarButtons b) { TutorialUI::OpenedFromBar(b); }};
    // In order: a step reached in the armory, hide all hints, armory part finished.
    ArmoryMenuUI::tutorial = {[](ArmoryTutorialStep step) { TutorialUI::ArmoryStep(step); },
                              [] { TutorialUI::HideAllTutorials(false); },
                              [] { TutorialUI::ArmoryFinished(); }};
    TalentCardsUI::tutorial = {[] { TutorialUI::TalentDrawPressed(); }};
}

}  // namespace game
