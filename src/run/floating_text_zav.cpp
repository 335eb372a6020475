/*
 * Shows a short message over the battlefield in one of two styles, a small drifting text or a
 * banner. Both styles first go through Prepare, which replaces unusable numbers, stops the tweens
 * of an earlier use and writes message, colour and size to the label. A null result from it means
 * the object is already being destroyed, so the caller must stop there. After that, tweens on the
 * object drive position and scale while tweens on the label drive colour and alpha. The small text
 * ends by a timed destroy, the banner by the last callback of its sequence.
 */
#include "run/floating_text_zav.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"

namespace game {

namespace {

constexpr float kDefaultFontSize = 6;
constexpr float kPopTime = 0.2f;
constexpr float kBannerGrowTime = 0.75f;
constexpr float kBannerScale = 1.25f;
constexpr float kBannerPause = 0.05f;
constexpr float kBannerPulseTime = 2;

}  // namespace

void FloatingTextZav::Awake() {
    // Only an unset handle triggers the search, so a text assigned by the template is kept and
    // repeated calls from Prepare cost little.
    if (!text) text = gameObject().GetComponentInChildren<engine::ui::Text>(true);
}

// duration is a reference on purpose: when it is replaced by 0 here, the caller's tweens and
// destroy use the corrected value too.
engine::ui::Text* FloatingTextZav::Prepare(std::string_view message, engine::Color color, float fontSize,
                                           float& duration) {
    Awake();  // a template built by hand may set the text after Awake
    engine::ui::Text* label = text.Get();
    if (!label) {
        engine::Log::Error("FloatingTextZav on {} has no Text to show \"{}\"", gameObject().name, message);
        scene().Destroy(gameObject());
        return nullptr;
    }
    // The negated comparison rejects NaN as well as negatives, since comparing with NaN gives
    // false; isfinite adds positive infinity. Zero passes.
    if (!(duration >= 0) || !std::isfinite(duration)) {
        engine::Log::Warning("FloatingTextZav: duration {} for \"{}\" is not usable; the text shows for 0 s",
                             duration, message);
        duration = 0;
    }
    if (!(fontSize > 0) || !std::isfinite(fontSize)) {
        engine::Log::Warning("FloatingTextZav: font size {} for \"{}\" is not usable; using {}", fontSize,
                             message, kDefaultFontSize);
        fontSize = kDefaultFontSize;
    }
    // A text set up again starts over. A fresh one has no tweens, and skipping the search keeps a
    // hit's damage number cheap in a crowded fight.
    if (setUp_) {
        auto& tweens = engine::Runtime::Current().tweens();
        // Motion and scale are tweened on the object, colour and fade on the label, so both
        // targets have to be cleared or an old tween would keep writing over the new message.
        tweens.KillTweensOf(&gameObject());
        tweens.KillTweensOf(label);
    }
    setUp_ = true;

    label->SetText(message);
    label->SetColor(color);
    // World size to canvas pixels: a font size of 6 gives 6 x 0.12 x 100 = 72 pixels, and the
    // outline is then 7.2.
    label->fontSize = fontSize * kWorldUnitsPerFontSize * kCanvasPixelsPerUnit;
    label->outlineWidth = label->fontSize * kOutlineShare;
    return label;
}

void FloatingTextZav::Setup(std::string_view message, engine::Color color, float duration,
                            float floatDistance, float fontSize, bool rotateText, bool isCrit) {
    const float s = isCrit ? engine::Random::Range(1.3f, 1.6f) : engine::Random::Range(0.9f, 1.1f);
    engine::ui::Text* label = Prepare(message, color, fontSize, duration);
    if (!label) return;
    engine::Transform& t = transform();
    // The tilt is added to the rotation the object already has, not set as an absolute angle.
    if (rotateText) t.SetRotation(t.rotation() + engine::Random::Range(-10.0f, 10.0f));

    auto& tweens = engine::Runtime::Current().tweens();
    engine::GameObject& self = gameObject();
    tweens.Move(self, t.position() + engine::Vec3{0, floatDistance, 0}, duration)
        .SetEase(engine::Ease::OutQuad);
    // Full opacity is forced before the fade, so the alpha of the passed colour does not matter
    // here. Setup2 has no such line and fades from the colour's own alpha.
    label->SetAlpha(1);
    tweens.Fade(*label, 0, duration).SetEase(engine::Ease::Linear);
    // The scale must be zero before the tween is made, so that the text grows from nothing. The
    // pop time is fixed: with a duration under 0.2 s the object goes before it reaches s.
    t.localScale = {0, 0, 0};
    tweens.Scale(self, s, kPopTime).SetEase(engine::Ease::OutBack);
    scene().Destroy(self, duration);
}

void FloatingTextZav::Setup2(std::string_view message, engine::Color color, float duration,
                             float floatDistance, float fontSize) {
    engine::ui::Text* label = Prepare(message, color, fontSize, duration);
    if (!label) return;
    engine::Transform& t = transform();
    t.localScale = {0, 0, 0};

    // The colour pulse runs beside the sequence, starting at once. With a duration of 1 the banner
    // is gone after 1.8 s, before the pulse reaches yellow at 2 s.
    auto& tweens = engine::Runtime::Current().tweens();
    // The pulse drives the hue only, so the fade below keeps sole charge of the alpha.
    tweens
        .To(
            label, [label] { return label->color(); },
            [label](engine::Color c) { label->SetColor(c.WithAlpha(label->color().a)); }, kBannerYellow,
            kBannerPulseTime)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(2, engine::LoopType::Yoyo);

    engine::GameObject* self = &gameObject();
    // The end height is fixed now, although the rise starts 0.8 s later: from y 3 with a distance
    // of 2 the banner always ends at 5.
    const float endY = t.position().y + floatDistance;
    engine::TweenHandle rise = tweens
                                   .To(
                                       self, [self] { return self->transform().position().y; },
                                       [self](float y) {
                                           // x and z are read back at each step and only y is
                                           // replaced, so a sideways move made by something else
                                           // survives.
                                           engine::Vec3 p = self->transform().position();
                                           p.y = y;
                                           self->transform().SetPosition(p);
                                       },
                                       endY, duration)
                                   .SetEase(engine::Ease::OutQuad);
    engine::TweenHandle sequence = tweens.Sequence();
    sequence.SetTarget(self);
    // Join starts the fade together with the rise, so the callback after them runs once both are
    // over.
    sequence.Append(tweens.Scale(*self, kBannerScale, kBannerGrowTime).SetEase(engine::Ease::OutBack))
        .AppendInterval(kBannerPause)
        .Append(rise)
        .Join(tweens.Fade(*label, 0, duration).SetEase(engine::Ease::InQuad))
        .AppendCallback([handle = engine::Handle<engine::GameObject>(self)] {
            // The callback keeps a handle, not the raw pointer, so an object already destroyed by
            // something else is skipped.
            if (handle) handle->scene().Destroy(*handle);
        });
}

}  // namespace game
