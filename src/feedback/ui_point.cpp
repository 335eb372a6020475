#include "feedback/ui_point.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace game {

engine::Vec3 UiObjectToWorld(const engine::GameObject& uiObject, const engine::Camera* camera) {
    engine::Vec2 canvasPoint = uiObject.transform().position().xy();
    if (const auto* rect = uiObject.GetComponent<engine::ui::RectTransform>())
        canvasPoint = rect->GetWorldRect().center();
    // Canvas space has y up from the bottom; screen pixels have y down from the top.
    const engine::Vec2 screen{canvasPoint.x, static_cast<float>(engine::kCanvasHeight) - canvasPoint.y};
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return {0, 0, 0};
    engine::Vec3 world = camera->ScreenToWorld(screen, 0);
    world.z = 0;
    return world;
}

}  // namespace game
