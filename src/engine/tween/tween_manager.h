#pragma once
namespace engine {
class TweenManager {
public:
    void Tick(float scaledDelta, float unscaledDelta);
};
}  // namespace engine
