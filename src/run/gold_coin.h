#pragma once
// The gold coin a dying enemy drops: it hops, then flies in an arc to the coin counter and credits
// its coins when it lands. The template "GoldCoin" carries a GoldCoinFly on its root and the coin
// art on a child.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "feedback/ui_point.h"

namespace engine {
class Catalog;
}

namespace game {

class GoldCoinFly : public engine::Component {
public:
    static constexpr const char* kTemplateName = "GoldCoin";

    engine::Handle<engine::GameObject> targetUI;  // the coin label
    int goldAmount = 0;
    engine::Vec3 worldTarget;  // where the label shows in the world, z 0

    // Stores the label and the amount and works out worldTarget through the main camera (straight
    // up when there is no label or camera); starts the hop at once and the flight 0.5 s later.
    void Init(engine::GameObject* uiTarget, int amount);
    // The flight: 0.6 s, ease-in-out-quad, along the straight line lifted by 2 sin(pi t).
    void StartFlyToUI();
    // Credits goldAmount (UIManager::AddGold), plays "Coin" and destroys the coin.
    void OnReachTarget();

    bool landed() const { return landed_; }

private:
    bool landed_ = false;
};

// Registers the "GoldCoin" template.
void RegisterGoldCoinTemplate(engine::Catalog& catalog);

}  // namespace game
