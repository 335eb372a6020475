/*
 * Builds a banner warning that progress cannot be saved, and does so only when a runtime exists
 * and its preferences store is read-only; otherwise it returns without adding anything.
 */
#include "screens/save_notice.h"

#include "engine/core/game_object.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "engine/ui/canvas_group.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"

namespace game {

namespace art = popup_art;
using engine::Color;

void AddSaveNoticeIfUnsaved(CanvasController& screens) {
    if (!engine::Runtime::Exists() || !engine::Runtime::Current().preferences().readOnly()) return;
    // Beside the element layers and after them, so no screen hides it; the fade still covers it.
    engine::GameObject* popups = screens.popupLayer.Get();
    // Without a popup layer, or with one that has no parent, the notice hangs directly under the
    // screens object.
    engine::GameObject& parent = popups && popups->parent() ? *popups->parent() : screens.gameObject();
    engine::GameObject& notice = art::Node(parent, "SaveNotice", {0, -430}, {860, 104});
    auto& group = notice.AddComponent<engine::ui::CanvasGroup>();
    group.blocksRaycasts = false;
    art::Box(notice, "Shadow", {0, -8}, {860, 104}, Color::Black().WithAlpha(0.3f), 52);
    art::Box(notice, "Rim", {0, 0}, {860, 104}, art::kFrameDark.WithAlpha(0.92f), 52);
    // The body is 16 smaller than the rim both ways, (860 - 844) / 2 = 8, which leaves an even
    // border of 8.
    art::Box(notice, "Body", {0, 0}, {844, 88}, art::kRedDark.WithAlpha(0.92f), 44);
    art::Icon(notice, "Icon", "popup_warning", {-360, 0}, 72);
    auto& text = art::Label(notice, "Text", "Progress cannot be saved", {40, 0}, {700, 80}, 50,
                            Color::FromHex(0xffe9a8));
    text.minFontSize = 30;
}

}  // namespace game
