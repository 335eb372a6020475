#include "ui/controller_screens.h"

#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "ui/canvas_controller.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

// The scene's screen controller, or null when the scene has none (an empty controller made on
// demand would only report every screen as missing).
CanvasController* ScreenController() {
    if (CanvasController* c = CanvasController::Existing()) return c;
    if (!engine::Runtime::Exists()) return nullptr;
    if (!engine::Runtime::Current().scene().FindObjectOfType<CanvasController>(true)) return nullptr;
    return CanvasController::Instance();
}

template <class Id>
void NoScreen(std::string_view kind, Id id) {
    engine::Log::Info("{} \"{}\" asked for; no screen controller is in the scene", kind, ToString(id));
}

class Screens final : public RunScreens {
public:
    void OpenPanel(CanvasPanels id) override {
        if (ScreenController())
            CanvasController::Open(id);
        else
            NoScreen("Panel", id);
    }
    void OpenOverlay(CanvasOverlays id) override {
        if (!ScreenController()) {
            NoScreen("Overlay", id);
            return;
        }
        // A run's end opens the menu's overlay before the reload, and the new scene's start-up
        // asks for it again: once shown is enough.
        if (!CanvasController::IsShown(id)) CanvasController::Open(id);
    }
    void OpenPopup(CanvasPopups id, std::function<void()> onClosed) override {
        if (ScreenController())
            CanvasController::Open(id, std::move(onClosed));
        else
            NoScreen("Popup", id);
    }
    void ClosePopup(CanvasPopups id) override {
        if (ScreenController()) CanvasController::ClosePopup(id);
    }
    void SetupCanvas(engine::Camera& uiCamera) override {
        CanvasController* controller = ScreenController();
        if (!controller) return;
        engine::ui::Canvas* canvas = controller->canvas.Get();
        if (!canvas) canvas = controller->GetComponent<engine::ui::Canvas>();
        if (!canvas) return;
        canvas->worldCamera = &uiCamera;
        canvas->SetSortingLayerName("UI");
        canvas->sortingOrder = draw_order::kScreens;
    }
};

}  // namespace

RunScreens& ControllerScreens() {
    static Screens screens;
    return screens;
}

}  // namespace game
