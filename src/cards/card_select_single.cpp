/*
 * Draws one library card, opens it face down and flips it up, while two upgrade strips wait at
 * zero alpha. Offer subscribes to the card's swipe progress, and each value it reports fades the
 * strip on the side the card leans to. The subscription belongs to one card: it is dropped before
 * another card is opened and again when the popup hides. The tweens here run on unscaled time,
 * because the game is frozen while the offer is shown.
 */
#include "cards/card_select_single.h"

#include <algorithm>
#include <cmath>

#include "cards/card_library.h"
#include "cards/upgrade_path.h"
#include "engine/core/game_object.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"

namespace game {

namespace {

constexpr float kPathFadeSeconds = 0.1f;
// The strip is fully shown at two thirds of the decision travel.
constexpr float kPathRevealGain = 1.5f;

engine::TweenManager& Tweens() {
    return engine::Runtime::Current().tweens();
}

// Drag progress can arrive faster than a fade lasts. Killing the running fade first lets the new
// one go on from the current alpha, instead of two tweens writing different values.
void FadeGroup(engine::ui::CanvasGroup* group, float alpha) {
    if (!group) return;
    Tweens().KillTweensOf(group);
    Tweens()
        .To(
            group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha,
            kPathFadeSeconds)
        .SetUpdate(true);
}

UpgradePath* PathOf(engine::ui::CanvasGroup* group) {
    return group ? group->GetComponent<UpgradePath>() : nullptr;
}

}  // namespace

CardDataPtr CardSelectSingle::Draw() const {
    const std::shared_ptr<CardLibrary> library = CardLibrary::Instance();
    return library ? library->GetRandom() : nullptr;
}

void CardSelectSingle::Offer(CardDataPtr offered, Callback onComplete) {
    // Has to come before OpenWithCard, which destroys the previous card: afterwards there would be
    // no card left to unsubscribe from.
    Unsubscribe();
    GameManager* gm = GameManager::Existing();
    SwipeableCard* card =
        OpenWithCard(gm ? gm->CardGO : std::string(), std::move(offered), std::move(onComplete));
    if (!card) return;
    subscribedCard_ = card;
    subscription_ = card->OnSwipeProgress.Subscribe([self = engine::Handle<CardSelectSingle>(this)](float t) {
        if (self) self->UpdateUpgradePathFade(t);
    });
    PlayIntroWithFlip(*card);
    FadeBG(true);
    SetupNegatives();
    for (engine::ui::CanvasGroup* group : {UpgradePathLeft.Get(), UpgradePathRight.Get()})
        if (group) {
            // A fade left over from the last drag would otherwise go on changing the alpha after
            // it is reset here.
            Tweens().KillTweensOf(group);
            group->alpha = 0;
        }
    if (UpgradePath* left = PathOf(UpgradePathLeft.Get())) left->SetupSide(card->card->left);
    if (UpgradePath* right = PathOf(UpgradePathRight.Get())) right->SetupSide(card->card->right);
    AutoPlayIfOn();
}

void CardSelectSingle::UpdateUpgradePathFade(float t) {
    const float v = std::min(std::abs(kPathRevealGain * t), 1.0f);
    FadeGroup(UpgradePathLeft.Get(), t < 0 ? v : 0);
    FadeGroup(UpgradePathRight.Get(), t > 0 ? v : 0);
}

void CardSelectSingle::OnHide() {
    SwipeOffer::OnHide();
    Unsubscribe();
}

// Can be called repeatedly: a destroyed card yields null from the handle, and both fields are
// cleared, so a second call finds nothing to do.
void CardSelectSingle::Unsubscribe() {
    if (SwipeableCard* card = subscribedCard_.Get()) card->OnSwipeProgress.Unsubscribe(subscription_);
    subscribedCard_ = nullptr;
    subscription_ = 0;
}

// The card rises and shrinks to normal size in 0.35 s. At 0.45 s it is squeezed to an eighth of
// its width, at 0.55 s the front replaces the back while it is that thin, and by 0.65 s it is wide
// again. Changing one delay or duration means checking the others, or the swap becomes visible.
void CardSelectSingle::PlayIntroWithFlip(SwipeableCard& card) {
    engine::ui::RectTransform* content = card.content();
    if (!content) return;
    engine::GameObject& o = content->gameObject();
    engine::TweenManager& tweens = Tweens();
    card.ShowBack();
    content->SetAnchoredPosition({0, -800});
    o.transform().localScale = {2.5f, 2.5f, 1};
    o.transform().localRotation = 0;
    engine::ui::CanvasGroup* group = card.GetComponent<engine::ui::CanvasGroup>();
    if (group) {
        group->alpha = 0;
        tweens
            .To(
                group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, 0.25f)
            .SetUpdate(true);
    }
    tweens
        .To(
            content, [content] { return content->anchoredPosition().y; },
            [content](float y) { content->SetAnchoredPositionY(y); }, -60.0f, 0.35f)
        .SetEase(engine::Ease::OutCubic)
        .SetUpdate(true);
    tweens.Scale(o, engine::Vec3{1, 1, 1}, 0.35f).SetEase(engine::Ease::OutBack).SetUpdate(true);

    engine::Handle<SwipeableCard> handle(&card);
    // Both delayed calls have the card as their tween target and also check its handle, since
    // another offer may destroy the card before they fire.
    tweens
        .DelayedCall(
            0.45f,
            [handle] {
                if (!handle || !handle->content()) return;
                SoundManager::PlaySound(SoundNames::CardSparkle);
                Tweens()
                    .Scale(handle->content()->gameObject(), engine::Vec3{0.125f, 1.6f, 1}, 0.1f)
                    .SetEase(engine::Ease::OutQuad)
                    .SetUpdate(true);
            },
            true)
        .SetTarget(&card);
    tweens
        .DelayedCall(
            0.55f,
            [handle, self = engine::Handle<CardSelectSingle>(this)] {
                if (!handle || !handle->content()) return;
                SoundManager::PlaySound(SoundNames::CardFlip);
                if (self && self->psAnims) self->psAnims->PlaySequence();
                handle->ShowFront();
                Tweens()
                    .Scale(handle->content()->gameObject(), engine::Vec3{1, 1, 1}, 0.1f)
                    .SetEase(engine::Ease::OutBack)
                    .SetUpdate(true);
            },
            true)
        .SetTarget(&card);
}

}  // namespace game
