/*
 * Generates white rounded rectangles whose alpha holds the shape, and keeps the uploaded textures
 * in a map keyed by cache id and radius. RoundedRectTexture looks there first and on a miss builds
 * the pixels with MakeRoundedRectSurface, uploads them and frees the surface. It uses the radius
 * as given, so RoundedRadiusBucket has to be applied beforehand to keep the number of entries
 * small.
 */
#include "engine/ui/ui_textures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/texture_cache.h"

namespace engine::ui {

// Picks the first listed size that is not below the wanted radius: 13 gives 16, 0 gives 4, and 200
// falls through to 128.
int RoundedRadiusBucket(float radiusPixels) {
    static constexpr int kSizes[] = {4, 8, 12, 16, 24, 32, 48, 64, 96, 128};
    for (int s : kSizes)
        if (radiusPixels <= static_cast<float>(s)) return s;
    return kSizes[std::size(kSizes) - 1];
}

SDL_Surface* MakeRoundedRectSurface(int radius) {
    radius = std::max(1, radius);
    // Two corners plus two pixels between them, the part a nine-slice stretches.
    const int size = radius * 2 + 2;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("Could not create a rounded-rectangle surface: {}", SDL_GetError());
        return nullptr;
    }
    SDL_LockSurface(s);
    const float r = static_cast<float>(radius);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded shape, measured from the pixel centre.
            float px = x + 0.5f, py = y + 0.5f;
            // The nearest point of the inner square from r to size - r; beside a straight edge
            // only one axis differs. With radius 4, pixel (1, 1) has its centre at 1.5, so d is
            // about 3.54, coverage 0.96 and alpha 246.
            float cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
            float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
            float coverage = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            Uint8* p = row + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<Uint8>(std::lround(coverage * 255.0f));
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

const Texture* RoundedRectTexture(TextureCache& cache, int radius) {
    static std::map<std::pair<std::uint64_t, int>, std::unique_ptr<Texture>> generated;
    auto key = std::make_pair(cache.id(), radius);
    auto it = generated.find(key);
    if (it != generated.end()) return it->second.get();
    // Textures of a renderer that is gone are dead weight.
    std::erase_if(generated, [&](const auto& e) { return e.first.first != cache.id(); });
    SDL_Surface* s = MakeRoundedRectSurface(radius);
    std::unique_ptr<Texture> t = s ? cache.CreateTexture(s) : nullptr;
    if (s) SDL_FreeSurface(s);
    // Read before the move empties t. The map remains the owner, and a miss for a cache with
    // another id destroys the texture.
    const Texture* raw = t.get();
    generated[key] = std::move(t);
    return raw;
}

}  // namespace engine::ui
