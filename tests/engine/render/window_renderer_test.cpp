// The game window going full screen and back (on SDL's offscreen video driver): the picture is
// laid out for the size the window really has in each state, and the window gets its old size back.
#include "engine/render/window_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

// GCC names AddressSanitizer with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define GARRIVON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GARRIVON_ASAN 1
#endif
#endif
#if defined(GARRIVON_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TEST(WindowRendererTest, FullScreenAndBackLayTheCanvasOutForTheRealWindowEachTime) {
#if defined(GARRIVON_ASAN)
    // The offscreen window's renderer loads a driver library that keeps its allocations past
    // unloading; the leak checker would report them against a module it can no longer name.
    __lsan::ScopedDisabler driverAllocations;
#endif
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowOptions options;
    options.vsync = false;
    std::unique_ptr<engine::WindowRenderer> window = engine::WindowRenderer::Create(options);
    if (!window) GTEST_SKIP() << "video cannot start here";
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);

    auto windowSize = [&] {
        int w = 0, h = 0;
        SDL_GetWindowSize(window->window(), &w, &h);
        return std::pair{w, h};
    };
    // The letterbox is where the canvas goes: it must fit inside the window's real size.
    auto fitsWindow = [&] {
        const auto [w, h] = windowSize();
        const engine::PixelRect box = window->viewport().letterbox();
        return box.x >= 0 && box.y >= 0 && box.x + box.w <= w && box.y + box.h <= h &&
               (box.w == w || box.h == h);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window->ToggleFullscreen();
        EXPECT_TRUE(window->fullscreen());
        EXPECT_EQ(windowSize(), (std::pair{display.w, display.h}));
        EXPECT_TRUE(fitsWindow());
        window->ToggleFullscreen();
        EXPECT_FALSE(window->fullscreen());
        EXPECT_EQ(windowSize(), (std::pair{options.width, options.height}));
        EXPECT_TRUE(fitsWindow());
    }
}

}  // namespace
