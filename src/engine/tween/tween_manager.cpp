#include "engine/tween/tween_manager.h"
namespace engine {
void TweenManager::Tick(float, float) {}
}  // namespace engine
