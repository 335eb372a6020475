/*
 * Connects the game's content to the engine and starts a scene. RegisterContent passes the runtime
 * or its catalog to each module and installs the menu's badge queries; StartScene then looks a
 * scene up by name in that same catalog. Scenes that registration adds can therefore be started
 * only after it has run.
 */
#include "game/game.h"

#include "camera/camera_controller.h"
#include "cards/card_select_content.h"
#include "cards/swipe_offer_content.h"
#include "devtools/dev_tools_content.h"
#include "engine/core/log.h"
#include "engine/runtime.h"
#include "feedback/sound_manager.h"
#include "game/main_scene.h"
#include "menu/bottom_bar_ui.h"
#include "menu/menu_content.h"
#include "meta/meta_content.h"
#include "meta/talent_cards.h"
#include "run/text_overlay_manager.h"
#include "screens/armory/armory_content.h"
#include "screens/armory/armory_menu_ui.h"
#include "screens/hud_content.h"
#include "screens/popup_content.h"
#include "screens/talent_cards_ui.h"
#include "tower/chain_content.h"
#include "tower/room_templates.h"
#include "tutorial/tutorial_content.h"
#include "units/enemy_templates.h"
#include "units/hero_templates.h"
#include "units/projectile_templates.h"
#include "units/summon_templates.h"

namespace game {

// The badge queries are stored as functions, not as results, so each badge reflects the state at
// the time it is asked for. They capture nothing and so hold no reference to the runtime.
void RegisterContent(engine::Runtime& runtime) {
    RegisterSoundContent(runtime.catalog());
    RegisterMainSceneContent(runtime.catalog());
    RegisterFloatingTextContent(runtime.catalog());
    RegisterHeroTemplates(runtime.catalog());
    RegisterEnemyContent(runtime.catalog());
    RegisterProjectileTemplates(runtime.catalog());
    RegisterSummonTemplates(runtime.catalog());
    RegisterMetaContent(runtime);
    RegisterTowerContent(runtime.catalog());
    RegisterChainContent(runtime.catalog());
    RegisterCameraContent();
    RegisterSwipeOfferContent(runtime);
    RegisterCardSelectContent(runtime);
    RegisterHudContent(runtime);
    RegisterPopupContent(runtime);
    RegisterMenuContent(runtime);
    RegisterArmoryContent(runtime);
    // The armory button's badge: the next hero draw is affordable.
    BottomBarUI::SetBadgeQuery(BottomBarButtons::ArmoryMenu, [] { return ArmoryMenuUI::ShowNotification(); });
    RegisterTutorialContent(runtime);
    RegisterTalentCardsContent(runtime);
    // The skills button's badge: a talent card draw is available and affordable.
    BottomBarUI::SetBadgeQuery(BottomBarButtons::Skills, [] { return CanUpgradeTalents(); });
    RegisterDevTools(runtime);
}

void StartScene(engine::Runtime& runtime, const std::string& sceneName) {
    std::string name = sceneName;
    // An empty name means the main scene.
    if (name.empty()) name = kMainSceneName;
    // An unknown name is logged and the function returns before Load, so the current scene is left
    // as it was. The caller gets no result to check.
    if (!runtime.catalog().FindScene(name)) {
        engine::Log::Error("No scene named \"{}\" to start", name);
        return;
    }
    runtime.scene().Load(name);
}

}  // namespace game
