#include "engine/prefs/preferences.h"
namespace engine {
Preferences::Preferences(std::string) {}
void Preferences::Flush() {}
}  // namespace engine
