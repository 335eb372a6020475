/*
 * Loads sprite files into SDL textures and keeps them by name and raster size, next to a few
 * generated textures. Sprite looks in its maps first, then goes through Resolve, Load and Make; a
 * failure is stored as well, so later requests get the placeholder without touching the disk. Each
 * texture made here shares the cache's life flag, which tells textures that outlive the cache not
 * to free their handles. Destroy the cache before its renderer, because SDL frees a renderer's
 * textures along with it.
 */
#include "engine/render/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {

namespace {
TextureCache* g_active = nullptr;
// Starts at 1, so the 0 that SpriteRenderer uses for an empty cache id matches no cache.
std::uint64_t g_nextId = 1;

constexpr int kMinBucket = 16;
constexpr int kMaxBucket = 2048;

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using OwnedSurface = std::unique_ptr<SDL_Surface, FreeSurface>;

// Null when SDL cannot allocate; callers test for it.
OwnedSurface NewRgba(int w, int h) {
    return OwnedSurface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
}

// RGBA32 stores the bytes R, G, B, A in memory order on every platform.
void SetPixel(SDL_Surface* s, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Rows are stepped by pitch, which may exceed w * 4. x and y must lie inside the surface.
    auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}
}  // namespace

Texture::~Texture() {
    // Once the owning cache is gone the handles must not be touched, so they are left alone.
    if (!valid()) return;
    if (silhouette_) SDL_DestroyTexture(silhouette_);
    if (texture_) SDL_DestroyTexture(texture_);
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetDir)
    : renderer_(renderer),
      assetDir_(std::move(assetDir)),
      id_(g_nextId++),
      life_(std::make_shared<bool>(true)) {
    // Lacking PNG support is just a warning; the cache is still built.
    if (!(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG)) Log::Warning("PNG support unavailable: {}", IMG_GetError());
    g_active = this;
}

TextureCache::~TextureCache() {
    // Textures must go while life_ is still true: their destructors check it, and would skip
    // freeing their handles if the flag were cleared first.
    sprites_.clear();
    softCircle_.reset();
    fallback_.reset();
    white_.reset();
    // Textures still held elsewhere (rendered text) now read as invalid and free nothing.
    *life_ = false;
    // A newer cache may have taken over as active; destroying an older one must not unset it.
    if (g_active == this) g_active = nullptr;
}

TextureCache* TextureCache::Active() {
    return g_active;
}

// Rounds up to the next step, so 100 gives 128. Sizes of 16 or less, including negative ones, give
// 16, and anything above 2048 gives 2048.
int TextureCache::SizeBucket(int pixelSize) {
    int b = kMinBucket;
    while (b < pixelSize && b < kMaxBucket) {
        bool powerOfTwo = (b & (b - 1)) == 0;
        b = powerOfTwo ? b * 3 / 2 : b * 4 / 3;  // 16, 24, 32, 48, 64, 96, ...
    }
    return std::min(b, kMaxBucket);
}

// The first existing candidate wins, so an SVG beats a PNG of the same name in the same folder,
// and icons/ beats the asset root. An empty result means not found.
std::string TextureCache::Resolve(std::string_view name) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string n(name);
    std::vector<std::string> candidates;
    if (EndsWith(n, ".svg") || EndsWith(n, ".png"))
        candidates = {n};
    else
        candidates = {"icons/" + n + ".svg", "icons/" + n + ".png", n + ".svg", n + ".png"};
    for (const auto& c : candidates) {
        fs::path p = fs::path(assetDir_) / c;
        // The error_code overload reports a failed lookup as false instead of throwing.
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

// Asks the disk on each call and does not consult the loaded sprites.
bool TextureCache::Exists(std::string_view name) const {
    return !name.empty() && !Resolve(name).empty();
}

std::unique_ptr<Texture> TextureCache::Make(SDL_Surface* surface, bool withSilhouette, bool fallback) {
    // Works on a converted copy, so the caller's surface keeps its pixels and ownership, and the
    // silhouette pass may overwrite the copy.
    OwnedSurface rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        Log::Error("Could not convert a surface for a texture: {}", SDL_GetError());
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, rgba.get());
    if (!tex) {
        Log::Error("Could not create a texture: {}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Texture> t(new Texture());
    t->texture_ = tex;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    t->fallback_ = fallback;
    t->life_ = life_;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_LockSurface(rgba.get());
    // Colour is weighted by alpha so transparent pixels do not tint the mean. One opaque red and
    // one fully transparent blue pixel give red 1, blue 0 and alpha 0.5.
    double sum[4] = {0, 0, 0, 0};
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            double a = row[x * 4 + 3];
            for (int k = 0; k < 3; ++k) sum[k] += row[x * 4 + k] * a;
            sum[3] += a;
        }
    }
    SDL_UnlockSurface(rgba.get());
    // A fully transparent picture would divide by zero, so it keeps the default average.
    if (sum[3] > 0) {
        double pixels = static_cast<double>(rgba->w) * rgba->h;
        t->average_ = {
            static_cast<float>(sum[0] / sum[3] / 255.0), static_cast<float>(sum[1] / sum[3] / 255.0),
            static_cast<float>(sum[2] / sum[3] / 255.0), static_cast<float>(sum[3] / pixels / 255.0)};
    }
    // Must follow the averaging, since it whitens the same pixels. The main texture has its own
    // copy by now.
    if (withSilhouette) {
        // Same coverage, all white: the flash is this drawn over the sprite.
        SDL_LockSurface(rgba.get());
        for (int y = 0; y < rgba->h; ++y) {
            auto* row = static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
        }
        SDL_UnlockSurface(rgba.get());
        t->silhouette_ = SDL_CreateTextureFromSurface(renderer_, rgba.get());
        // A failed silhouette does not fail the texture; the pointer stays null.
        if (t->silhouette_) {
            SDL_SetTextureBlendMode(t->silhouette_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t->silhouette_, SDL_ScaleModeLinear);
        }
    }
    return t;
}

std::unique_ptr<Texture> TextureCache::CreateTexture(SDL_Surface* surface, bool withSilhouette) {
    if (!surface) {
        Log::Error("CreateTexture was given no surface");
        return nullptr;
    }
    return Make(surface, withSilhouette, false);
}

// bucket matters for SVG alone; other images load at their own size. isSvg is set before anything
// can fail.
std::unique_ptr<Texture> TextureCache::Load(const std::string& path, int bucket, bool& isSvg) {
    isSvg = EndsWith(path, ".svg");
    OwnedSurface surface;
    if (isSvg) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return nullptr;
        // Read into memory as a whole because the text is edited before it is parsed.
        std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (svg.find("<svg") == std::string::npos) return nullptr;  // the SVG reader leaks on such input
        // One-colour glyphs paint with currentColor; white lets the sprite colour tint them.
        for (std::size_t at = svg.find("currentColor"); at != std::string::npos;
             at = svg.find("currentColor", at))
            svg.replace(at, 12, "#ffffff");
        // The stream reads straight from svg without copying, so the string must stay alive and
        // unchanged until the stream is closed.
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        if (!rw) return nullptr;
        // Both sizes given: the picture is fitted inside bucket x bucket, keeping its aspect.
        surface.reset(IMG_LoadSizedSVG_RW(rw, bucket, bucket));
        SDL_RWclose(rw);
    } else {
        surface.reset(IMG_Load(path.c_str()));
    }
    if (!surface) return nullptr;
    return Make(surface.get(), true, false);
}

const Texture& TextureCache::Sprite(std::string_view name, int pixelSize) {
    auto entry = sprites_.find(name);
    if (entry == sprites_.end())
        entry = sprites_.emplace(std::string(name), std::map<int, std::unique_ptr<Texture>>{}).first;
    auto& buckets = entry->second;
    // Names in fixedSize_ use the single slot 0, which cannot clash with a real bucket because
    // those start at 16.
    bool fixed = fixedSize_.count(name) > 0;
    int bucket = fixed ? 0 : SizeBucket(pixelSize);
    // A null entry is a remembered failure: it returns the placeholder with no new file search or
    // warning.
    if (auto it = buckets.find(bucket); it != buckets.end()) return it->second ? *it->second : Fallback();

    std::string path = name.empty() ? std::string() : Resolve(name);
    if (path.empty()) {
        Log::Warning("Sprite \"{}\" not found under {}; drawing a placeholder", name, assetDir_);
        // Marking the name as fixed sends requests of any size to slot 0, where the null is
        // stored.
        fixedSize_.emplace(name);
        buckets.clear();
        buckets[0] = nullptr;
        return Fallback();
    }
    bool isSvg = false;
    auto tex = Load(path, bucket, isSvg);
    if (!tex) {
        Log::Warning("Sprite \"{}\" could not be read from {}: {}; drawing a placeholder", name, path,
                     IMG_GetError());
        fixedSize_.emplace(name);
        buckets.clear();
        buckets[0] = nullptr;
        return Fallback();
    }
    // A bitmap has one resolution, so one texture serves every requested size.
    if (!isSvg) {
        fixedSize_.emplace(name);
        bucket = 0;
    }
    auto& slot = buckets[bucket];
    slot = std::move(tex);
    return *slot;
}

const Texture& TextureCache::SoftCircle() {
    // Built on first use. If that fails the pointer stays null, so the next call tries again.
    if (!softCircle_) {
        constexpr int kSize = 64;
        OwnedSurface s = NewRgba(kSize, kSize);
        if (s) {
            float r = kSize * 0.5f;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    // Samples pixel centres, with distance 0 at the middle and 1 at the rim.
                    // Halfway out alpha is 0.5, three quarters out about 0.16, and the corners
                    // clamp to 0.
                    float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
                    float a = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                    a = a * a * (3 - 2 * a);  // smooth towards the rim
                    SetPixel(s.get(), x, y, 255, 255, 255, static_cast<std::uint8_t>(RoundToInt(a * 255)));
                }
            }
            softCircle_ = Make(s.get(), false, false);
        }
        if (!softCircle_) return Fallback();
    }
    return *softCircle_;
}

// The last resort of Sprite and SoftCircle, so it must not call them. It has a silhouette so that
// flashing works on placeholders too.
const Texture& TextureCache::Fallback() {
    if (!fallback_) {
        constexpr int kSize = 16;
        OwnedSurface s = NewRgba(kSize, kSize);
        if (s) {
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) SetPixel(s.get(), x, y, 255, 0, 255, 255);
            fallback_ = Make(s.get(), true, true);
        }
        if (!fallback_) {
            // Not even a 16x16 texture: keep an empty one so callers always get a reference.
            fallback_.reset(new Texture());
            // Set by hand, since this texture did not come from Make.
            fallback_->fallback_ = true;
        }
    }
    return *fallback_;
}

const Texture& TextureCache::White() {
    if (!white_) {
        constexpr int kSize = 4;
        OwnedSurface s = NewRgba(kSize, kSize);
        if (s) {
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) SetPixel(s.get(), x, y, 255, 255, 255, 255);
            white_ = Make(s.get(), false, false);
        }
        // An empty texture, not Fallback, so a failed plain fill does not turn magenta. It is
        // kept, so creation is not retried.
        if (!white_) white_.reset(new Texture());
    }
    return *white_;
}

}  // namespace engine
