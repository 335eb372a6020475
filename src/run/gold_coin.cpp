/*
 * Takes a dropped gold coin from its first hop to the payout. Init fixes the destination, starts
 * the hop and schedules the flight; StartFlyToUI carries the coin there along an arc;
 * OnReachTarget credits the gold, plays the sound and destroys the object. Gold is credited on
 * arrival, so a coin destroyed earlier pays nothing. The registered template supplies the
 * component on the root and a spinning sprite below it.
 */
#include "run/gold_coin.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"
#include "run/ui_manager.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

constexpr float kDropBelow = 1.05f;
constexpr float kHopHeight = 1.5f;
constexpr float kHopHalf = 0.2f;
// Must stay longer than the hop, which takes 2 x 0.2 = 0.4 s; otherwise hop and flight would both
// write the position. The coin rests for the remaining 0.1 s.
constexpr float kFlightDelay = 0.5f;
constexpr float kFlightDuration = 0.6f;
constexpr float kFlightLift = 2;
// Far enough off screen that a coin with nowhere to go simply leaves upwards.
constexpr float kNoTargetRise = 30;

}  // namespace

void GoldCoinFly::Init(engine::GameObject* uiTarget, int amount) {
    targetUI = uiTarget;
    goldAmount = amount;
    const engine::Vec3 here = transform().position();
    // The destination is worked out once, here, so the flight does not follow a camera or UI
    // element that moves later.
    if (uiTarget && engine::Camera::Main())
        worldTarget = UiObjectToWorld(*uiTarget);
    else
        worldTarget = {here.x, here.y + kNoTargetRise, 0};

    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    engine::GameObject& self = gameObject();
    // The hop begins at the drop point but lands lower. Dropped at y 5, the coin rises to 5 - 1.05
    // + 1.5 = 5.45 and comes down to 3.95.
    const engine::Vec3 start = here - engine::Vec3{0, kDropBelow, 0};
    engine::TweenHandle hop = tweens.Sequence();
    hop.Append(
           tweens.Move(self, start + engine::Vec3{0, kHopHeight, 0}, kHopHalf).SetEase(engine::Ease::OutQuad))
        .Append(tweens.Move(self, start, kHopHalf).SetEase(engine::Ease::InQuad))
        .SetTarget(&self);
    tweens
        .DelayedCall(kFlightDelay,
                     [h = engine::Handle<GoldCoinFly>(this)] {
                         if (h) h->StartFlyToUI();
                     })
        .SetTarget(&self);
}

void GoldCoinFly::StartFlyToUI() {
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    engine::GameObject& self = gameObject();
    // Read only now, after the hop, so the flight starts where the coin actually rests.
    const engine::Vec3 from = transform().position();
    const engine::Vec3 to = worldTarget;
    engine::Handle<GoldCoinFly> h(this);
    tweens
        .Value(&self, 0, 1, kFlightDuration,
               [h, from, to](float t) {
                   if (!h) return;
                   engine::Vec3 p = engine::Vec3::Lerp(from, to, t);
                   // The sine is 0 at both ends, so the arc leaves start and destination unchanged
                   // and adds 2 units halfway. From y 4 to y 10 the midpoint is 7 + 2 = 9.
                   p.y += kFlightLift * std::sin(engine::kPi * t);
                   h->transform().SetPosition(p);
               })
        .SetEase(engine::Ease::InOutQuad)
        .OnComplete([h] {
            if (h) h->OnReachTarget();
        });
}

void GoldCoinFly::OnReachTarget() {
    // Guards the payout: a second call must not credit the same coin again.
    if (landed_) return;
    landed_ = true;
    if (UIManager* ui = UIManager::Existing()) ui->AddGold(goldAmount);
    SoundManager::PlaySound(SoundNames::Coin);
    gameObject().scene().Destroy(gameObject());
}

void RegisterGoldCoinTemplate(engine::Catalog& catalog) {
    catalog.RegisterTemplate(GoldCoinFly::kTemplateName, [](engine::GameObject& root) {
        root.AddComponent<GoldCoinFly>();
        // The sprite sits on a child so that the spin's scale tween leaves the root alone, which
        // the hop and flight move.
        engine::GameObject& art = root.scene().CreateObject("Sprite", &root);
        auto& sprite = art.AddComponent<engine::SpriteRenderer>("coin", engine::Vec2{0.9f, 0.9f});
        sprite.sortingLayer = engine::SortingLayer::Game;
        sprite.sortingOrder = draw_order::kCoins;
        sprite.SetFloat(engine::kGlowProperty, 1.5f);
        // A slow spin: the coin turns edge-on and back while it flies.
        engine::Runtime::Current()
            .tweens()
            .Scale(art, engine::Vec3{0.35f, 1, 1}, 0.35f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    });
}

}  // namespace game
