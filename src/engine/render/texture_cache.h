#pragma once
// Textures on the frame renderer's SDL_Renderer, and the cache that loads sprites by name.
//
// Only a frame renderer creates a TextureCache, so a headless runtime never loads an image.
// Sprites are found in the asset folder (Shipped().assetDir unless another is given):
// "<name>" is looked up as icons/<name>.svg, icons/<name>.png, <name>.svg, then <name>.png; a name
// with an extension is taken as a path under the asset folder. SVG files are rasterised at the
// size they are drawn at (rounded up to a size bucket), so they stay crisp at any window size;
// PNG files load at their own size. A sprite that cannot be found or read logs one warning and
// is drawn as a magenta square, never a crash.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/resources/shipped_paths.h"

namespace engine {

// One SDL texture (and, for sprites, its white silhouette for the hit flash). Not copyable.
// Owned either by the TextureCache (sprites) or by whoever asked TextureCache::CreateTexture
// (rendered text). A texture that outlives its renderer becomes invalid and is skipped when
// drawn; destroying it then is safe.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* sdl() const { return valid() ? texture_ : nullptr; }
    // Same alpha, every colour white: drawn over the sprite with alpha = flash amount. May be null.
    SDL_Texture* silhouette() const { return valid() ? silhouette_ : nullptr; }
    int width() const { return width_; }    // pixels
    int height() const { return height_; }  // pixels
    // The coverage-weighted mean colour of the pixels (alpha: the mean coverage); tints a glow.
    Color averageColor() const { return average_; }
    // True for the magenta stand-in of a missing sprite.
    bool fallback() const { return fallback_; }
    // False once the renderer that made it is gone.
    bool valid() const { return life_ && *life_; }

private:
    friend class TextureCache;
    Texture() = default;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* silhouette_ = nullptr;
    int width_ = 0, height_ = 0;
    Color average_ = Color::White();
    bool fallback_ = false;
    std::shared_ptr<bool> life_;  // the owning renderer's liveness
};

class TextureCache {
public:
    // renderer must outlive the cache (the frame renderer owns both and destroys the cache first).
    explicit TextureCache(SDL_Renderer* renderer, std::string assetDir = Shipped().assetDir);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cache of the frame renderer that exists now, or null (headless, or before a renderer).
    static TextureCache* Active();

    // The named sprite rasterised so its longer side has at least pixelSize pixels (rounded up to
    // SizeBucket). The reference stays valid as long as the cache. Never fails: unknown names
    // give the fallback texture (with one warning per name).
    const Texture& Sprite(std::string_view name, int pixelSize);
    // Whether a file for the name exists, without loading or logging.
    bool Exists(std::string_view name) const;

    // A white disc whose alpha falls off smoothly to the rim: the default particle and glow.
    const Texture& SoftCircle();
    // The magenta square drawn for missing sprites.
    const Texture& Fallback();
    // A small opaque white texture: untextured quads are drawn with it so that every quad takes the
    // same path through SDL (its software renderer ignores the blend mode of untextured rectangles).
    const Texture& White();

    // A texture from a surface (rendered text, generated art). The surface stays the caller's.
    // withSilhouette also builds the white copy used for the flash. Null (with an error line) when
    // the surface is null or SDL refuses it.
    std::unique_ptr<Texture> CreateTexture(SDL_Surface* surface, bool withSilhouette = false);

    SDL_Renderer* renderer() const { return renderer_; }
    const std::string& assetDir() const { return assetDir_; }
    // Differs for every cache made in this process, so holders of cached pointers can tell a
    // replaced renderer apart.
    std::uint64_t id() const { return id_; }
    // Raster sizes used for SVG sprites: 16, 24, 32, 48, 64, ... up to 2048 (pixels).
    static int SizeBucket(int pixelSize);
    std::size_t loadedCount() const { return sprites_.size(); }

private:
    std::string Resolve(std::string_view name) const;
    std::unique_ptr<Texture> Load(const std::string& path, int bucket, bool& isSvg);
    std::unique_ptr<Texture> Make(SDL_Surface* surface, bool withSilhouette, bool fallback);

    SDL_Renderer* renderer_;
    std::string assetDir_;
    std::uint64_t id_;
    std::shared_ptr<bool> life_;
    // name -> bucket -> texture; PNG and missing sprites use bucket 0 only.
    std::map<std::string, std::map<int, std::unique_ptr<Texture>>, std::less<>> sprites_;
    std::set<std::string, std::less<>> fixedSize_;  // names whose file does not rasterise by size
    std::unique_ptr<Texture> softCircle_, fallback_, white_;
};

}  // namespace engine
