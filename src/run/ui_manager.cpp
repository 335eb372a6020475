/*
 * Shows the coin balance in a label and animates it when coins are credited. The persistent
 * balance is the source of truth, and displayed_ records the number last shown. AddGold credits
 * first and animates afterwards, and Update copies outside changes to the label only while no
 * count is running, since it would otherwise cut the animation short.
 */
#include "run/ui_manager.h"

#include <string>

#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "run/game_manager.h"

namespace game {

namespace {

constexpr engine::Color kGold{1, 0.8f, 0.2f, 1};

}  // namespace

int UIManager::CoinBalance() {
    return GameManager::seams.Coins().CoinBalance();
}

void UIManager::Start() {
    ShowNumber(CoinBalance());
}

void UIManager::Update() {
    if (countTween_.IsActive()) return;
    const int balance = CoinBalance();
    if (balance != displayed_) ShowNumber(balance);
}

void UIManager::AddGold(int amount) {
    const int before = CoinBalance();
    GameManager::seams.Coins().AddCoins(amount);
    // Computed here, not read back, and clamped on overflow. With 10 coins, adding 5 counts 10 to
    // 15; adding 5 more mid-count restarts from 15 towards 20.
    const int after = engine::SaturatingAdd(before, amount);

    engine::ui::Text* label = goldLabel.Get();
    if (!label) {
        displayed_ = after;
        return;
    }
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();

    // The number: from the old balance to the new one.
    tweens.KillTweensOf(label);
    countTween_ = tweens
                      .Value(label, static_cast<float>(before), static_cast<float>(after), 0.4f,
                             [self = engine::Handle<UIManager>(this)](float v) {
                                 // The handle guards against the manager being destroyed before
                                 // the tween ends.
                                 if (self) self->ShowNumber(engine::RoundToInt(v));
                             })
                      .SetEase(engine::Ease::OutExpo);

    // The pop.
    engine::GameObject& labelObject = label->gameObject();
    tweens.KillTweensOf(&labelObject);
    // A pop killed halfway leaves the label enlarged, so the scale is reset before the next one
    // starts.
    labelObject.transform().localScale = {1, 1, 1};
    engine::TweenHandle pop = tweens.Sequence();
    pop.Append(tweens.Scale(labelObject, 1.6f, 0.15f).SetEase(engine::Ease::OutBack))
        .Append(tweens.Scale(labelObject, 1.0f, 0.2f).SetEase(engine::Ease::InBack))
        .SetTarget(&labelObject);

    // The gold flash.
    label->SetColor(kGold);
    tweens.Tint(*label, engine::Color::White(), 0.4f);
}

void UIManager::BurstCoinsFrom(engine::Vec3 worldPosition) {
    if (LerpParticles* burst = coinBurst.Get()) burst->EmitAtLocation(worldPosition, kBurstCoins);
}

engine::GameObject* UIManager::GetGoldTarget() const {
    return goldLabel ? &goldLabel->gameObject() : nullptr;
}

void UIManager::ShowNumber(int value) {
    displayed_ = value;
    if (engine::ui::Text* label = goldLabel.Get()) label->SetText(std::to_string(value));
}

}  // namespace game
