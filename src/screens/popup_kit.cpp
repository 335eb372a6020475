/*
 * Supplies what the run popups have in common: control of the global clock, the ways out of a
 * finished run, the staggered pop-in of end screens, and builders for their layout. The screens
 * survive a scene reload, so leaving a run means switching or hiding them separately from loading
 * the scene. The builders stack plain boxes, back to front, under one root and return the part
 * that callers go on to use. Motion meant for frozen screens runs on unscaled time.
 */
#include "screens/popup_kit.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "feedback/button_highlight.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "ui/canvas_controller.h"
#include "ui/ui_queue.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

void SetGlobalTimeScale(float scale) {
    if (!engine::Runtime::Exists()) return;
    engine::Time& time = engine::Runtime::Current().time();
    time.SetTimeScale(scale);
    // The step grows with the scale, so the number of physics steps per real second stays the
    // same: at x2 a step is 0.04 s instead of 0.02 s, still 50 a second. The scale is read back
    // from the clock, so the step follows the value actually held there.
    time.SetFixedDeltaTime(engine::Time::kDefaultFixedDelta * time.timeScale());
}

void ReloadMainScene() {
    if (!engine::Runtime::Exists()) return;
    engine::Runtime::Current().scene().Load(kMainSceneName);
}

void ReturnToMainMenu() {
    RunScreens& screens = GameManager::seams.Screens();
    screens.OpenPanel(CanvasPanels::Main);
    screens.OpenOverlay(CanvasOverlays::BottomBar);
    ReloadMainScene();
}

void ClaimRunEnd(CanvasPopups popup) {
    // Emptied before the popup closes, so that no screen still waiting in the queue can follow it
    // onto the main menu.
    UIQueue::ClearQueue();
    CanvasController::ClosePopup(popup);
    ReturnToMainMenu();
}

namespace {

// The screens outlive the reload: the end screen goes away the frame after it, so the next run
// does not start under it with the clock held at 0.
engine::Routine HideAfterReload(engine::Handle<GameObject> screen) {
    co_await engine::NextFrame();
    UIQueue::ClearQueue();
    // The handle is resolved only after the wait, since the screen may have been destroyed in that
    // frame.
    if (GameObject* o = screen.Get()) o->SetActive(false);
}

}  // namespace

// The result is recorded before the reload is requested. The hiding routine runs on the end screen
// itself, which works because that screen outlives the scene. A true result tells the caller that
// the run has already been dealt with.
bool AutoPlayerTakesOver(bool won, engine::Component& endScreen) {
    RunAutoPlay& autoPlay = GameManager::seams.AutoPlay();
    if (!autoPlay.IsAutoPlayer()) return false;
    autoPlay.RecordRun(won);
    ReloadMainScene();
    endScreen.StartRoutine(HideAfterReload(&endScreen.gameObject()));
    return true;
}

namespace {

engine::Routine PopInRoutine(std::vector<engine::Handle<GameObject>> objects, std::string sound) {
    if (!sound.empty()) SoundManager::PlaySound(sound);
    for (const auto& h : objects) {
        if (GameObject* o = h.Get()) {
            o->transform().localScale = {0.1f, 0.1f, 1};
            engine::Runtime::Current()
                .tweens()
                .Scale(*o, Vec3{1, 1, 1}, 0.5f)
                .SetEase(engine::Ease::OutBack)
                .SetUpdate(true);
        }
        co_await engine::WaitRealSeconds(0.25f);
    }
}

}  // namespace

void StartPopIn(engine::Component& owner, const std::vector<engine::Handle<GameObject>>& objects,
                std::string_view sound) {
    owner.StartRoutine(PopInRoutine(objects, std::string(sound)));
}

namespace popup_art {

namespace {
Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace

ui::Text& Label(GameObject& parent, std::string name, std::string text, Vec2 at, Vec2 size, float fontSize,
                Color color) {
    auto& label =
        Node(parent, std::move(name), at, size).AddComponent<ui::Text>(std::move(text), fontSize, color);
    // Outline, shadow and smallest size follow the font size: a 96 unit title gets an outline of
    // 6, a shadow 6.72 lower, and may shrink to 48 to fit its rect, since wrapping is off.
    label.outlineWidth = fontSize >= 60 ? 6 : 4;
    label.outlineColor = kInk;
    label.shadowOffset = {0, -fontSize * 0.07f};
    label.shadowColor = kInk.WithAlpha(0.6f);
    label.wrap = false;
    label.autoSize = true;
    label.minFontSize = fontSize * 0.5f;
    label.raycastTarget = false;
    return label;
}

ui::Image& Dim(GameObject& parent, float alpha) {
    GameObject& o = ui::CreateUiObject(parent.scene(), "Dim", &parent);
    // With stretched anchors the size delta is added to the parent's size, so a 1080 x 1920 parent
    // gives a backdrop of 1480 x 2720.
    o.GetComponent<ui::RectTransform>()->Stretch();
    // Oversized so that the slide-in of the element never shows the battle at an edge.
    o.GetComponent<ui::RectTransform>()->SetSizeDelta({400, 800});
    auto& image = o.AddComponent<ui::Image>();
    image.SetColor(Color::FromHex(0x0b0616).WithAlpha(alpha));
    image.raycastTarget = true;
    return image;
}

GameObject& Frame(GameObject& parent, std::string name, Vec2 at, Vec2 size, Color body) {
    GameObject& root = Node(parent, std::move(name), at, size);
    // Later boxes cover earlier ones, so only their margins stay visible. For a body of 860 x 980
    // the rim is 884 x 1004, 12 units wider on each side, and the edge is 4 units wider. Content
    // added to the root afterwards lies on top of them.
    Box(root, "Shadow", {0, -22}, size + Vec2{24, 24}, Color::Black().WithAlpha(0.35f), 70);
    Box(root, "Rim", {0, 0}, size + Vec2{24, 24}, kFrameDark, 70);
    Box(root, "Edge", {0, 0}, size + Vec2{8, 8}, Color::FromHex(0x8b78d6), 62);
    Box(root, "Body", {0, 0}, size, body, 58);
    Box(root, "Glow", {0, size.y * 0.5f - 70}, {size.x - 40, 100}, Color::White().WithAlpha(0.08f), 50);
    ui::Image& inset = Box(root, "Inset", {0, -30}, size - Vec2{60, 150}, kPanelInset, 42);
    inset.SetColor(kPanelInset.WithAlpha(0.85f));
    return root;
}

GameObject& Ribbon(GameObject& parent, std::string title, Vec2 at, float width, Color color, Color dark) {
    constexpr float kHeight = 150;
    GameObject& root = Node(parent, "Ribbon", at, {width, kHeight});
    // The tails, folded behind the band and notched by a dark wedge.
    for (float side : {-1.0f, 1.0f}) {
        // Multiplying by side mirrors position, tilt and fold. At a width of 700 the tail is
        // centred 360 from the middle and, before tilting, reaches to 435, leaving 85 units
        // showing past the band.
        ui::Image& tail = Box(root, side < 0 ? "TailLeft" : "TailRight", {side * (width * 0.5f + 10), -34},
                              {150, 112}, dark, 16);
        tail.transform().localRotation = side * 10;
        Box(tail.gameObject(), "Fold", {-side * 58, 26}, {44, 60}, Shade(dark, 0.7f), 8);
    }
    Box(root, "BandShadow", {0, -10}, {width, kHeight}, dark, 38);
    Box(root, "Band", {0, 0}, {width, kHeight - 10}, color, 34);
    Box(root, "Shine", {0, 30}, {width - 50, 40}, Color::White().WithAlpha(0.25f), 20);
    Label(root, "Title", std::move(title), {0, 4}, {width - 80, kHeight - 20}, 96);
    return root;
}

ui::Button& BigButton(GameObject& parent, std::string name, std::string label, std::string icon, Vec2 at,
                      Vec2 size, Color face, Color base, float fontSize) {
    GameObject& root = Node(parent, std::move(name), at, size);
    Box(root, "Base", {0, -14}, size, base, size.y * 0.32f);
    ui::Image& faceImage = Box(root, "Face", {0, 0}, size, face, size.y * 0.32f);
    faceImage.raycastTarget = true;
    GameObject& f = faceImage.gameObject();
    Box(f, "Shine", {0, size.y * 0.25f}, {size.x - 40, size.y * 0.3f}, Color::White().WithAlpha(0.28f),
        size.y * 0.15f);
    // Kept as a flag because icon is moved from below, while the label's placement still depends
    // on it.
    const bool hasIcon = !icon.empty();
    const float iconSize = size.y * 0.72f;
    if (hasIcon)
        Icon(f, "Icon", std::move(icon), {label.empty() ? 0 : -size.x * 0.5f + iconSize * 0.5f + 36, 4},
             iconSize);
    if (!label.empty()) {
        // The label is centred in the space the icon leaves. On a 620 x 170 button the icon is
        // 122.4 wide at x -212.8, so left is 152.4 and the label sits at x 76.2 with a width of
        // 407.6.
        const float left = hasIcon ? iconSize + 30 : 0;
        auto& text = Label(f, "Label", std::move(label), {left * 0.5f, 4}, {size.x - left - 60, size.y - 30},
                           fontSize);
        text.outlineColor = Shade(base, 0.6f);
    }
    // The button sits on the face, which is also the part that catches the pointer; callers
    // looking for "Icon" or "Label" must search under it, not under the root.
    auto& button = f.AddComponent<ui::Button>();
    button.targetGraphic = &faceImage;
    return button;
}

ui::Button& RoundButton(GameObject& parent, std::string name, std::string icon, Vec2 at, float size,
                        Color face, Color base) {
    GameObject& root = Node(parent, std::move(name), at, {size, size});
    // A corner radius of half the size turns these square boxes into circles.
    Box(root, "Base", {0, -10}, {size, size}, base, size * 0.5f);
    ui::Image& faceImage = Box(root, "Face", {0, 0}, {size, size}, face, size * 0.5f);
    faceImage.raycastTarget = true;
    GameObject& f = faceImage.gameObject();
    Box(f, "Shine", {0, size * 0.22f}, {size * 0.7f, size * 0.28f}, Color::White().WithAlpha(0.28f),
        size * 0.14f);
    Icon(f, "Icon", std::move(icon), {0, 2}, size * 0.62f);
    auto& button = f.AddComponent<ui::Button>();
    button.targetGraphic = &faceImage;
    return button;
}

void AddShine(ui::Button& button, bool onFrozenScreen) {
    GameObject& face = button.gameObject();
    const auto* rect = face.GetComponent<ui::RectTransform>();
    if (!rect) return;
    // Everything below is derived from this one reading, so a face resized later needs a new
    // shine. For 620 x 170 the mask is 535 x 160 and the move distance 412, well past the mask's
    // half width of 267.5.
    const Vec2 size = rect->sizeDelta();
    // Inset from the rounded ends, so the clip never shows past the corners.
    GameObject& mask = Node(face, "ShineMask", {0, 0}, {size.x - size.y * 0.5f, size.y - 10});
    mask.AddComponent<ui::RectMask>();
    ui::Image& sweep =
        Box(mask, "Sweep", {0, 0}, {size.y * 0.42f, size.y * 1.8f}, Color::White().WithAlpha(0.4f), 0);
    sweep.transform().localRotation = -20;
    Box(sweep.gameObject(), "Trail", {size.y * 0.42f, 0}, {size.y * 0.12f, size.y * 1.8f},
        Color::White().WithAlpha(0.3f), 0);
    auto& highlight = face.AddComponent<ButtonHighlight>();
    highlight.highlightImage = &sweep.rectTransform();
    highlight.moveDistance = size.x * 0.5f + size.y * 0.6f;
    highlight.moveDuration = 0.45f;
    highlight.minDelay = 2.5f;
    highlight.maxDelay = 5;
    highlight.ignoreTimeScale = onFrozenScreen;
}

void Pulse(GameObject& object, float scale, float seconds) {
    if (!engine::Runtime::Exists()) return;
    // Loops of -1 never finish, and no tween is returned to the caller. Yoyo runs each second pass
    // backwards, so the scale returns smoothly instead of jumping.
    engine::Runtime::Current()
        .tweens()
        .Scale(object, scale, seconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
}

}  // namespace popup_art

}  // namespace game
