/*
 * Carries a swipe offer from opening to closing. A derived Offer calls OpenWithCard, which makes
 * the card and gives it callbacks leading to ResolveSwipe; that restores time and, after a short
 * wait, closes the popup with the caller's callback. OnShow and OnHide bracket the frozen state
 * and share the saved time scale. offerSerial_ goes up with each opening and hand-over, so a
 * delayed close can tell that its offer has been replaced. Tweens and delays run unscaled, since
 * game time stands still.
 */
#include "cards/swipe_offer.h"

#include <algorithm>
#include <cctype>

#include "camera/camera_follower.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "units/character.h"
#include "units/health_bar.h"

namespace game {

namespace {

constexpr float kDimmerAlpha = 0.85f;
constexpr float kDimmerInSeconds = 0.25f;
constexpr float kDimmerOutSeconds = 0.2f;
constexpr float kArrowsInSeconds = 0.4f;
constexpr float kArrowsOutSeconds = 0.25f;
constexpr float kCloseDelay = 0.15f;
constexpr float kAutoPlayDelay = 0.2f;
constexpr float kHealthBarFade = 0.75f;

engine::TweenManager& Tweens() {
    return engine::Runtime::Current().tweens();
}

// Does nothing when the enemy manager, its target or the box collider is absent, so showing and
// hiding don't depend on a complete run.
void SetTowerTargetCollider(bool enabled) {
    EnemyManager* enemies = EnemyManager::Existing();
    engine::GameObject* target = enemies ? enemies->towerTarget.Get() : nullptr;
    if (!target) return;
    if (auto* collider = target->GetComponent<engine::BoxCollider2D>()) collider->SetEnabled(enabled);
}

void ToggleHud(bool offerShown) {
    RunHud& hud = GameManager::seams.Hud();
    hud.ToggleBottomBar(offerShown);
    hud.ToggleSpecialAbilities(!offerShown);
}

// Takes a copy because it lowers the letters in place. The unsigned char parameter matters:
// std::tolower is undefined for negative char values.
bool NameHasShadow(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("shadow") != std::string::npos;
}

}  // namespace

// ---- showing and hiding ----

void SwipeOffer::OnShow() {
    engine::Time& time = engine::Runtime::Current().time();
    // Read before time is stopped, since ResolveSwipe and OnHide both put this value back.
    _prevTimeScale = time.timeScale();
    time.SetTimeScale(0);
    SetTowerTargetCollider(false);
    ToggleHud(true);
    // Shrinks the arrows to nothing, so they stay unseen until AnimateArrows grows them after the
    // dimmer's fade.
    for (engine::ui::Image* arrow : {arrow1.Get(), arrow2.Get()})
        if (arrow) arrow->transform().localScale = {0, 0, 1};
    FadeBG(true);
}

void SwipeOffer::OnHide() {
    // The popup can be hidden during shutdown, when there is no runtime left to ask for its clock.
    if (engine::Runtime::Exists()) engine::Runtime::Current().time().SetTimeScale(_prevTimeScale);
    FadeBG(false);
    ToggleHud(false);
    SetTowerTargetCollider(true);
}

// ---- opening ----

SwipeableCard* SwipeOffer::OpenWithCard(const std::string& templateName, CardDataPtr card,
                                        Callback onComplete) {
    // Overwrites a callback still held from an earlier offer without calling it; HandOver is the
    // way to keep that one.
    _onComplete = std::move(onComplete);
    // From here on, a close still waiting for the previous offer sees a different number and
    // leaves the popup open.
    ++offerSerial_;
    if (CameraFollower* follower = CameraFollower::Existing()) follower->ZoomInToPlacement();

    if (SwipeableCard* old = _card.Get()) old->gameObject().scene().Destroy(old->gameObject());
    _card = nullptr;
    // Without an authored anchor the card is placed directly under the popup.
    engine::GameObject* anchor = cardAnchor ? &cardAnchor->gameObject() : &gameObject();
    // Nothing is instantiated without card data, so the single test of swipe below covers missing
    // data, a failed template and a template that lacks the component.
    engine::GameObject* made = card ? gameObject().scene().Instantiate(templateName, anchor) : nullptr;
    SwipeableCard* swipe = made ? made->GetComponent<SwipeableCard>() : nullptr;
    if (!swipe) {
        // Nothing to swipe: hand control straight back rather than leave the game frozen.
        engine::Log::Error("No card to offer (card {}, template \"{}\"): the offer closes",
                           card ? card->cardId : "none", templateName);
        // _card doesn't refer to this object, so no later clean-up would find it.
        if (made) made->scene().Destroy(*made);
        ResolveSwipe(false);
        return nullptr;
    }
    _card = swipe;
    LiftHeroes(true);
    engine::Handle<SwipeOffer> self(this);
    // Serves as both callbacks of the card, because ResolveSwipe makes no use of the side. The
    // handle turns a late call into a no-op once the popup is gone.
    auto resolve = [self] {
        if (self) self->ResolveSwipe(false);
    };
    swipe->Configure(GetContentRoot(*swipe), resolve, resolve, std::move(card));
    swipe->RecalculateForContent();
    return swipe;
}

// The delayed call captures the handle of the current card, so an offer opened during the wait
// isn't swiped by the previous offer's call.
void SwipeOffer::AutoPlayIfOn() {
    if (!GameManager::seams.AutoPlay().IsAutoPlayer()) return;
    Tweens()
        .DelayedCall(
            kAutoPlayDelay,
            [card = _card] {
                if (card) card->FlyOut(engine::Random::Range(0, 100) < 50);
            },
            true)
        .SetTarget(_card.Get());
}

// ---- resolving ----

void SwipeOffer::ResolveSwipe(bool /*isLeft*/) {
    engine::Runtime& runtime = engine::Runtime::Current();
    runtime.haptics().Play(engine::HapticPreset::MediumImpact);
    runtime.time().SetTimeScale(_prevTimeScale);
    if (GameManager* gm = GameManager::Existing()) gm->isPaused = false;

    // Taken now: an offer opened during the short wait below stores its own callback.
    Callback done = std::move(_onComplete);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    _onComplete = nullptr;
    const CanvasPopups id = PopupId();
    Tweens()
        .DelayedCall(
            kCloseDelay,
            [self = engine::Handle<SwipeOffer>(this), id, serial = offerSerial_,
             done = std::move(done)]() mutable {
                if (!self) return;
                // A newer offer already took the popup over: leave it open.
                if (serial != self->offerSerial_) {
                    // The earlier offer's caller still has to learn that its offer ended, although
                    // the popup now belongs to another one.
                    if (done) done();
                    return;
                }
                CanvasController::ClosePopup(id, std::move(done));
            },
            true)
        .SetTarget(this);

    if (CameraFollower* follower = CameraFollower::Existing()) follower->ZoomNormal();
    LiftHeroes(false);
}

// A null draw is passed on as it is; OpenWithCard then logs it and resolves the offer.
void SwipeOffer::Init(CardType /*requestedType*/, Callback onComplete) {
    Offer(Draw(), std::move(onComplete));
}

// The optional and the function inside it say different things: no value means the offer did not
// give way, while a value holding an empty function means it did and there is nothing to call.
std::optional<SwipeOffer::Callback> SwipeOffer::HandOver() {
    SwipeableCard* card = _card.Get();
    if (!card || card->decided()) return std::nullopt;
    // Keeps the card's data alive beyond the card object, which is destroyed just below.
    CardDataPtr offered = card->card;
    ++offerSerial_;
    card->gameObject().scene().Destroy(card->gameObject());
    _card = nullptr;
    if (CameraFollower* follower = CameraFollower::Existing()) follower->ZoomNormal();
    LiftHeroes(false);
    Callback original = std::move(_onComplete);
    _onComplete = nullptr;
    // With no data there is no card to show again, so the caller gets the offer's own callback
    // back.
    if (!offered) return original;
    engine::Handle<SwipeOffer> self(this);
    // Meant to be called once, as the first call moves the original callback out. If the popup is
    // gone by then, the original runs directly so that whoever waits for it isn't left hanging.
    return Callback([self, offered, original = std::move(original)]() mutable {
        if (!self) {
            if (original) original();
            return;
        }
        // Opened before the offer is built again, so the popup is asked to show before its new
        // card goes in.
        CanvasController::Open(self->PopupId());
        self->Offer(offered, std::move(original));
    });
}

void SwipeOffer::LiftHeroes(bool aboveDimmer) {
    GameManager* gm = GameManager::Existing();
    if (!gm) return;
    // Sorting layer and object layer change as a pair: lifting and lowering must touch the same
    // two properties, or a hero would stay half in the UI.
    const char* sorting = aboveDimmer ? "MoreUI" : "Game";
    const int layer = aboveDimmer ? engine::Layers::UI : engine::Layers::Default;
    for (const auto& handle : gm->CreatedCharacters) {
        auto* hero = dynamic_cast<Character*>(handle.Get());
        // One test covers both a handle whose object is gone and an object that is no Character,
        // as dynamic_cast yields null for either.
        if (!hero) continue;
        if (HealthBar* bar = hero->presentation().rig().healthBar.Get())
            if (engine::ui::Canvas* canvas = bar->canvas.Get()) canvas->SetSortingLayerName(sorting);
        for (const auto& r : hero->presentation().spriteRenderers())
            if (engine::SpriteRenderer* renderer = r.Get()) {
                renderer->SetSortingLayerName(sorting);
                renderer->gameObject().layer = layer;
            }
        hero->UpdateHealthUI(true, kHealthBarFade);
    }
}

// ---- dimmer and arrows ----

void SwipeOffer::FadeBG(bool show) {
    engine::ui::Image* dimmer = blackBG.Get();
    if (!dimmer || !engine::Runtime::Exists()) return;
    engine::TweenManager& tweens = Tweens();
    // OnShow starts this fade and Offer starts it again, so the earlier one must go first. The
    // waiting arrow call has the dimmer as its target too, so a hide also stops arrows that have
    // yet to appear.
    tweens.KillTweensOf(dimmer);
    engine::Handle<SwipeOffer> self(this);
    if (show) {
        dimmer->SetAlpha(0);
        dimmer->gameObject().SetActive(true);
        // Counted from the end of the dimmer's 0.25 s fade: with a delay of 0.5 the arrows start
        // after 0.75 s, with 0 as soon as the fade ends.
        const float pause = ArrowsDelay();
        tweens.Fade(*dimmer, kDimmerAlpha, kDimmerInSeconds).SetUpdate(true).OnComplete([self, pause] {
            if (!self) return;
            if (pause <= 0) {
                self->AnimateArrows(true);
                return;
            }
            Tweens()
                .DelayedCall(
                    pause,
                    [self] {
                        if (self) self->AnimateArrows(true);
                    },
                    true)
                .SetTarget(self->blackBG.Get());
        });
        return;
    }
    tweens.Fade(*dimmer, 0, kDimmerOutSeconds).SetUpdate(true).OnComplete([self] {
        if (!self) return;
        // Switched off only once the fade has finished; doing it earlier would cut the fade short.
        if (engine::ui::Image* d = self->blackBG.Get()) d->gameObject().SetActive(false);
        self->AnimateArrows(false);
    });
}

void SwipeOffer::AnimateArrows(bool intro) {
    for (engine::ui::Image* arrow : {arrow1.Get(), arrow2.Get()}) {
        if (!arrow) continue;
        engine::GameObject& o = arrow->gameObject();
        Tweens().KillTweensOf(&o);
        // Sets the starting scale explicitly, so an animation interrupted halfway begins again
        // from full size or from nothing.
        o.transform().localScale = intro ? engine::Vec3{0, 0, 1} : engine::Vec3{1, 1, 1};
        Tweens()
            .Scale(o, intro ? engine::Vec3{1, 1, 1} : engine::Vec3{0, 0, 1},
                   intro ? kArrowsInSeconds : kArrowsOutSeconds)
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
    }
}

// ---- drawback badges ----

bool SwipeOffer::IsNegative(const EffectStep& step) {
    switch (step.type) {
        case EffectType::Kill:
            return !step.affectEnemies;
        case EffectType::RerollUnits:
        case EffectType::RemoveRandom:
            return true;
        case EffectType::ModifyHPPercent:
            return step.percent < 0;
        default:
            return false;
    }
}

// For a kill without a class, amount 1 gives "-1 hero", 2 gives "-2 heroes", and 0 or less means
// everyone: "All heroes fall". A health loss gets its minus sign from the number itself.
std::string SwipeOffer::DrawbackText(const EffectStep& step) {
    if (!step.uiHint.empty()) return step.uiHint;
    // Carries its own leading space, so it can be joined into a sentence whether or not a class is
    // named.
    const std::string cls =
        step.targetClass == ArenaClass::Any ? "" : " " + std::string(ToString(step.targetClass));
    switch (step.type) {
        case EffectType::Kill:
            if (step.amount <= 0) return "All" + cls + " heroes fall";
            if (!cls.empty()) return "-" + std::to_string(step.amount) + cls;
            return "-" + std::to_string(step.amount) + (step.amount == 1 ? " hero" : " heroes");
        case EffectType::RemoveRandom:
            return "-1 random hero";
        case EffectType::RerollUnits:
            return "Team rerolled";
        case EffectType::ModifyHPPercent:
            return FormatShortNumber(step.percent) + "% HP" + cls;
        default:
            return {};
    }
}

std::string SwipeOffer::DrawbackIcon(const EffectStep& step) {
    switch (step.type) {
        case EffectType::ModifyHPPercent:
            return "card_blood";
        case EffectType::RerollUnits:
            return "card_reroll";
        // Both ways of losing heroes, Kill and RemoveRandom, end up here.
        default:
            return "card_skull";
    }
}

std::vector<EffectStep> SwipeOffer::GetNegative(const std::optional<EffectBundle>& bundle) {
    std::vector<EffectStep> out;
    if (!bundle) return out;
    for (const EffectStep& s : bundle->steps)
        if (IsNegative(s)) out.push_back(s);
    return out;
}

// Both sides name their drawback the same way, so the badge never shows a bare dash.
void SwipeOffer::FillBadge(engine::ui::Image* icon, engine::ui::Text* text,
                           const std::optional<EffectBundle>& bundle) {
    // The badge is the icon's parent, so hiding it takes the icon along. Without an icon there is
    // no badge to switch, and only the text can be filled.
    engine::GameObject* badge = icon ? icon->gameObject().parent() : nullptr;
    const std::vector<EffectStep> negatives = GetNegative(bundle);
    if (negatives.empty()) {
        if (badge) badge->SetActive(false);
        return;
    }
    // Only the first drawback in step order is shown; further ones in the same bundle don't reach
    // the badge.
    const EffectStep& first = negatives.front();
    if (text) text->SetText(DrawbackText(first));
    if (icon) icon->SetSprite(DrawbackIcon(first));
    if (badge) badge->SetActive(true);
}

void SwipeOffer::SetupNegatives() {
    const SwipeableCard* card = _card.Get();
    if (!card || !card->card) {
        // Hides both badges, so those of a previous offer don't linger when there is no card.
        for (engine::ui::Image* icon : {leftIconImage.Get(), rightIconImage.Get()})
            if (icon && icon->gameObject().parent()) icon->gameObject().parent()->SetActive(false);
        return;
    }
    FillBadge(leftIconImage.Get(), leftText.Get(), card->card->left);
    FillBadge(rightIconImage.Get(), rightText.Get(), card->card->right);
}

// The children are searched twice, so that a "ContentRoot" wins even when an image child comes
// before it. A match without a RectTransform is passed over and the search goes on; the result is
// null only if the root has none either.
engine::ui::RectTransform* SwipeOffer::GetContentRoot(SwipeableCard& card) {
    engine::GameObject& root = card.gameObject();
    for (engine::GameObject* child : root.children())
        if (child->name == "ContentRoot")
            if (auto* rt = child->GetComponent<engine::ui::RectTransform>()) return rt;
    for (engine::GameObject* child : root.children())
        if (child->GetComponent<engine::ui::Image>() && !NameHasShadow(child->name))
            if (auto* rt = child->GetComponent<engine::ui::RectTransform>()) return rt;
    return root.GetComponent<engine::ui::RectTransform>();
}

}  // namespace game
