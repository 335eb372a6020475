/*
 * Queues pointer, key and wheel events and turns them into per-frame state. HandleSdlEvent and the
 * Inject methods just append; BeginFrame resets the edges and deltas, replays the queue in arrival
 * order and empties it, so what the queries return stays put until the next BeginFrame or Clear.
 * One source at a time owns the pointer: owner_ names it while held_ is true and is reset whenever
 * held_ goes false.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

Input::Input() {
    queue_.reserve(64);
    keysHeld_.reserve(8);
    keysDown_.reserve(8);
    keysUp_.reserve(8);
}

void Input::BeginFrame() {
    // What is held, its owner and the positions carry over from the last frame; just the edges and
    // deltas restart.
    pressed_ = released_ = false;
    delta_ = Vec2{};
    scroll_ = 0;
    keysDown_.clear();
    keysUp_.clear();
    // Index loop: applying an event never queues another, but stay safe if it ever does.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // A copy, because a push to queue_ during the loop could reallocate it and leave a
        // reference dangling.
        const Event e = queue_[i];
        switch (e.kind) {
            case EventKind::Pointer:
                ApplyPointer(e);
                break;
            case EventKind::Key:
                ApplyKey(e.key, e.down);
                break;
            case EventKind::Scroll:
                scroll_ += e.scroll;
                break;
            case EventKind::ReleaseAll:
                ReleaseAll();
                break;
        }
    }
    queue_.clear();
}

void Input::ApplyPointer(const Event& e) {
    switch (e.action) {
        case PointerAction::Down:
            if (held_ && !(e.source == owner_)) return;  // another source owns the pointer
            // A second down from the owner means its up was lost: treat it as a fresh press.
            owner_ = e.source;
            held_ = true;
            pressed_ = true;
            // delta_ is left alone, so the jump from the last position to the press does not count
            // as movement.
            position_ = pressPosition_ = e.position;
            return;
        case PointerAction::Move:
            if (held_) {
                if (!(e.source == owner_)) return;
                // Moves add up over the frame: held at (10, 10), moves to (14, 10) and (20, 10)
                // add 4 and 6, so delta_ is (10, 0).
                delta_ += e.position - position_;
                position_ = e.position;
            } else if (e.source.kind == SourceKind::Mouse || e.source.kind == SourceKind::Injected) {
                position_ = e.position;  // hover: a lifted finger has no position to follow
            }
            return;
        case PointerAction::Up:
            if (!held_ || !(e.source == owner_)) return;
            // The up may lie beyond the last move, so the remaining distance is added before
            // position_ is overwritten.
            delta_ += e.position - position_;
            position_ = e.position;
            held_ = false;
            released_ = true;
            owner_ = Source{};
            return;
    }
}

void Input::ApplyKey(Keycode key, bool down) {
    auto it = std::find(keysHeld_.begin(), keysHeld_.end(), key);
    if (down) {
        if (it != keysHeld_.end()) return;  // already held: no second edge
        keysHeld_.push_back(key);
        // A key can go down, up and down again between two frames. It is then listed once in
        // keysDown_ and once in keysUp_, and is still held.
        if (!Contains(keysDown_, key)) keysDown_.push_back(key);
    } else {
        if (it == keysHeld_.end()) return;  // up without a down (pressed before focus)
        keysHeld_.erase(it);
        if (!Contains(keysUp_, key)) keysUp_.push_back(key);
    }
}

// Keys go through ApplyKey so that each one gets its up edge; every call removes one key, which
// ends the loop. The pointer reports a release but stays where it was, as no up position is known.
void Input::ReleaseAll() {
    while (!keysHeld_.empty()) ApplyKey(keysHeld_.back(), false);
    if (held_) {
        held_ = false;
        released_ = true;
        owner_ = Source{};
    }
}

bool Input::Contains(const std::vector<Keycode>& keys, Keycode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Input::GetKey(Keycode key) const {
    return Contains(keysHeld_, key);
}
bool Input::GetKeyDown(Keycode key) const {
    return Contains(keysDown_, key);
}
bool Input::GetKeyUp(Keycode key) const {
    return Contains(keysUp_, key);
}

void Input::InjectPointer(PointerAction action, Vec2 canvasPos) {
    Event e{EventKind::Pointer};
    e.action = action;
    // Injected pointers all share this one source, so a second injected down while the first is
    // held restarts the press instead of being ignored.
    e.source = Source{SourceKind::Injected, 0};
    e.position = canvasPos;
    Queue(e);
}

void Input::InjectKey(Keycode key, bool down) {
    Event e{EventKind::Key};
    e.key = key;
    e.down = down;
    Queue(e);
}

void Input::InjectScroll(float notches) {
    Event e{EventKind::Scroll};
    e.scroll = notches;
    Queue(e);
}

// Unlike ReleaseAll this leaves no up edges. The real up of a key dropped here may still arrive
// later; ApplyKey ignores it because the key is no longer held. Both pointer positions are kept.
void Input::Clear() {
    queue_.clear();
    owner_ = Source{};
    held_ = pressed_ = released_ = false;
    delta_ = Vec2{};
    scroll_ = 0;
    keysHeld_.clear();
    keysDown_.clear();
    keysUp_.clear();
}

// SDL gives finger positions as fractions of the window: (0.5, 0.25) in a 1080 x 1920 window is
// (540, 480). A window of zero size falls back to fallbackWindowSize_, as the product would
// otherwise collapse to the origin.
Vec2 Input::FingerToWindow(const SDL_TouchFingerEvent& f) const {
    Vec2 size = fallbackWindowSize_;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Window* w = SDL_GetWindowFromID(f.windowID)) {
            int width = 0, height = 0;
            SDL_GetWindowSize(w, &width, &height);
            if (width > 0 && height > 0) size = Vec2{float(width), float(height)};
        }
    }
    return Vec2{f.x * size.x, f.y * size.y};
}

void Input::HandleSdlEvent(const SDL_Event& event, const std::function<Vec2(Vec2)>& windowToCanvas) {
    // Calling an empty std::function throws, so without a conversion window pixels are taken as
    // canvas pixels.
    auto toCanvas = [&](Vec2 window) { return windowToCanvas ? windowToCanvas(window) : window; };
    Event e{EventKind::Pointer};
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events; let through, one touch would act as two
            // competing sources.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            e.action = event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up;
            e.source = Source{SourceKind::Mouse, 0};
            e.position = toCanvas(Vec2{float(event.button.x), float(event.button.y)});
            Queue(e);
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            e.action = PointerAction::Move;
            e.source = Source{SourceKind::Mouse, 0};
            e.position = toCanvas(Vec2{float(event.motion.x), float(event.motion.y)});
            Queue(e);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            e.action = event.type == SDL_FINGERDOWN ? PointerAction::Down
                       : event.type == SDL_FINGERUP ? PointerAction::Up
                                                    : PointerAction::Move;
            // The finger id is part of the source, so a second finger does not match owner_ and is
            // ignored while the first is down.
            e.source = Source{SourceKind::Finger, static_cast<std::int64_t>(event.tfinger.fingerId)};
            e.position = toCanvas(FingerToWindow(event.tfinger));
            Queue(e);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat != 0) return;
            InjectKey(event.key.keysym.sym, event.type == SDL_KEYDOWN);
            return;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            float y = event.wheel.preciseY;
            // A flipped wheel reports the opposite sign; negating it keeps positive as away from
            // the user.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            InjectScroll(y);
            return;
        }
        case SDL_WINDOWEVENT:
            // Ups that happen while another window has focus never arrive: let go of everything.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Queue(Event{EventKind::ReleaseAll});
            return;
        default:
            return;
    }
}

}  // namespace engine
