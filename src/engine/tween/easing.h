#pragma once
// Easing functions and authored curves: how a tween's progress (0 at its start, 1 at its end) maps
// to the share of the way from the start value to the end value.
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// The classic easing equations. In* start slowly, Out* end slowly, InOut* do both; Back overshoots
// (by the overshoot parameter), Elastic oscillates past the ends, Bounce bounces on the end value.
// One family per line.
// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr float kDefaultOvershoot = 1.70158f;

// Pure; t is clamped to [0, 1]. Every ease gives exactly 0 at t = 0 and exactly 1 at t = 1.
// `overshoot` is only read by the Back eases (1.70158 overshoots by about 10 %).
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

// The name of an ease as authored in data ("OutBack"), and back. Unknown names give nullopt.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

// One point of an AnimationCurve. Tangents are slopes (value units per time unit).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key from the left
    float outTangent = 0;  // slope leaving this key to the right
};

// A curve through keyframes, cubic Hermite between neighbours, flat (clamped) before the first key
// and after the last. An empty curve evaluates to 0; a single key to its value.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys at the same time keep their order.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S curve from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    void AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
