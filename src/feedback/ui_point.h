#pragma once
// Where a UI object shows in the battle's world, for effects that fly from the battlefield to the
// HUD (coins to the coin counter).
#include "engine/core/math.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

// The world point (z 0) under a UI object's centre as `camera` (the main camera when null) sees it
// now; an object without a RectTransform gives the point under its transform's position. The
// origin when there is no such camera.
engine::Vec3 UiObjectToWorld(const engine::GameObject& uiObject, const engine::Camera* camera = nullptr);

}  // namespace game
