#include "tutorial/tutorial_content.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/text.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "tutorial/tutorial_manager.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;

constexpr int kTutorialCanvasOrder = 20;

// The hint of the first step: the opening offer is up, and the player learns to swipe it.
GameObject& BuildPlaceRoomOverlay(GameObject& canvasRoot) {
    GameObject& overlay = ui::Node(canvasRoot, "PlaceRoom", {0, 0}, {1080, 1920});
    GameObject& bubble = ui::Node(overlay, "Hint", {0, 420}, {900, 190});
    ui::Box(bubble, "Rim", {0, 0}, {900, 190}, Color::FromHex(0x0b1120).WithAlpha(0.9f), 48);
    ui::Box(bubble, "Face", {0, 0}, {884, 174}, Color::FromHex(0x2a3c66), 42);
    auto& text = ui::Node(bubble, "Text", {70, 0}, {700, 150})
                     .AddComponent<ui::Text>("Swipe the card left or right to pick a side!", 50);
    text.outlineWidth = 4;
    text.outlineColor = Color::FromHex(0x141b2e);
    text.autoSize = true;
    text.minFontSize = 30;
    text.raycastTarget = false;
    ui::Image& hand = ui::Icon(bubble, "Hand", "tutorial_swipe_hand", {-350, 0}, 130);
    // The hand sways the way the card goes.
    engine::Runtime::Current()
        .tweens()
        .MoveLocal(hand.gameObject(), hand.gameObject().transform().localPosition + engine::Vec3{40, 0, 0},
                   0.6f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
    overlay.SetActive(false);
    return overlay;
}

void AddTutorial(MainSceneRefs& refs) {
    engine::Scene& scene = refs.scene;
    ui::Canvas& canvas = ui::CreateCanvas(scene, "TutorialCanvas", kTutorialCanvasOrder);
    if (auto* camera = refs.uiCamera.GetComponent<engine::Camera>()) canvas.worldCamera = camera;
    canvas.SetSortingLayerName("MoreUI");

    auto& manager = scene.CreateObject("TutorialManager").AddComponent<TutorialManager>();
    manager.tutorialSteps.emplace_back(&BuildPlaceRoomOverlay(canvas.gameObject()));
}

TutorialManager* Manager() {
    return TutorialManager::Existing();
}

}  // namespace

void RegisterTutorialContent(engine::Runtime& /*runtime*/) {
    AddMainScenePart("Tutorial", AddTutorial);
    RunSeams& seams = GameManager::seams;
    seams.tutorialNextStep = [] {
        if (TutorialManager* tutorial = Manager()) tutorial->NextStep();
    };
    seams.tutorialAtStep = [](TutorialStepsEnum step) {
        const TutorialManager* tutorial = Manager();
        return tutorial && tutorial->GetStep() == step;
    };
    seams.tutorialStepCompleted = [](TutorialStepsEnum step) {
        if (TutorialManager* tutorial = Manager()) tutorial->OnStepCompleted(step);
    };
}

}  // namespace game
