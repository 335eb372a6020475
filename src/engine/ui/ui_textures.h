#pragma once
// Textures the UI generates itself instead of loading: rounded rectangles for panels and buttons.
//
// Generated textures are kept per TextureCache (a new renderer starts afresh) for the life of the
// process; their count stays small because radii are rounded to a few sizes.
#include <SDL.h>

namespace engine {
class Texture;
class TextureCache;
}  // namespace engine

namespace engine::ui {

// The radius actually generated for a wanted radius in pixels: one of a few fixed sizes.
int RoundedRadiusBucket(float radiusPixels);

// A white rounded rectangle, (2 * radius + 2) pixels square, alpha anti-aliased at the edge, to be
// drawn nine-sliced with borders of `radius` pixels. Null only when SDL refuses the texture.
const Texture* RoundedRectTexture(TextureCache& cache, int radius);

// The surface behind RoundedRectTexture (RGBA32, caller frees it); pure pixels, usable headless.
SDL_Surface* MakeRoundedRectSurface(int radius);

}  // namespace engine::ui
