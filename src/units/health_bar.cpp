/*
 * Builds a unit's health bar as a small world-space canvas and runs its fading. Build wires the
 * fill and the group to the component through handles, and later calls skip a part whose handle no
 * longer resolves. Two routine handles hold the timing state, one for the current fade and one for
 * the wait before hiding. Show replaces both, and the timer ends by starting a fade-out along the
 * same path as the fade-in.
 */
#include "units/health_bar.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {
// Canvas units per world unit: the bar is authored in small pixels and scaled down.
constexpr float kUnitsPerWorld = 100;
// Border of the dark backing around the fill, canvas units.
constexpr float kBorder = 2.5f;
}  // namespace

HealthBar& HealthBar::Build(engine::GameObject& unit, const Options& options) {
    using namespace engine::ui;
    engine::Scene& scene = unit.scene();
    engine::GameObject& root = CreateUiObject(scene, "HealthBar", &unit);
    root.transform().localScale = {1 / kUnitsPerWorld, 1 / kUnitsPerWorld, 1};
    Canvas& canvasComp = root.AddComponent<Canvas>();
    canvasComp.renderMode = Canvas::RenderMode::WorldSpace;
    canvasComp.sortingLayer = engine::SortingLayer::Game;
    canvasComp.sortingOrder = options.sortingOrder;
    canvasComp.raycastEnabled = false;
    RectTransform& rect = *root.GetComponent<RectTransform>();
    // The factor of 100 cancels the root's scale of 1/100: a width of 1.0 becomes 100 canvas units
    // and again 1 world unit on screen.
    rect.SetSizeDelta(options.size * kUnitsPerWorld);
    rect.SetAnchoredPosition(options.localPosition.xy());
    CanvasGroup& groupComp = root.AddComponent<CanvasGroup>();
    groupComp.interactable = false;
    groupComp.blocksRaycasts = false;

    engine::GameObject& back = CreateUiObject(scene, "Back", &root);
    Image& backImage = back.AddComponent<Image>();
    backImage.SetColor({0.08f, 0.06f, 0.1f, 0.85f});
    // Half the height gives fully rounded ends: 0.14 x 100 x 0.5 = 7 units.
    backImage.cornerRadius = options.size.y * kUnitsPerWorld * 0.5f;
    backImage.raycastTarget = false;
    backImage.rectTransform().Stretch();

    engine::GameObject& fillObj = CreateUiObject(scene, "Fill", &root);
    Image& fillImage = fillObj.AddComponent<Image>();
    fillImage.type = Image::Type::Filled;
    fillImage.fillMethod = engine::ui::FillMethod::Horizontal;
    fillImage.fillOrigin = 0;
    fillImage.raycastTarget = false;
    RectTransform& fillRect = fillImage.rectTransform();
    fillRect.Stretch();
    // On a stretched rect the size delta is relative to the parent, so a negative one insets it. A
    // 100 x 14 bar gets a 95 x 9 fill.
    fillRect.SetSizeDelta({-2 * kBorder, -2 * kBorder});

    HealthBar& bar = root.AddComponent<HealthBar>();
    bar.canvas = &canvasComp;
    bar.fill = &fillImage;
    bar.group = &groupComp;
    bar.SetFill(1);
    groupComp.alpha = 0;
    return bar;
}

engine::Color HealthBar::ColorFor(float ratio) {
    if (ratio >= 0.75f) return kGreen;
    if (ratio >= 0.4f) return kYellow;
    return kRed;
}

float HealthBar::SetFill(float ratio) {
    // NaN and both infinities count as empty, for example after a division by a zero maximum.
    const float r = std::isfinite(ratio) ? engine::Clamp01(ratio) : 0.0f;
    if (engine::ui::Image* image = fill.Get()) {
        image->fillAmount = r;
        image->SetColor(ColorFor(r));
    }
    return r;
}

float HealthBar::fillAmount() const {
    const engine::ui::Image* image = fill.Get();
    return image ? image->fillAmount : 0.0f;
}

void HealthBar::SetAlpha(float a) {
    if (engine::ui::CanvasGroup* g = group.Get()) g->alpha = engine::Clamp01(a);
}

float HealthBar::alpha() const {
    const engine::ui::CanvasGroup* g = group.Get();
    return g ? g->alpha : 0.0f;
}

bool HealthBar::fading() const { return fade_.IsRunning(); }
bool HealthBar::hideTimerRunning() const { return hideTimer_.IsRunning(); }

// The old fade is stopped first, so two routines never write the alpha in turn.
void HealthBar::StartFade(float target) {
    StopRoutine(fade_);
    fade_ = {};
    if (!gameObject().activeInHierarchy()) {
        SetAlpha(target);
        return;
    }
    fade_ = StartRoutine(FadeTo(target));
}

// The timer counts from this call, not from the end of the fade-in, so a `hideAfter` below
// kFadeSeconds cuts the fade-in short.
void HealthBar::Show(float hideAfter) {
    StopRoutine(hideTimer_);
    hideTimer_ = {};
    StartFade(1);
    if (gameObject().activeInHierarchy()) hideTimer_ = StartRoutine(HideAfter(hideAfter));
}

void HealthBar::Hide() {
    StopRoutine(fade_);
    StopRoutine(hideTimer_);
    fade_ = {};
    hideTimer_ = {};
    SetAlpha(0);
}

void HealthBar::OnDisable() {
    // The engine ends the routines of a disabled component; forget their handles.
    fade_ = {};
    hideTimer_ = {};
}

engine::Routine HealthBar::FadeTo(float target) {
    const float from = alpha();
    float elapsed = 0;
    // The lambda keeps its own `elapsed` between frames, hence `mutable`. Fading from 0.5 to 0,
    // 0.1 s gives t = 0.25 and alpha 0.375.
    co_await engine::WaitPerFrame([this, from, target, elapsed](float, float realDelta) mutable {
        elapsed += realDelta;
        const float t = elapsed / kFadeSeconds;
        if (t >= 1) {
            SetAlpha(target);
            return true;
        }
        SetAlpha(engine::Lerp(from, target, t));
        return false;
    });
}

// Zero or less skips the wait and fades at once. StartFade stops only `fade_`, so this routine
// doesn't stop itself.
engine::Routine HealthBar::HideAfter(float seconds) {
    if (seconds > 0) co_await engine::WaitSeconds(seconds);
    StartFade(0);
}

}  // namespace game
