#pragma once
// Input: one primary pointer (mouse and touch unified) and the keyboard.
//
// Events are queued as they arrive (from the window loop through HandleSdlEvent, or injected by
// tests) and applied together at BeginFrame, which Runtime::Step calls once per frame before the
// fixed steps. Every query then reads the state of this frame: a press and a release that both
// arrived between two frames report pressed AND released in the same frame.
//
// Pointer positions are in canvas reference pixels (1080 x 1920, origin top-left, y down). The
// window loop converts window pixels to canvas pixels (the renderer's letterbox) and passes that
// conversion to HandleSdlEvent.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

using Keycode = SDL_Keycode;  // SDLK_1, SDLK_g, SDLK_LEFT, ...

enum class PointerAction : std::uint8_t { Down, Move, Up };

class Input {
public:
    Input();

    // Applies the events queued since the last call; per-frame edges and deltas restart here.
    void BeginFrame();

    // --- Primary pointer -----------------------------------------------------------------------
    // The first source (mouse left button, a finger, or an injected pointer) that goes down owns
    // the primary pointer until it goes up; other sources are ignored meanwhile.
    bool pointerHeld() const { return held_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return released_; }
    // Last known position (a hovering mouse keeps it up to date; a lifted finger leaves it where
    // it went up).
    Vec2 pointerPosition() const { return position_; }
    // Where the current (or last) press went down.
    Vec2 pointerPressPosition() const { return pressPosition_; }
    // Movement of the owning source during this frame while it was down (press to release
    // included); zero for hover and for frames without movement.
    Vec2 pointerDelta() const { return delta_; }
    // Mouse wheel this frame, in wheel notches; positive is away from the user.
    float scrollDelta() const { return scroll_; }

    // --- Keyboard ------------------------------------------------------------------------------
    bool GetKey(Keycode key) const;      // held at the end of this frame's events
    bool GetKeyDown(Keycode key) const;  // went down this frame (key repeats do not count)
    bool GetKeyUp(Keycode key) const;    // went up this frame

    // --- Event sources -------------------------------------------------------------------------
    // A pointer event at a canvas position, applied at the next BeginFrame. Tests and tools use it;
    // it acts as its own source, like a finger.
    void InjectPointer(PointerAction action, Vec2 canvasPos);
    void InjectKey(Keycode key, bool down);
    void InjectScroll(float notches);
    // Converts one SDL event: left mouse button and motion, fingers (normalised window
    // coordinates), keys (repeats ignored), the wheel, and focus loss (releases everything held).
    // The mouse events SDL synthesises from touches are ignored: the finger events carry them.
    // windowToCanvas maps window pixels (as in mouse events) to canvas pixels.
    void HandleSdlEvent(const SDL_Event& event, const std::function<Vec2(Vec2)>& windowToCanvas);
    // Window size in window pixels, used to place finger events when their window cannot be
    // looked up (no video subsystem, tests). The SDL window's own size wins when it exists.
    void SetFallbackWindowSize(Vec2 size) { fallbackWindowSize_ = size; }

    // Drops every queued event and releases everything at once, without edges (scene reset).
    void Clear();

private:
    enum class SourceKind : std::uint8_t { None, Mouse, Finger, Injected };
    struct Source {
        SourceKind kind = SourceKind::None;
        std::int64_t id = 0;
        bool operator==(const Source&) const = default;
    };
    enum class EventKind : std::uint8_t { Pointer, Key, Scroll, ReleaseAll };
    struct Event {
        explicit Event(EventKind k) : kind(k) {}
        EventKind kind;
        PointerAction action = PointerAction::Move;
        Source source;
        Vec2 position;
        Keycode key = 0;
        bool down = false;
        float scroll = 0;
    };

    void Queue(const Event& e) { queue_.push_back(e); }
    void ApplyPointer(const Event& e);
    void ApplyKey(Keycode key, bool down);
    void ReleaseAll();
    static bool Contains(const std::vector<Keycode>& keys, Keycode key);
    Vec2 FingerToWindow(const SDL_TouchFingerEvent& f) const;

    std::vector<Event> queue_;
    // Pointer state of the current frame.
    Source owner_;
    bool held_ = false, pressed_ = false, released_ = false;
    Vec2 position_, pressPosition_, delta_;
    float scroll_ = 0;
    // Keys: few are ever held at once, so flat lists beat a hash set.
    std::vector<Keycode> keysHeld_, keysDown_, keysUp_;
    Vec2 fallbackWindowSize_{1080, 1920};
};

}  // namespace engine
