#pragma once
// The two ways the executable draws: in a game window, or offscreen into a PNG file.
#include <SDL.h>

#include <functional>
#include <string>

#include "engine/render/viewport.h"
#include "engine/render/window_renderer.h"
#include "engine/runtime.h"

namespace app {

// Every SDL event except quit, with the window's current canvas mapping (input handling).
using EventCallback = std::function<void(const SDL_Event& event, const engine::Viewport& viewport)>;

// Opens the game window on the runtime and runs frames until the window is closed: each frame
// polls events (quit flushes the preferences and ends the loop; F11 toggles fullscreen; the rest
// go to onEvent), steps the runtime with the real time elapsed, and, without vsync, waits out the
// rest of the runtime's target frame time. Returns 0 on a normal close, 1 if no window opens.
int RunWindowed(engine::Runtime& runtime, const EventCallback& onEvent = {},
                const engine::WindowOptions& options = {});

// Renders offscreen: steps `frames` frames of 1/60 s (at least one), then writes the last frame to
// `file` as PNG. Returns 0 on success, non-zero (with an error line) when rendering cannot start
// or the file cannot be written.
int RunScreenshot(engine::Runtime& runtime, const std::string& file, int frames);

}  // namespace app
