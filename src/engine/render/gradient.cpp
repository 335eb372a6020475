/*
 * Clamps and stably sorts both key lists once, at construction, which lets Evaluate scan them in
 * time order. Colour and alpha are looked up separately, and the alpha keys alone decide the
 * result's alpha.
 */
#include "engine/render/gradient.h"

#include <algorithm>

namespace engine {

namespace {
template <class Key>
void SortKeys(std::vector<Key>& keys) {
    for (auto& k : keys) k.time = Clamp01(k.time);
    // Stable, so keys sharing a time keep their given order: with keys at 0, 0.5 and 0.5, t = 0.5
    // takes the last one, a hard step.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Index of the key at or before t and the blend towards the next one.
template <class Key>
std::pair<std::size_t, float> Locate(const std::vector<Key>& keys, float t) {
    // Needs at least one key; Evaluate checks for empty lists first.
    if (t <= keys.front().time) return {0, 0.0f};
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        if (t < keys[i + 1].time) {
            float span = keys[i + 1].time - keys[i].time;
            // Keys at 0.2 and 0.6 with t = 0.3 give 0.25.
            return {i, span > 0 ? (t - keys[i].time) / span : 0.0f};
        }
    }
    return {keys.size() - 1, 0.0f};
}
}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
    : colors_(std::move(colors)), alphas_(std::move(alphas)) {
    SortKeys(colors_);
    SortKeys(alphas_);
}

Gradient Gradient::FromTo(Color start, Color end) {
    return Gradient({{start, 0}, {end, 1}}, {{start.a, 0}, {end.a, 1}});
}

Color Gradient::Evaluate(float t) const {
    t = Clamp01(t);
    Color out = Color::White();
    if (!colors_.empty()) {
        auto [i, f] = Locate(colors_, t);
        Color a = colors_[i].color;
        Color b = i + 1 < colors_.size() ? colors_[i + 1].color : a;
        out = Color::Lerp(a, b, f);
    }
    out.a = 1;
    if (!alphas_.empty()) {
        auto [i, f] = Locate(alphas_, t);
        float a = alphas_[i].alpha;
        float b = i + 1 < alphas_.size() ? alphas_[i + 1].alpha : a;
        out.a = Lerp(a, b, f);
    }
    return out;
}

}  // namespace engine
