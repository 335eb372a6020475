#include "engine/resources/resources.h"
namespace engine {
Resources::Resources(std::string) {}
}  // namespace engine
