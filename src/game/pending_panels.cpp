/*
 * Adds a titled, empty armory panel to the screen canvas. RegisterPendingPanels stores a scene
 * part, which the main scene's build runs later with its references.
 */
#include "game/pending_panels.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/layout_build.h"
#include "run/main_scene_parts.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"
#include "ui/screen_animations.h"

namespace game {

namespace {

namespace art = popup_art;

class EmptyPanel : public UI_Panel {};

void AddEmptyPanel(CanvasController& screens, CanvasPanels id, std::string title) {
    auto& panel = AddScreenElement<EmptyPanel>(screens, id);
    panel.animOpenName = std::string(screen_states::kFadeOpen);
    engine::GameObject& root = panel.gameObject();
    // The backdrop takes raycasts so that taps on the panel do not reach what lies behind it.
    art::Box(root, "Backdrop", {0, 0}, {1120, 1960}, engine::Color::FromHex(0x2b1d47), 0).raycastTarget =
        true;
    art::Ribbon(root, std::move(title), {0, 640}, 700, art::kOrange, art::kOrangeDark);
}

}  // namespace

void AddArmoryPanel(CanvasController& screens) {
    AddEmptyPanel(screens, CanvasPanels::ArmoryMenu, "ARMORY");
}

void RegisterPendingPanels(engine::Runtime& /*runtime*/) {
    // A canvas that already existed has its panel from an earlier build, so adding it again would
    // duplicate the id.
    AddMainScenePart("PendingPanels", [](MainSceneRefs& refs) {
        if (!refs.newScreens) return;
        AddArmoryPanel(refs.screens);
    });
}

}  // namespace game
