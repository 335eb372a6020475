#pragma once
// UIManager: the run's coin counter. Credits the coins of every landed gold coin and animates the
// counter: the number counts up, the label pops and flashes gold. A kill also throws a few small
// coins that home in on the counter, which bounces as they arrive. One per game scene.
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "feedback/lerp_particles.h"
#include "framework/singleton.h"

namespace game {

class UIManager : public framework::Singleton<UIManager> {
public:
    // The coin counter's text and the root of its canvas, set by the scene builder.
    engine::Handle<engine::ui::Text> goldLabel;
    engine::Handle<engine::GameObject> canvasRoot;
    // The homing coins, aimed at the counter (set by the scene builder; none: no burst).
    engine::Handle<LerpParticles> coinBurst;
    static constexpr int kBurstCoins = 3;

    // Credits amount coins to the persistent balance at once, then animates the label from the old
    // balance to the new one (0.4 s, ease-out-expo, rounded halves to even), pops its scale 1 ->
    // 1.6 -> 1 and fades its colour from gold to white. A call while an animation runs restarts it
    // from the balance before this call.
    void AddGold(int amount);
    // Throws kBurstCoins homing coins from a world point (a killed enemy).
    void BurstCoinsFrom(engine::Vec3 worldPosition);
    // The coin label's scene object: where flying coins go. Null when the scene has none.
    engine::GameObject* GetGoldTarget() const;

    // The persistent coin balance (RunCoins).
    static int CoinBalance();

    // The number the label shows now (mid-animation too).
    int displayedGold() const { return displayed_; }

    void Start() override;
    // Follows the balance when it changes outside AddGold (a draw or an upgrade spends coins while
    // the counter is up), once no count animation is running.
    void Update() override;

private:
    void ShowNumber(int value);

    int displayed_ = 0;
    engine::TweenHandle countTween_;
};

}  // namespace game
