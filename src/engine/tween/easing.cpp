/*
 * Turns progress into eased progress in two ways: closed formulas chosen by an enum value, and
 * curves interpolated between keyframes. Both settle the ends of their range first, so the general
 * formulas only see input strictly inside it. The name table is indexed by enum value and serves
 * both directions of the name conversion. Curve evaluation finds its segment by binary search, so
 * the keys must stay in time order, which the constructor and AddKey ensure.
 */
#include "engine/tween/easing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace engine {

namespace {

// Four parabolas of equal curvature that meet at height 1. Each later branch shifts t to the
// centre of its arc and adds the arc's low point: at t = 2/2.75 the third arc starts at 7.5625 *
// (0.25/2.75)^2 + 0.9375 = 0.0625 + 0.9375 = 1.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

float Pow2(float x) {
    return std::exp2(x);
}

// One family per line, as in the enum.
// clang-format off
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
// clang-format on

}  // namespace

float Evaluate(Ease ease, float t, float s) {
    // The ends are returned exactly: a finished tween must sit on its end value, not a rounding
    // error away from it. (Written so that NaN lands on 0.)
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            // Falls from 1 at the midpoint to 0 at the end, so the second half mirrors the first:
            // t = 0.75 gives u = 0.5 and 1 - 0.125 = 0.875, while t = 0.25 gives 0.125.
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * 0.5f;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            // The factor makes the first half arrive at 0.5: 4 * 0.125 here, 8 * 0.0625 for the
            // quart and 16 * 0.03125 for the quint.
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * 0.5f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * u * 0.5f;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * u * u * 0.5f;
        }
        case Ease::InExpo:
            // Tends to 2^-10, about 0.001, as t nears 0, so the exact 0 comes from the early
            // return above.
            return Pow2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - Pow2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? Pow2(20.0f * t - 10.0f) * 0.5f : (2.0f - Pow2(-20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(std::max(0.0f, 1.0f - u * u));
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) {
                float u = 2.0f * t;
                return (1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u))) * 0.5f;
            }
            float u = -2.0f * t + 2.0f;
            return (std::sqrt(std::max(0.0f, 1.0f - u * u)) + 1.0f) * 0.5f;
        }
        case Ease::InBack:
            // The square term outweighs the cube early on and pulls the result below 0: with s =
            // 1.70158, t = 0.5 gives 0.3377 - 0.4254 = -0.0877. An s of 0 leaves a plain cubic.
            return (s + 1.0f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Whatever the overshoot, the halves meet at 0.5: u = 1 in the first and u = -1 in the
            // second both cancel c2.
            float c2 = s * 1.525f;
            if (t < 0.5f) {
                float u = 2.0f * t;
                return u * u * ((c2 + 1.0f) * u - c2) * 0.5f;
            }
            float u = 2.0f * t - 2.0f;
            return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) * 0.5f;
        }
        case Ease::InElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            // The sine repeats every 0.3 of t while the power doubles every 0.1, so the swings
            // grow towards the end. The 10.75 offset puts the sine at -1 as t reaches 1, which
            // brings the result to 1.
            return -Pow2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return Pow2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float c5 = 2.0f * kPi / 4.5f;
            float w = std::sin((20.0f * t - 11.125f) * c5);
            return t < 0.5f ? -(Pow2(20.0f * t - 10.0f) * w) * 0.5f
                            : Pow2(-20.0f * t + 10.0f) * w * 0.5f + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at half height: t = 0.25 uses OutBounce(0.5) =
            // 0.765625 and gives (1 - 0.765625) * 0.5 = 0.1171875.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    return t;  // an out-of-range enum value: linear
}

std::string_view EaseName(Ease ease) {
    int i = static_cast<int>(ease);
    // An out-of-range value is named "Linear", matching the fallback at the end of Evaluate.
    return i >= 0 && i < kEaseCount ? kNames[static_cast<std::size_t>(i)] : std::string_view("Linear");
}

// The match is exact, including case.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

// ---- AnimationCurve ----

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero. The slope of 0 is then never used, because every time
    // falls into one of the end clamps of Evaluate.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
    // Inserts after keys of the same time, the order the constructor's stable sort also gives.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (!(time > keys_.front().time)) return keys_.front().value;  // NaN clamps to the start too
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; the segment is [at - 1, at].
    auto at = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // The end clamps above guarantee a key on both sides of `time`, so `at` is neither begin() nor
    // end().
    const Keyframe& a = *(at - 1);
    const Keyframe& b = *at;
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // An infinite tangent is a step: hold the left value until the next key.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float u = (time - a.time) / dt;
    float u2 = u * u;
    float u3 = u2 * u;
    float h00 = 2 * u3 - 3 * u2 + 1;
    float h10 = u3 - 2 * u2 + u;
    float h01 = -2 * u3 + 3 * u2;
    float h11 = u3 - u2;
    // Tangents are slopes per unit of time while u runs from 0 to 1, hence the scaling by dt. With
    // flat keys (0, 0) and (2, 10), time 0.5 gives u = 0.25, h01 = 0.15625 and a result of 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
