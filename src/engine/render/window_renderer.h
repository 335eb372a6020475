#pragma once
// The frame renderer of the game window: a resizable, high-DPI aware portrait window with an
// accelerated, vsynced SDL renderer where the system offers one (software otherwise). Each frame
// is drawn into the canvas-sized target and shown letterboxed in the window.
#include <memory>
#include <string>

#include "engine/render/frame_renderer.h"
#include "engine/render/viewport.h"
#include "engine/resources/shipped_paths.h"

namespace engine {

struct WindowOptions {
    std::string title = "Garrivon";
    int width = 540, height = 960;  // window coordinates
    bool fullscreen = false;
    bool vsync = true;
    std::string assetDir = Shipped().assetDir;
};

class WindowRenderer final : public SdlFrameRenderer {
public:
    // Null, with an error line, when no window can be opened.
    static std::unique_ptr<WindowRenderer> Create(const WindowOptions& options = {});

    // Where the canvas sits in the window now (recomputed from the window's current size).
    Viewport viewport() const;
    // Switches between desktop fullscreen and the window.
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // True when presentation waits for the display's refresh, so the loop need not pace itself.
    bool vsync() const { return vsync_; }

private:
    WindowRenderer(SDL_Window* window, SDL_Renderer* renderer, bool vsync, bool fullscreen,
                   std::string assetDir);
    void Present() override;

    bool vsync_;
    bool fullscreen_;
};

}  // namespace engine
