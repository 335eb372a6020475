#pragma once
// A runtime drawing offscreen into the canvas-sized target, with a private asset folder: the
// built icons (linked in) plus test art written per test. Skips when video cannot start.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/shipped_paths.h"
#include "support/runtime_fixture.h"

namespace render_testing {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

inline Rgba PixelAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;  // RGBA32
    return {p[0], p[1], p[2], p[3]};
}

// Within tolerance on each channel (scaling and blending round by a step or two).
inline bool Near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class RenderTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("garrivon-render-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(dir_);
        std::error_code ec;
        fs::create_directory_symlink(fs::path(engine::Shipped().assetDir) / "icons", dir_ / "icons", ec);
        WriteHalves();
        WriteTile();
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto r = engine::OffscreenRenderer::Create(dir_.string());
        if (!r) GTEST_SKIP() << "video cannot start here";
        renderer_ = r.get();
        renderer_->SetDrawOnlyWhenAsked(true);
        rt().SetRenderer(std::move(r));
    }
    void TearDown() override {
        if (renderer_) rt().SetRenderer(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    engine::OffscreenRenderer& renderer() { return *renderer_; }
    const std::filesystem::path& dir() const { return dir_; }

    // The usual battle camera: centred on the origin, 5 units above and below.
    engine::Camera& MakeCamera(engine::Color background = engine::Color::Black(), float size = 5) {
        engine::GameObject& o = scene().CreateObject("Main Camera");
        o.tag = "MainCamera";
        auto& cam = o.AddComponent<engine::Camera>();
        cam.orthographicSize = size;
        cam.backgroundColor = background;
        return cam;
    }

    // A sprite on the Game layer, e.g. a tinted "tile.png" card face.
    engine::SpriteRenderer& Sprite(const std::string& name, engine::Vec3 at, engine::Vec2 size, int order,
                                   engine::Color tint = engine::Color::White()) {
        engine::GameObject& o = scene().CreateObject(name);
        o.transform().localPosition = at;
        auto& s = o.AddComponent<engine::SpriteRenderer>(name, size);
        s.sortingLayer = engine::SortingLayer::Game;
        s.sortingOrder = order;
        s.SetColor(tint);
        return s;
    }

    // Saves the last frame as `file` in the folder the environment variable `folderVariable`
    // names, if it is set, so that a picture can be kept for a look.
    void KeepIfAsked(const char* folderVariable, const std::string& file) {
        if (const char* out = std::getenv(folderVariable)) renderer_->SavePng(std::string(out) + "/" + file);
    }

    // Steps one frame and draws it. Plain steps are not drawn: the frames nobody looks at would
    // cost most of a render test's time.
    void DrawnStep() {
        renderer_->DrawNextFrame();
        Step();
    }
    // A drawn step, read back.
    engine::SurfacePtr Frame() {
        DrawnStep();
        auto s = renderer_->ReadTarget();
        EXPECT_NE(s, nullptr);
        return s;
    }

private:
    // "halves.png": 16 x 16, left half red, right half blue; a picture whose flips show.
    void WriteHalves() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = x < 8 ? 255 : 0;
                p[1] = 0;
                p[2] = x < 8 ? 0 : 255;
                p[3] = 255;
            }
        IMG_SavePNG(s, (dir_ / "halves.png").string().c_str());
        SDL_FreeSurface(s);
    }

    // "tile.png": 8 x 8 plain white, for faces tinted by their sprite's colour.
    void WriteTile() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        IMG_SavePNG(s, (dir_ / "tile.png").string().c_str());
        SDL_FreeSurface(s);
    }

    std::filesystem::path dir_;
    engine::OffscreenRenderer* renderer_ = nullptr;
};

}  // namespace render_testing
