/*
 * Opens the game window with its SDL renderer and shows the finished canvas in it. Create builds
 * the parts in order, undoing the earlier ones if a later one fails, and hands them to the base
 * class through the private constructor. ToggleFullscreen changes only the window; Present asks
 * viewport() for the box each time, so a new size is picked up without any notification.
 */
#include "engine/render/window_renderer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

std::unique_ptr<WindowRenderer> WindowRenderer::Create(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Could not start video: {}", SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!window) {
        Log::Error("Could not open the window: {}", SDL_GetError());
        // Each successful SDL_InitSubSystem needs its own quit, so the failure paths before the
        // object exists must balance the one above.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 135, 240);
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, rendererFlags);
    if (!renderer) {
        Log::Warning("No accelerated renderer ({}); drawing in software", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer) {
        Log::Error("Could not create a renderer: {}", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // Read back from the renderer rather than copied from the options: vsync may not be granted,
    // and the software fallback does not ask for it. The caller's frame pacing depends on the real
    // answer.
    bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::Info("Renderer: {}{}", info.name ? info.name : "?", vsync ? " with vsync" : "");
    SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(options.width, 1),
                      std::max(options.height, 1)};
    // A window opened full screen has no windowed place yet, so it keeps the centred position and
    // the requested size for its first switch back.
    if (!options.fullscreen) SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    std::unique_ptr<WindowRenderer> r(
        new WindowRenderer(window, renderer, vsync, options.fullscreen, windowed, options.assetDir));
    if (!r->ready()) return nullptr;
    return r;
}

WindowRenderer::WindowRenderer(SDL_Window* window, SDL_Renderer* renderer, bool vsync, bool fullscreen,
                               SDL_Rect windowed, std::string assetDir)
    : SdlFrameRenderer(window, renderer, true, std::move(assetDir)),
      vsync_(vsync),
      fullscreen_(fullscreen),
      windowed_(windowed) {}

Viewport WindowRenderer::viewport() const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window(), &ww, &wh);
    // Without an output size, window units are taken as pixels, which makes that conversion one to
    // one.
    if (SDL_GetRendererOutputSize(sdlRenderer(), &ow, &oh) != 0) {
        ow = ww;
        oh = wh;
    }
    return Viewport(ww, wh, ow, oh);
}

void WindowRenderer::ToggleFullscreen() {
    SDL_Window* w = window();
    if (!fullscreen_) {
        SDL_Rect bounds{};
        const int display = SDL_GetWindowDisplayIndex(w);
        // All checks come before the first change, so a failure leaves the window and fullscreen_
        // as they were.
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
            Log::Warning("Could not switch to full screen: {}", SDL_GetError());
            return;
        }
        // Must be saved before the border, position and size change below, or the switch back
        // would restore the full-screen bounds.
        SDL_GetWindowPosition(w, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(w, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, bounds.x, bounds.y);
        SDL_SetWindowSize(w, bounds.w, bounds.h);
        SDL_RaiseWindow(w);
        fullscreen_ = true;
        return;
    }
    // A window opened in a full-screen mode leaves that mode first.
    if ((SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0) SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowSize(w, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(w, windowed_.x, windowed_.y);
    fullscreen_ = false;
}

void WindowRenderer::Present() {
    SDL_Renderer* r = sdlRenderer();
    // The canvas texture cannot be copied while it is itself the render target, so drawing returns
    // to the window first.
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    // Clears the whole window, so the letterbox bars are black and hold nothing from earlier
    // frames.
    SDL_RenderClear(r);
    const PixelRect box = viewport().letterbox();
    SDL_Rect dst{box.x, box.y, box.w, box.h};
    SDL_RenderCopy(r, target(), nullptr, &dst);
    SDL_RenderPresent(r);
}

}  // namespace engine
