#include "engine/input/input.h"
namespace engine {
void Input::BeginFrame() {}
}  // namespace engine
