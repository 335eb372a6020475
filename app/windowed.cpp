/*
 * Drives the runtime's frames in two ways: paced by the real clock in a window, or in fixed steps
 * towards one saved picture. Both hand their renderer to the runtime and keep a raw pointer,
 * usable only until SetRenderer(nullptr) at the end.
 */
#include "windowed.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/render/frame_renderer.h"

namespace app {

int RunWindowed(engine::Runtime& runtime, const EventCallback& onEvent,
                const engine::WindowOptions& options) {
    auto owned = engine::WindowRenderer::Create(options);
    if (!owned) return 1;
    engine::WindowRenderer* window = owned.get();  // the runtime owns it from here on
    runtime.SetRenderer(std::move(owned));

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                running = false;
                // Leaves only the polling loop; the test after it ends the outer loop before
                // another step is run. Events queued behind the quit are not handled.
                break;
            }
            // Ignoring key repeats keeps a held F11 from flipping the mode again and again. The
            // key press still goes on to onEvent.
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat)
                window->ToggleFullscreen();
            if (onEvent) onEvent(event, window->viewport());
        }
        if (!running) break;

        Uint64 now = SDL_GetPerformanceCounter();
        double delta = static_cast<double>(now - last) / static_cast<double>(frequency);
        // Set before the step, so the next delta covers this step and any delay after it.
        last = now;
        runtime.Step(delta);

        int fps = runtime.time().targetFrameRate();
        if (!window->vsync() && fps > 0) {
            double frameSeconds = 1.0 / fps;
            // Counts from the clock reading just before the step. At 60 fps a frame has about
            // 16.67 ms; if 10 ms are spent, the remaining 6.67 is cut to a delay of 6.
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - last) / static_cast<double>(frequency);
            if (spent < frameSeconds) SDL_Delay(static_cast<Uint32>((frameSeconds - spent) * 1000.0));
        }
    }
    runtime.preferences().Flush();
    runtime.SetRenderer(nullptr);  // closes the window now rather than at runtime teardown
    return 0;
}

int RunScreenshot(engine::Runtime& runtime, const std::string& file, int frames) {
    auto owned = engine::OffscreenRenderer::Create();
    if (!owned) {
        engine::Log::Error("Screenshot not taken: offscreen rendering is unavailable");
        return 2;
    }
    engine::OffscreenRenderer* renderer = owned.get();
    // Drawing has no effect on the simulation, so only the captured frame is drawn: a software
    // frame costs far more than a step.
    for (int i = 1; i < frames; ++i) runtime.Step(1.0 / 60.0);
    runtime.SetRenderer(std::move(owned));
    // The one step that is drawn: with frames = 30, 29 steps ran before it without a renderer.
    // With 1 or less the loop above runs nothing and this is the whole simulation.
    runtime.Step(1.0 / 60.0);
    // Must come before the renderer is released, as it reads the frame through the raw pointer.
    bool saved = renderer->SavePng(file);
    runtime.SetRenderer(nullptr);
    if (!saved) {
        engine::Log::Error("Screenshot not written to \"{}\"", file);
        return 1;
    }
    engine::Log::Info("Screenshot written to \"{}\"", file);
    return 0;
}

}  // namespace app
