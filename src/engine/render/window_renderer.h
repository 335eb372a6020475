#pragma once
// The frame renderer of the game window: a resizable, high-DPI aware portrait window with an
// accelerated, vsynced SDL renderer where the system offers one (software otherwise). Each frame
// is drawn into the canvas-sized target and shown letterboxed in the window.
#include <memory>
#include <string>

#include "engine/render/frame_renderer.h"
#include "engine/render/viewport.h"

namespace engine {

struct WindowOptions {
    std::string title = "Garrivon";
    int width = 540, height = 960;  // window coordinates
    bool fullscreen = false;
    bool vsync = true;
    std::string assetDir = GARRIVON_DEFAULT_ASSET_DIR;
};

class WindowRenderer final : public SdlFrameRenderer {
public:
    // Null, with an error line, when no window can be opened.
    static std::unique_ptr<WindowRenderer> Create(const WindowOptions& options = {});

    // Where the canvas sits in the window now (recomputed from the window's current size).
    Viewport viewport() const;
    // Switches between filling the display and the window. Full screen is a borderless window the
    // size of the display rather than a mode change: a server without a window manager ignores
    // mode requests but honours sizes, and the picture must follow the real size either way.
    // Back in the window, the size and place from before are restored.
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // True when presentation waits for the display's refresh, so the loop need not pace itself.
    bool vsync() const { return vsync_; }

private:
    WindowRenderer(SDL_Window* window, SDL_Renderer* renderer, bool vsync, bool fullscreen, SDL_Rect windowed,
                   std::string assetDir);
    void Present() override;

    bool vsync_;
    bool fullscreen_;
    SDL_Rect windowed_;  // size and place to return to from full screen
};

}  // namespace engine
