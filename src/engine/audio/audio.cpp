#include "engine/audio/audio.h"
namespace engine {
Audio::Audio(bool) {}
}  // namespace engine
