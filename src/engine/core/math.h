/*
 * Plain value arithmetic for vectors, colours, floats and ints, with no shared state. Normalising
 * and stepping guard against division by a tiny length, and the integer helpers clamp at the int
 * limits. The Lerp functions extrapolate when t leaves [0, 1]; LerpClamped does not.
 */
#pragma once
// Small value types for positions, directions and colours. World units, angles in degrees.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of each component with no tolerance, so results of different calculations
    // rarely compare equal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing lengths; compare it with a squared limit, as in 25
    // for (3, 4) against 5 * 5.
    constexpr float SqrLength() const { return x * x + y * y; }
    // A length of 1e-5 or less gives the zero vector, so callers cannot count on a unit result.
    // (3, 4) gives (0.6, 0.8).
    Vec2 Normalized() const {
        float l = Length();
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Deliberately usable as an implicit conversion: a Vec2 can be passed where a Vec3 is
    // expected, but z becomes 0, so a trip through xy() and back loses the depth.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // With t = 1.5 the result lies half the distance beyond b.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
        Vec3 d = to - from;
        float l = d.Length();
        // Returning the target itself makes the move end exactly there, without overshoot. The
        // second test keeps the division below from a zero length when maxStep is negative.
        if (l <= maxStep || l < 1e-6f) return to;
        // From the origin to (3, 4, 0) with maxStep 2 the length is 5, giving (1.2, 1.6, 0).
        return from + d / l * maxStep;
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

// Linear colour with components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    // Tints component by component, alpha included; white leaves the other colour unchanged.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // 0xRRGGBB or 0xRRGGBBAA when hasAlpha.
    static constexpr Color FromHex(std::uint32_t v, bool hasAlpha = false) {
        // Moves RGB up to make room for an opaque alpha, so one decoding serves both forms:
        // 0xff8000 becomes 0xff8000ff, about (1, 0.5, 0, 1).
        if (!hasAlpha) v = (v << 8) | 0xffu;
        return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                (v & 0xff) / 255.0f};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// NaN fails both tests and is returned as it is.
constexpr float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float LerpClamped(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Equal ends give 0 instead of dividing by zero. Reversed ends work: a = 10, b = 0, v = 2.5 gives
// -7.5 / -10 = 0.75.
constexpr float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Lands on the target once it is within one step: with maxStep 2, 3 moves to 5 on the way to 10,
// and 9 moves to 10.
inline float MoveTowards(float from, float to, float maxStep) {
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}
// A whole float held to the int range (NaN gives 0): a cast of a float beyond it is undefined.
inline int SaturateToInt(float v) {
    // Only NaN differs from itself.
    if (!(v == v)) return 0;
    // The limit is 2^31 because INT32_MAX has no exact float; the next float below, 2147483520,
    // still fits an int.
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    // The cast drops the fraction, so 2.9 would give 2; RoundToInt rounds before it calls this.
    return static_cast<int>(v);
}
// Halves to the even neighbour, the game's one rounding rule; held to the int range.
inline int RoundToInt(float v) {
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    return SaturateToInt(std::nearbyint(v));
}
// a + b, a - b and a * b held to the int range instead of overflowing.
constexpr int SaturatingAdd(int a, int b) {
    // Widened before the addition, so the sum itself cannot overflow; INT32_MAX + 1 is then
    // clamped back to INT32_MAX.
    const std::int64_t r = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}
constexpr int SaturatingSub(int a, int b) {
    const std::int64_t r = static_cast<std::int64_t>(a) - b;
    return static_cast<int>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}
constexpr int SaturatingMul(int a, int b) {
    // The largest product, INT32_MIN squared, is 2^62 and fits in 64 bits.
    const std::int64_t r = static_cast<std::int64_t>(a) * b;
    return static_cast<int>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

}  // namespace engine
