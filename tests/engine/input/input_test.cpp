/*
 * Drives the input state with hand-built SDL events and injected actions, then reads it back frame
 * by frame. Events only queue up when sent; BeginFrame applies them, and it also ends the edges,
 * deltas and scroll of the frame before, so each check needs a BeginFrame between sending and
 * reading. Most tests use a bare Input with a fixed window-to-canvas mapping, and the last one
 * goes through the runtime's frame loop instead.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

// SDL events built by hand, as the window loop would receive them.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    // SDL_Event is a union; the empty braces zero it so that fields not set here hold no leftover
    // values.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The device id defaults to an ordinary mouse; passing SDL_TOUCH_MOUSEID marks the motion as one
// SDL made up from a touch.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels, so nx and ny
// must stay in that range.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}

// A nonzero repeat marks a key-down that the system's auto-repeat sent while the key was already
// held.
SDL_Event Key(bool down, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Wheel(float y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.preciseY = y;
    // The cast cuts towards zero, so 1.5 becomes 1 and -0.5 becomes 0; the full amount travels in
    // preciseY.
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.direction = direction;
    return e;
}

// The window shows the canvas at half size, shifted right by a 10 px letterbox bar.
Vec2 HalfSizeLetterbox(Vec2 window) {
    // Window point (110, 300) becomes canvas point (200, 600): the bar is taken off before
    // doubling. The shift makes a skipped or doubled conversion show up in the expected positions.
    return Vec2{(window.x - 10) * 2, window.y * 2};
}

class InputTest : public ::testing::Test {
protected:
    // Passes the mapping with every event, so SDL events go in as window coordinates and come out
    // as canvas pixels. InjectPointer skips this and takes canvas pixels directly.
    void Send(const SDL_Event& e) { input.HandleSdlEvent(e, HalfSizeLetterbox); }
    Input input;
};

// A quick tap can start and end between two frames. Both edges must survive, or a click on a slow
// frame would be lost, although the pointer is no longer held once the queue is applied.
TEST_F(InputTest, PressAndReleaseInOneFrameReportBothEdges) {
    input.InjectPointer(PointerAction::Down, {100, 200});
    input.InjectPointer(PointerAction::Move, {130, 240});
    input.InjectPointer(PointerAction::Up, {150, 260});
    EXPECT_FALSE(input.pointerPressedThisFrame()) << "events wait for the next frame";
    input.BeginFrame();
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_EQ(input.pointerPressPosition(), (Vec2{100, 200}));
    EXPECT_EQ(input.pointerPosition(), (Vec2{150, 260}));
    // The delta covers the whole path from press to release: (30, 40) from the move plus (20, 20)
    // from the release position.
    EXPECT_EQ(input.pointerDelta(), (Vec2{50, 60}));
    // Nothing is queued here, so this call only clears what belonged to the previous frame.
    input.BeginFrame();
    EXPECT_FALSE(input.pointerPressedThisFrame());
    EXPECT_FALSE(input.pointerReleasedThisFrame());
    EXPECT_EQ(input.pointerDelta(), (Vec2{0, 0}));
}

TEST_F(InputTest, HeldPointerKeepsItsEdgesToOneFrameAndTracksDelta) {
    input.InjectPointer(PointerAction::Down, {10, 10});
    input.BeginFrame();
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerDelta(), (Vec2{0, 0})) << "the press itself is no movement";

    // Two moves in one frame add (5, 0) and (10, -6), which gives the (15, -6) checked below.
    input.InjectPointer(PointerAction::Move, {15, 10});
    input.InjectPointer(PointerAction::Move, {25, 4});
    input.BeginFrame();
    EXPECT_FALSE(input.pointerPressedThisFrame());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerDelta(), (Vec2{15, -6})) << "moves of one frame add up";
    EXPECT_EQ(input.pointerPressPosition(), (Vec2{10, 10}));

    input.BeginFrame();
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerDelta(), (Vec2{0, 0}));

    // The release is at the last known position, so it brings an edge but no movement.
    input.InjectPointer(PointerAction::Up, {25, 4});
    input.BeginFrame();
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_FALSE(input.pointerHeld());
    input.BeginFrame();
    EXPECT_FALSE(input.pointerReleasedThisFrame());
}

// Delta measures dragging, so a mouse that moves with no button down changes the position alone.
// Window (60, 100) maps to canvas (100, 200).
TEST_F(InputTest, HoverMovesThePositionWithoutDelta) {
    Send(MouseMotion(60, 100));
    input.BeginFrame();
    EXPECT_EQ(input.pointerPosition(), (Vec2{100, 200}));
    EXPECT_EQ(input.pointerDelta(), (Vec2{0, 0}));
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(InputTest, MouseEventsArriveInCanvasPixels) {
    Send(MouseButton(true, 110, 300));
    // Ten window pixels each way are twenty canvas pixels, so the delta is scaled along with the
    // position.
    Send(MouseMotion(120, 310));
    input.BeginFrame();
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_EQ(input.pointerPressPosition(), (Vec2{200, 600}));
    EXPECT_EQ(input.pointerPosition(), (Vec2{220, 620}));
    EXPECT_EQ(input.pointerDelta(), (Vec2{20, 20}));
    Send(MouseButton(false, 120, 310));
    input.BeginFrame();
    EXPECT_TRUE(input.pointerReleasedThisFrame());
}

TEST_F(InputTest, FingersUseNormalisedWindowCoordinates) {
    // The size turns finger fractions into window pixels; there is no real window in this test to
    // ask.
    input.SetFallbackWindowSize({540, 960});
    Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    input.BeginFrame();
    ASSERT_TRUE(input.pointerHeld());
    // 0.5 of 540 is 270 and 0.25 of 960 is 240; the letterbox mapping then gives (520, 480).
    EXPECT_EQ(input.pointerPosition(), (Vec2{(270 - 10) * 2, 240 * 2}));
    Send(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    input.BeginFrame();
    EXPECT_EQ(input.pointerDelta(), (Vec2{0, 480}));
}

// The first source to press owns the pointer until that same source lets go. Without this rule a
// second finger or the mouse could move or end a drag it did not start.
TEST_F(InputTest, TouchAndMouseShareOnePrimaryPointer) {
    input.SetFallbackWindowSize({540, 960});
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    input.BeginFrame();
    ASSERT_TRUE(input.pointerHeld());
    const Vec2 fingerAt = input.pointerPosition();

    // While the finger owns the pointer, other sources are ignored.
    Send(MouseButton(true, 0, 0));
    Send(MouseMotion(5, 5));
    Send(Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f));
    Send(Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f));
    Send(MouseButton(false, 0, 0));
    // The id matters on release too: finger 2 going up must not release the pointer that finger 1
    // holds.
    Send(Finger(SDL_FINGERUP, 2, 0.2f, 0.2f));
    input.BeginFrame();
    EXPECT_FALSE(input.pointerPressedThisFrame());
    EXPECT_FALSE(input.pointerReleasedThisFrame());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), fingerAt);

    Send(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    input.BeginFrame();
    EXPECT_TRUE(input.pointerReleasedThisFrame());

    // Now the mouse may take it.
    Send(MouseButton(true, 60, 70));
    input.BeginFrame();
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_EQ(input.pointerPosition(), (Vec2{100, 140}));
}

// SDL can report a touch a second time as a mouse event. Taking both would count one touch twice,
// so mouse events with the touch id are dropped, the wheel included.
TEST_F(InputTest, MouseEventsSynthesisedFromTouchAreIgnored) {
    Send(MouseButton(true, 60, 70, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Send(MouseMotion(80, 90, SDL_TOUCH_MOUSEID));
    Send(Wheel(1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID));
    input.BeginFrame();
    EXPECT_FALSE(input.pointerPressedThisFrame());
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), (Vec2{0, 0}));
    EXPECT_EQ(input.scrollDelta(), 0.0f);
}

TEST_F(InputTest, OnlyTheLeftMouseButtonPresses) {
    Send(MouseButton(true, 60, 70, SDL_BUTTON_RIGHT));
    Send(MouseButton(true, 60, 70, SDL_BUTTON_MIDDLE));
    input.BeginFrame();
    EXPECT_FALSE(input.pointerPressedThisFrame());
}

TEST_F(InputTest, WheelAddsUpAndFollowsTheFlippedSetting) {
    Send(Wheel(1.5f));
    Send(Wheel(-0.5f));
    // Flipped means the reported sign is reversed, so this 2 counts as -2 and the frame's total is
    // 1.5 - 0.5 - 2 = -1.
    Send(Wheel(2, SDL_MOUSEWHEEL_FLIPPED));
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.scrollDelta(), -1.0f);
    input.BeginFrame();
    EXPECT_EQ(input.scrollDelta(), 0.0f);
}

TEST_F(InputTest, KeyEdgesLastOneFrameAndRepeatsAreIgnored) {
    Send(Key(true, SDLK_g));
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(SDLK_g));
    EXPECT_TRUE(input.GetKey(SDLK_g));
    EXPECT_FALSE(input.GetKeyUp(SDLK_g));
    EXPECT_FALSE(input.GetKey(SDLK_u));

    Send(Key(true, SDLK_g, 1));  // auto-repeat
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(SDLK_g));
    EXPECT_TRUE(input.GetKey(SDLK_g));

    Send(Key(false, SDLK_g));
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(SDLK_g));
    EXPECT_FALSE(input.GetKey(SDLK_g));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(SDLK_g));
}

// The edges are recorded separately from the held state: the left arrow reports down and up yet is
// not held, while 5 is down and stays held.
TEST_F(InputTest, KeyDownAndUpInOneFrameReportBothEdges) {
    input.InjectKey(SDLK_LEFT, true);
    input.InjectKey(SDLK_LEFT, false);
    input.InjectKey(SDLK_5, true);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(SDLK_LEFT));
    EXPECT_TRUE(input.GetKeyUp(SDLK_LEFT));
    EXPECT_FALSE(input.GetKey(SDLK_LEFT));
    EXPECT_TRUE(input.GetKeyDown(SDLK_5));
    EXPECT_TRUE(input.GetKey(SDLK_5));
}

// An up counts as an edge only when a matching down came first, so a release that began outside
// the game triggers nothing.
TEST_F(InputTest, AnUpWithoutADownIsNoEdge) {
    input.InjectKey(SDLK_w, false);
    input.InjectPointer(PointerAction::Up, {1, 1});
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(SDLK_w));
    EXPECT_FALSE(input.pointerReleasedThisFrame());
}

// Once focus is gone the real key-up may go to another window, which would leave the key stuck.
// The loss is therefore turned into ordinary up edges, which also arrive at the next BeginFrame.
TEST_F(InputTest, LosingFocusReleasesEverythingHeld) {
    input.InjectKey(SDLK_t, true);
    input.InjectPointer(PointerAction::Down, {5, 5});
    input.BeginFrame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(SDLK_t));
    EXPECT_FALSE(input.GetKey(SDLK_t));
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_FALSE(input.pointerHeld());
    // The key is still physically down when focus returns: its auto-repeat is no new press.
    Send(Key(true, SDLK_t, 1));
    // A repeat is ignored even for a key that counts as released; only a fresh press can set it
    // again.
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(SDLK_t));
    EXPECT_FALSE(input.GetKey(SDLK_t));
}

class InputRuntimeTest : public testing_support::RuntimeTest {};

TEST_F(InputRuntimeTest, TheFrameLoopAppliesQueuedEventsOncePerStep) {
    Input& in = rt().input();
    in.InjectPointer(PointerAction::Down, {540, 960});
    in.InjectKey(SDLK_1, true);
    // No BeginFrame call is needed here, because the runtime makes it as part of the step. The
    // second Step shows that the edges are gone while the held state stays.
    Step();
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_TRUE(in.GetKeyDown(SDLK_1));
    Step();
    EXPECT_FALSE(in.pointerPressedThisFrame());
    EXPECT_FALSE(in.GetKeyDown(SDLK_1));
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_TRUE(in.GetKey(SDLK_1));
}

}  // namespace
