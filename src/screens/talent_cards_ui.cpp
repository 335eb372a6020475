/*
 * Runs the card collection panel: a scrolled grid of fixed cells whose cards move between them,
 * and an overlay that plays out a draw. PullNewCard makes the draw first and then presents it as a
 * chain of callbacks: flight, flip, then InsertCard or MergeCards, which use ShowStats and
 * ScrollTo on the way and end in Finish. presenting_ spans that chain and blocks a second draw. At
 * rest elements[i] sits in elementAreas[i], face-up cards first, and Setup rebuilds that order
 * from the owned cards. Callbacks capture handles and test them, because a card or the panel may
 * be gone when a tween ends.
 */
#include "screens/talent_cards_ui.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/haptics/haptics.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "meta/currency.h"
#include "meta/talent_cards.h"
#include "run/main_scene_parts.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;
namespace art = popup_art;

constexpr float kFadeSeconds = 0.35f;
constexpr float kFlySeconds = 1.85f;
// The fan-out starts 0.3 s into the flight and lasts 0.5 + 0.6 + 0.35 = 1.45 s, so it is over at
// 1.75 s, just before the 1.85 s flight ends and the card turns over. Keep that margin when
// changing any of these times.
constexpr float kFanOutDelay = 0.3f;
constexpr float kStatsSeconds = 2;
// Shared by the new card's drop and the slide of the later cards, so the whole grid settles
// together.
constexpr float kPlaceSeconds = 0.35f;
constexpr float kMergePlaceSeconds = 0.25f;
constexpr float kToAnchorsSeconds = 0.15f;
constexpr float kScrollSeconds = 0.5f;
// Between the header and the draw button, which sits clear of the bottom bar (250 high).
constexpr Vec2 kGridView{1040, 1080};
// The first row's centre below the content's top, and the room left under the last row.
constexpr float kFirstRowDepth = 250;
constexpr float kGridBottomMargin = 40;
constexpr float kGridViewY = 120;

// Needs a current runtime; unlike Haptic, it does not test for one.
engine::TweenManager& Tweens() {
    return engine::Runtime::Current().tweens();
}

void Haptic(engine::HapticPreset preset) {
    if (engine::Runtime::Exists()) engine::Runtime::Current().haptics().Play(preset);
}

Vec3 LocalPosition(const engine::GameObject& o) {
    return o.transform().localPosition;
}

// The card's world position as a local position of `parent`.
Vec3 PositionIn(const engine::GameObject& parent, const engine::GameObject& o) {
    // Goes through world space because the grid cells and the animation layer hang under different
    // parents. The result is a snapshot: take it after scrolling, since a cell moves with the
    // content.
    return parent.transform().InverseTransformPoint(o.transform().position());
}

}  // namespace

// ---- merge rig ----

void TalentCardsMerge::MergeCards(std::function<void()> then) {
    // The callback is stored before the pivots are checked, so a rig without its pivots still
    // completes at once and the caller's chain goes on.
    onMergeComplete = std::move(then);
    engine::GameObject* a = cardAPivot.Get();
    engine::GameObject* b = cardBPivot.Get();
    engine::GameObject* result = cardResultPivot.Get();
    if (!a || !b || !result) {
        MergeComplete();
        return;
    }
    engine::Handle<TalentCardsMerge> self(this);
    engine::TweenManager& tw = Tweens();
    // The three pivots are siblings under the rig, so the result's local position can serve
    // directly as the target for A and B.
    const Vec3 centre = result->transform().localPosition;
    result->transform().localScale = {0, 0, 1};
    anim_ = tw.Sequence().SetTarget(this).SetUpdate(true);
    // A little wind-up apart, then the rush together.
    anim_
        .Append(tw.MoveLocal(*a, a->transform().localPosition + Vec3{-50, 0, 0}, 0.2f)
                    .SetEase(engine::Ease::OutQuad))
        .Join(tw.MoveLocal(*b, b->transform().localPosition + Vec3{50, 0, 0}, 0.2f)
                  .SetEase(engine::Ease::OutQuad))
        .Append(tw.MoveLocal(*a, centre, 0.25f).SetEase(engine::Ease::InBack))
        .Join(tw.MoveLocal(*b, centre, 0.25f).SetEase(engine::Ease::InBack))
        .Join(tw.Scale(*a, 0.2f, 0.25f).SetEase(engine::Ease::InQuad))
        .Join(tw.Scale(*b, 0.2f, 0.25f).SetEase(engine::Ease::InQuad));
    // The result's growth is joined to the flash's fade-out, so the card appears from the
    // brightest moment. The growth (0.4 s) outlasts the fade (0.3 s), and the whole merge takes
    // 0.2 + 0.25 + 0.08 + 0.4 = 0.93 s.
    if (ui::Image* f = flash.Get()) {
        f->SetColor(f->color().WithAlpha(0));
        anim_.Append(tw.Fade(*f, 1, 0.08f)).Append(tw.Fade(*f, 0, 0.3f));
        anim_.Join(tw.Scale(*result, 1, 0.4f).SetEase(engine::Ease::OutBack));
    } else {
        anim_.Append(tw.Scale(*result, 1, 0.4f).SetEase(engine::Ease::OutBack));
    }
    anim_.AppendCallback([self] {
        if (self) self->MergeComplete();
    });
}

void TalentCardsMerge::MergeComplete() {
    // The member is emptied before the call, so a second MergeComplete does nothing and a callback
    // that starts another merge does not have its new callback wiped.
    if (std::function<void()> then = std::exchange(onMergeComplete, nullptr)) then();
}

// Undoes what a merge leaves behind: A and B moved to the centre and shrunk to 0.2. The running
// sequence is killed first, or it would go on writing over the reset values. A stored
// onMergeComplete is left alone.
void TalentCardsMerge::ResetAnim() {
    anim_.Kill();
    for (const auto& pivot : {cardAPivot, cardBPivot, cardResultPivot})
        if (engine::GameObject* p = pivot.Get()) p->transform().localScale = {1, 1, 1};
    // These positions repeat the ones given to the pivots in AddTalentCardsPanel; change both
    // together. The result pivot needs no position here because the merge changes only its scale.
    if (cardAPivot) cardAPivot->transform().localPosition = {-250, 80, 0};
    if (cardBPivot) cardBPivot->transform().localPosition = {250, 80, 0};
    if (ui::Image* f = flash.Get()) f->SetColor(f->color().WithAlpha(0));
}

// ---- panel ----

void TalentCardsUI::OnShow() {
    if (skipButton) skipButton->SetActive(false);
    Setup();
    if (stats) stats->gameObject().SetActive(false);
}

void TalentCardsUI::OnHide() {
    // This cuts short a running stats display so its continuation is not left waiting. In the
    // other stages of a draw SkipStats returns false and changes nothing.
    if (presenting_) SkipStats();
}

// Grid cards, the drawn card and the merge result all come from here, so a tap on whichever one is
// presented ends the stats. Taps at other times are harmless because SkipStats then returns false.
TalentCardElement& TalentCardsUI::NewElement(engine::GameObject& parent) {
    TalentCardElement& e = TalentCardElement::Create(parent, "TalentCard");
    engine::Handle<TalentCardsUI> self(this);
    e.onTapped = [self] {
        if (self) self->SkipStats();
    };
    return e;
}

// Areas are only added, never removed, so a smaller count leaves the surplus cells in place and
// the content height still covers them.
void TalentCardsUI::EnsureAreas(int count) {
    engine::GameObject* grid = content.Get();
    if (!grid) return;
    while (static_cast<int>(elementAreas.size()) < count) {
        const int i = static_cast<int>(elementAreas.size());
        // Columns are centred on x = 0: with three columns and a spacing of 330 they fall at -330,
        // 0 and 330. Index 4 is column 1 of row 1, so x = 0 and y = -250 - 460 = -710.
        const float x = (static_cast<float>(i % kColumns) - (kColumns - 1) / 2.0f) * kCellSpacing.x;
        const float y = -kFirstRowDepth - static_cast<float>(i / kColumns) * kCellSpacing.y;
        elementAreas.emplace_back(
            &ui::Node(*grid, "Area" + std::to_string(i), {x, y}, TalentCardElement::kSize, {0.5f, 1}));
    }
    // The content is as tall as its rows, so a drag can reach the last one and no further.
    if (auto* rect = grid->GetComponent<ui::RectTransform>()) {
        // A started row counts as a full one: 10 areas give ceil(3.33) = 4 rows, and a height of
        // 250 + 3 * 460 + 40 = 1670 plus half a card.
        const float rows = std::ceil(static_cast<float>(elementAreas.size()) / kColumns);
        const float height = rows > 0 ? kFirstRowDepth + (rows - 1) * kCellSpacing.y +
                                            TalentCardElement::kSize.y / 2 + kGridBottomMargin
                                      : 0;
        // The content is never shorter than the view, which makes the scroll range zero, not
        // negative, when there are few rows.
        rect->SetSize({kGridView.x, std::max(kGridView.y, height)});
    }
}

float TalentCardsUI::ScrollOffset() const {
    const auto* rect = content ? content->GetComponent<ui::RectTransform>() : nullptr;
    // The content hangs from the view's top edge, so moving it up by some amount raises its
    // anchored y by the same amount.
    return rect ? rect->anchoredPosition().y : 0;
}

// Brings the panel to its resting state from the owned cards, reusing live elements. It can be run
// again at any catalogue size, but needs content to be set if there are cards, because the cells
// are made inside it.
void TalentCardsUI::Setup() {
    const std::shared_ptr<TalentCards> catalogue = TalentCards::Instance();
    totalSkillsCount = catalogue ? catalogue->GetTotalTalentCardCount() : 0;
    const std::vector<TalentCard> owned = GetUnlockedTalentCards();
    for (const auto& fan : fanOutCards)
        if (fan) fan->SetActive(false);
    // Cells must exist before the elements, since each new element is created inside the cell with
    // its own index.
    EnsureAreas(totalSkillsCount);
    // Reconcile the elements with the areas.
    std::erase_if(elements, [](const engine::Handle<TalentCardElement>& e) { return !e; });
    // Dead handles were dropped just above, so the back element can be dereferenced here without a
    // test.
    while (static_cast<int>(elements.size()) > totalSkillsCount) {
        gameObject().scene().Destroy(elements.back()->gameObject());
        elements.pop_back();
    }
    while (static_cast<int>(elements.size()) < totalSkillsCount)
        elements.emplace_back(&NewElement(*elementAreas[elements.size()]));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        TalentCardElement& e = *elements[i];
        // Reparenting every element by index puts back any card that was left in another cell or
        // in the animation layer; position and rotation are then cleared of what a tween left
        // behind.
        e.gameObject().SetParent(elementAreas[i].Get(), false);
        e.transform().localPosition = {0, 0, 0};
        e.transform().localRotation = 0;
        e.HideGlow(true);
        // The owned cards fill the front of the grid and the rest stays face down: with 12 cards
        // and 5 owned, cells 0 to 4 show and 5 to 11 are flipped. InsertCard relies on this order.
        if (i < owned.size()) {
            e.Setup(owned[i]);
            e.SetCardShowing();
            e.SetCardScale(showCardScale);
        } else {
            e.SetCardFlipped();
            e.SetCardScale(flippedCardScale);
        }
    }
    SetFadeAlpha(0);
    if (talentCardsMerge) talentCardsMerge->gameObject().SetActive(false);
    // A scroll still under way would pull the grid off the top again after the reset below, and so
    // would leftover drag speed.
    scrollTween_.Kill();
    if (scroll) scroll->StopMovement();
    if (auto* rect = content ? content->GetComponent<ui::RectTransform>() : nullptr)
        rect->SetAnchoredPosition({0, 0});
    UpdatePullCardButton();
    SetCardCountText();
}

// Counts the face-up cards in the grid, not the stored ones. A new card is stored as soon as it is
// drawn, but the text changes when it lands and Finish calls this.
void TalentCardsUI::SetCardCountText() {
    int faceUp = 0;
    for (const auto& e : elements)
        if (e && !e->isFlipped) ++faceUp;
    if (cardsUnlockedText)
        cardsUnlockedText->SetText("Cards unlocked: " + std::to_string(faceUp) + "/" +
                                   std::to_string(totalSkillsCount));
}

void TalentCardsUI::UpdatePullCardButton() {
    const std::shared_ptr<TalentCards> catalogue = TalentCards::Instance();
    const bool canPull = catalogue && catalogue->CanPullMoreCards();
    const Cost cost = GetPullCost();
    const bool affordable = cost.CanAfford();
    if (pullCardButton) {
        // Nothing left to draw hides the button's parent, which holds the whole button; being
        // short of coins only disables the button and turns the price red.
        if (engine::GameObject* whole = pullCardButton->gameObject().parent()) whole->SetActive(canPull);
        pullCardButton->SetInteractable(affordable);
    }
    // The price is the first currency entry of the cost; at(0) throws if the cost has none.
    if (pullCardButtontext) {
        const std::string colour = affordable ? "FFFFFF" : "FF0000";
        pullCardButtontext->SetText(std::string(kCoinGlyph) + "<color=#" + colour + ">" +
                                    cost.currencyCost.at(0).GetString() + "</color>\n DRAW");
    }
}

// Takes a share from 0 to 1 of fadeMaxAlpha, not a raw alpha: with the default 0.8, an input of
// 0.5 gives an alpha of 0.4.
void TalentCardsUI::SetFadeAlpha(float a) {
    ui::Image* f = fade.Get();
    if (!f) return;
    f->SetColor(f->color().WithAlpha(fadeMaxAlpha * a));
    // The fade stays up (catching taps) for as long as a draw is presented.
    f->gameObject().SetActive(a > 0.001f || presenting_);
}

void TalentCardsUI::FadeInAlpha() {
    // Both fades write the same image, so the earlier tween has to stop before a new one starts.
    fadeTween_.Kill();
    engine::Handle<TalentCardsUI> self(this);
    fadeTween_ = Tweens()
                     .Value(this, 0, 1, kFadeSeconds,
                            [self](float a) {
                                if (self) self->SetFadeAlpha(a);
                            })
                     .SetUpdate(true);
}

// Starts from full strength whatever the present alpha is. That fits its callers, which run after
// the flight, long after the 0.35 s fade-in has ended.
void TalentCardsUI::FadeOutAlpha() {
    fadeTween_.Kill();
    engine::Handle<TalentCardsUI> self(this);
    fadeTween_ = Tweens()
                     .Value(this, 1, 0, kFadeSeconds,
                            [self](float a) {
                                if (self) self->SetFadeAlpha(a);
                            })
                     .SetUpdate(true);
}

void TalentCardsUI::PlayFanOut() {
    const int n = static_cast<int>(fanOutCards.size());
    for (int i = 0; i < n; ++i) {
        engine::GameObject* fan = fanOutCards[static_cast<std::size_t>(i)].Get();
        if (!fan) continue;
        fan->SetActive(true);
        // The previous fan-out left the card turned, moved and at scale 0, so its start pose is
        // set again before each run.
        fan->transform().localRotation = 0;
        fan->transform().localScale = {0.6f, 0.6f, 1};
        fan->transform().localPosition = {0, 0, 0};
        // The offset is counted from the middle of the fan: four cards get -1.5, -0.5, 0.5 and
        // 1.5. The first therefore turns by 33 degrees and moves to x = -255, y = -45, so the
        // outer cards hang lower.
        const float spread = (static_cast<float>(i) - (n - 1) / 2.0f);
        engine::TweenManager& tw = Tweens();
        tw.Sequence()
            .SetTarget(fan)
            .SetUpdate(true)
            .Append(tw.RotateLocal(*fan, -22 * spread, 0.5f).SetEase(engine::Ease::OutBack))
            .Join(tw.MoveLocal(*fan, {170 * spread, -30 * std::fabs(spread), 0}, 0.5f)
                      .SetEase(engine::Ease::OutBack))
            .Join(tw.Scale(*fan, 1.1f, 0.5f))
            .AppendInterval(0.6f)
            .Append(tw.Scale(*fan, 0, 0.35f).SetEase(engine::Ease::InBack))
            .AppendCallback([h = engine::Handle<engine::GameObject>(fan)] {
                if (h) h->SetActive(false);
            });
    }
}

void TalentCardsUI::PullNewCard() {
    // One draw at a time: the fade, the stats fields and the merge rig are shared, and a second
    // chain would overwrite the state of the first.
    if (presenting_) return;
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    if (tutorial.drawPressed) tutorial.drawPressed();
    // From here the outcome is fixed and the animation only shows it. The button is refreshed
    // before the result is tested, so the price and its state are up to date even when no card
    // came out.
    const std::optional<TalentDraw> draw = DrawTalentCard();
    UpdatePullCardButton();
    if (!draw) return;
    Haptic(engine::HapticPreset::LightImpact);
    // Set before SetFadeAlpha(0): with the flag up, that call activates the still transparent
    // fade, which then catches taps from the first frame.
    presenting_ = true;
    SetFadeAlpha(0);
    engine::GameObject& layer = *cardAnimLayer;
    TalentCardElement& card = NewElement(layer);
    // The drawn copy is given level 0, also when it is going to merge; MergeCards reads the
    // resulting level from the player data.
    card.Setup(TalentCard{draw->card.talentCardId, 0});
    card.SetCardFlipped();
    card.HideGlow(true);
    // The spawn point is a child of the same layer, so its local position can be used for the card
    // as it is.
    const Vec3 from = spawnCardPos ? LocalPosition(*spawnCardPos) : Vec3{0, -1200, 0};
    card.transform().localPosition = from;
    card.SetCardScale(1);
    FadeInAlpha();
    Tweens().DelayedCall(
        kFanOutDelay,
        [self = engine::Handle<TalentCardsUI>(this)] {
            if (self) self->PlayFanOut();
        },
        true);

    engine::Handle<TalentCardsUI> self(this);
    engine::Handle<TalentCardElement> drawn(&card);
    // Copied out because the draw is a local variable and the callbacks run after this method has
    // returned.
    const bool merge = draw->merged;
    const float zoom = zoomedCardScale;
    // The flight bends out to the side on its way up, spinning once round to land upright.
    Tweens()
        .Value(&card, 0, 1, kFlySeconds,
               [drawn, from, zoom](float t) {
                   if (!drawn) return;
                   // The sine is zero at both ends, so the bend alters neither the start nor the
                   // landing point. At t = 0.5 the card is 260 to the right and half way up, at y
                   // = -625 from a start of -1250, upside down at 180 degrees.
                   const float bend = std::sin(t * engine::kPi) * 260;
                   drawn->transform().localPosition = {from.x * (1 - t) + bend, from.y * (1 - t), 0};
                   drawn->transform().localRotation = 360 * (1 - t);
                   drawn->SetCardScale(1 + (zoom - 1) * t);
               })
        .SetEase(engine::Ease::OutCubic)
        .SetUpdate(true)
        .OnComplete([self, drawn, merge] {
            if (!self || !drawn) return;
            drawn->transform().localRotation = 0;
            // The choice between insert and merge waits for the flip, so the card is seen before
            // anything is done with it.
            drawn->FlipCard([self, drawn, merge] {
                if (!self || !drawn) return;
                SoundManager::PlaySound(SoundNames::CardPull);
                if (merge)
                    self->MergeCards(*drawn);
                else
                    self->InsertCard(*drawn);
            });
        });
}

// Shows the stats text, bobs the card and calls `then` once, through SkipStats, whether the time
// runs out or the player taps. `then` must not be empty: the stored callback is also the flag that
// a display is running, and without it SkipStats would do nothing.
void TalentCardsUI::ShowStats(TalentCardElement& element, const TalentCard& card,
                              std::function<void()> then) {
    if (skipButton) skipButton->SetActive(true);
    if (ui::Text* s = stats.Get()) {
        const TalentCardAsset* asset = card.asset();
        // A card without an asset shows an empty text, and the presentation still continues.
        s->SetText(asset ? asset->GetStatsText(card.level) : std::string());
        s->gameObject().SetActive(true);
    }
    statsElement_ = &element;
    // The bob is computed from this fixed position, not added frame by frame, so it cannot drift.
    statsRestPosition_ = element.transform().localPosition;
    showingStatsCallback_ = std::move(then);
    engine::Handle<TalentCardsUI> self(this);
    showingStatsRoutine_ = Tweens()
                               .Value(this, 0, 1, kStatsSeconds,
                                      [self](float t) {
                                          if (!self || !self->statsElement_) return;
                                          engine::Transform& tr = self->statsElement_->transform();
                                          // Shifting the sine by a quarter turn and adding 1 makes
                                          // the offset start at 0 and swing between 0 and 40 above
                                          // the rest position. The card keeps its last offset and
                                          // tilt when the display ends; the placing tweens start
                                          // from there.
                                          tr.localPosition.y = self->statsRestPosition_.y +
                                                               20 * (std::sin(15 * t - engine::kPi / 2) + 1);
                                          tr.localRotation = -std::sin(5 * t);
                                      })
                               .SetEase(engine::Ease::Linear)
                               .SetUpdate(true)
                               .OnComplete([self] {
                                   if (self) self->SkipStats();
                               });
}

// The common end of a stats display, reached by the timer, the skip button, a tap on the fade or
// card, and OnHide.
bool TalentCardsUI::SkipStats() {
    if (!showingStatsCallback_) return false;
    showingStatsRoutine_.Kill();
    if (skipButton) skipButton->SetActive(false);
    if (stats) stats->gameObject().SetActive(false);
    statsElement_ = {};
    // Moved out before the call, so a further tap finds no callback and the continuation cannot
    // run twice; it may also start a new display of its own.
    std::function<void()> then = std::exchange(showingStatsCallback_, nullptr);
    then();
    return true;
}

// Brings a cell into view and then calls `then`. The call comes at once if the index is out of
// range, the content is absent or the grid is already there, so callers must be ready for it
// before this returns.
void TalentCardsUI::ScrollTo(int index, std::function<void()> then) {
    engine::GameObject* grid = content.Get();
    auto* rect = grid ? grid->GetComponent<ui::RectTransform>() : nullptr;
    if (!rect || index < 0 || index >= static_cast<int>(elementAreas.size())) {
        then();
        return;
    }
    // Leftover drag movement would work against the tween.
    if (scroll) scroll->StopMovement();
    const float depth = -LocalPosition(*elementAreas[static_cast<std::size_t>(index)]).y;
    // The first row stays at the top; a later row comes to the middle of the view, never past the end.
    const float maxScroll = std::max(0.0f, rect->rect().height() - kGridView.y);
    // Half the view is 540: the first row gives 250 - 540 and is clamped to 0, the second 710 -
    // 540 = 170, the third 1170 - 540 = 630, as far as the content's height allows.
    const float target = std::clamp(depth - kGridView.y / 2, 0.0f, maxScroll);
    const float now = ScrollOffset();
    if (std::fabs(now - target) < 0.1f) {
        rect->SetAnchoredPosition({rect->anchoredPosition().x, target});
        then();
        return;
    }
    // The tween moves the local position; the rect reads the move back as its scroll offset.
    const Vec3 at = grid->transform().localPosition;
    scrollTween_.Kill();
    scrollTween_ = Tweens()
                       .MoveLocal(*grid, {at.x, at.y + (target - now), at.z}, kScrollSeconds)
                       .SetEase(engine::Ease::InOutQuad)
                       .SetUpdate(true)
                       .OnComplete(std::move(then));
}

// Presents a card that was not owned before: stats, scroll to its place, drop into the cell while
// the later cards move on. It is also the fallback of MergeCards.
void TalentCardsUI::InsertCard(TalentCardElement& element) {
    element.ShowGlow(false);
    Haptic(engine::HapticPreset::MediumImpact);
    engine::Handle<TalentCardsUI> self(this);
    engine::Handle<TalentCardElement> card(&element);
    ShowStats(element, element.talentCard, [self, card] {
        if (!self || !card) return;
        card->HideGlow(false);
        // Its place among the owned cards in display order (the draw has stored it already).
        const std::vector<TalentCard> owned = GetUnlockedTalentCards();
        int k = 0;
        for (std::size_t i = 0; i < owned.size(); ++i)
            if (owned[i].talentCardId == card->talentCard.talentCardId) k = static_cast<int>(i);
        // Keeps the insert position inside the list, with the end allowed.
        k = std::min(k, static_cast<int>(self->elements.size()));
        // Until the resize at the end, the list is one longer than the cells. With 12 cells and k
        // = 2, the old cards 2 to 11 become 3 to 12, and the one at 12 has no cell.
        self->elements.insert(self->elements.begin() + k, card);
        self->ScrollTo(k, [self, card, k] {
            if (!self || !card) return;
            self->FadeOutAlpha();
            card->ShowDropShadow(false);
            engine::GameObject& area = *self->elementAreas[static_cast<std::size_t>(k)];
            engine::GameObject& layer = *self->cardAnimLayer;
            // Measured after the scroll has ended, when the cell is at its final place on screen.
            const Vec3 to = PositionIn(layer, area);
            engine::TweenManager& tw = Tweens();
            const float from = card->cardScale();
            const float show = self->showCardScale;
            tw.Sequence()
                .SetTarget(&card->gameObject())
                .SetUpdate(true)
                .Append(tw.MoveLocal(card->gameObject(), to, kPlaceSeconds).SetEase(engine::Ease::OutQuad))
                .Join(tw.Value(card.Get(), from, show, kPlaceSeconds,
                               [card](float s) {
                                   if (card) card->SetCardScale(s);
                               }))
                .Join(tw.RotateLocal(card->gameObject(), 0, kPlaceSeconds))
                .AppendCallback([self, card, k] {
                    if (!self || !card) return;
                    // The card flies in the layer, where the grid's mask does not clip it, and
                    // joins its cell on arrival. Cell and target coincide, so clearing the local
                    // position causes no jump.
                    card->gameObject().SetParent(self->elementAreas[static_cast<std::size_t>(k)].Get(),
                                                 false);
                    card->transform().localPosition = {0, 0, 0};
                    self->Finish();
                });
            // The later cards move one place down; the last face-down card leaves the grid.
            for (std::size_t i = static_cast<std::size_t>(k) + 1; i < self->elements.size(); ++i) {
                TalentCardElement* e = self->elements[i].Get();
                if (!e) continue;
                if (i < self->elementAreas.size()) {
                    // Keeping the world position leaves the card where it is seen, so the move to
                    // local zero becomes a slide from the old cell to the new one.
                    e->gameObject().SetParent(self->elementAreas[i].Get(), true);
                    tw.MoveLocal(e->gameObject(), {0, 0, 0}, kPlaceSeconds).SetUpdate(true);
                } else {
                    // The list lets go of this card in the resize below, before it has finished
                    // shrinking; the handle in the tween is what destroys it at the end.
                    engine::Handle<TalentCardElement> last(e);
                    tw.Value(e, e->cardScale(), 0, kPlaceSeconds,
                             [last](float s) {
                                 if (last) last->SetCardScale(s);
                             })
                        .SetUpdate(true)
                        .OnComplete([last] {
                            if (last) last->gameObject().scene().Destroy(last->gameObject());
                        });
                }
            }
            if (self->elements.size() > self->elementAreas.size())
                self->elements.resize(self->elementAreas.size());
        });
    });
}

// Presents a card that is already owned: the grid copy and the drawn one meet in the rig, and one
// card with the new level returns to the same cell. The number of elements does not change, so no
// other card moves.
void TalentCardsUI::MergeCards(TalentCardElement& drawn) {
    int k = -1;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i] && !elements[i]->isFlipped &&
            elements[i]->talentCard.talentCardId == drawn.talentCard.talentCardId) {
            k = static_cast<int>(i);
            break;
        }
    TalentCardsMerge* rig = talentCardsMerge.Get();
    if (k < 0 || !rig) {
        // No owned copy on show (the grid was out of date): place it as a new card instead.
        InsertCard(drawn);
        return;
    }
    // The draw has been stored by now, so this is the level after the merge.
    const int newLevel = PlayerData::TalentCards::GetTalentCardLevel(drawn.talentCard.talentCardId);
    rig->gameObject().SetActive(true);
    // The pivots must be at their side positions before PositionIn measures them as flight
    // targets.
    rig->ResetAnim();
    engine::Handle<TalentCardsUI> self(this);
    engine::Handle<TalentCardElement> newCopy(&drawn);
    engine::Handle<TalentCardElement> old(elements[static_cast<std::size_t>(k)]);
    ScrollTo(k, [self, newCopy, old, k, newLevel] {
        if (!self || !newCopy || !old) return;
        TalentCardsMerge& rig = *self->talentCardsMerge;
        engine::GameObject& layer = *self->cardAnimLayer;
        // Taken out of the grid with its world position kept, so it can fly to the rig without
        // being clipped. elements[k] still refers to it until the merged card takes over.
        old->gameObject().SetParent(&layer, true);
        TalentCardElement& result = self->NewElement(*rig.cardResultPivot);
        result.transform().localPosition = {0, 0, 0};
        result.Setup(TalentCard{old->talentCard.talentCardId, newLevel});
        result.SetCardShowing();
        result.HideDropShadow(true);
        result.HideGlow(true);
        result.SetCardScale(self->zoomedCardScale);
        engine::Handle<TalentCardElement> made(&result);

        engine::TweenManager& tw = Tweens();
        const float zoom = self->zoomedCardScale;
        const float show = self->showCardScale;
        tw.Sequence()
            .SetTarget(&layer)
            .SetUpdate(true)
            .Append(tw.MoveLocal(old->gameObject(), PositionIn(layer, *rig.cardAPivot), kToAnchorsSeconds))
            .Join(tw.Value(old.Get(), show, zoom, kToAnchorsSeconds,
                           [old](float s) {
                               if (old) old->SetCardScale(s);
                           }))
            .Join(tw.MoveLocal(newCopy->gameObject(), PositionIn(layer, *rig.cardBPivot), kToAnchorsSeconds))
            .AppendCallback([self, newCopy, old, made, k] {
                if (!self || !newCopy || !old || !made) return;
                TalentCardsMerge& rig = *self->talentCardsMerge;
                // The rig animates its pivots, not the cards, so both cards have to hang under
                // them. They have just arrived at those points, which is why the local position
                // can be zeroed without a jump.
                old->gameObject().SetParent(rig.cardAPivot.Get(), false);
                old->transform().localPosition = {0, 0, 0};
                newCopy->gameObject().SetParent(rig.cardBPivot.Get(), false);
                newCopy->transform().localPosition = {0, 0, 0};
                rig.MergeCards([self, newCopy, old, made, k] {
                    if (!self || !made) return;
                    engine::GameObject& layer = *self->cardAnimLayer;
                    // Moved out of the rig because the rig is switched off below, which would hide
                    // the card with it; the stats bob also needs it in the layer's space.
                    made->gameObject().SetParent(&layer, true);
                    made->ShowGlow(false);
                    self->ShowStats(*made, made->talentCard, [self, newCopy, old, made, k] {
                        if (!self || !made) return;
                        made->HideGlow(false);
                        // Both source cards stay shrunk under their pivots while the stats show,
                        // and are removed here before the rig is switched off.
                        if (old) old->gameObject().scene().Destroy(old->gameObject());
                        if (newCopy) newCopy->gameObject().scene().Destroy(newCopy->gameObject());
                        if (self->talentCardsMerge) self->talentCardsMerge->gameObject().SetActive(false);
                        self->FadeOutAlpha();
                        made->ShowDropShadow(false);
                        engine::GameObject& area = *self->elementAreas[static_cast<std::size_t>(k)];
                        engine::TweenManager& tw = Tweens();
                        const float from = made->cardScale();
                        const float show = self->showCardScale;
                        tw.Sequence()
                            .SetTarget(&made->gameObject())
                            .SetUpdate(true)
                            .Append(tw.MoveLocal(made->gameObject(), PositionIn(*self->cardAnimLayer, area),
                                                 kMergePlaceSeconds))
                            .Join(tw.Value(made.Get(), from, show, kMergePlaceSeconds,
                                           [made](float s) {
                                               if (made) made->SetCardScale(s);
                                           }))
                            .Join(tw.RotateLocal(made->gameObject(), 0, kMergePlaceSeconds))
                            .AppendCallback([self, made, k] {
                                if (!self || !made) return;
                                made->gameObject().SetParent(
                                    self->elementAreas[static_cast<std::size_t>(k)].Get(), false);
                                made->transform().localPosition = {0, 0, 0};
                                // The cell's handle passes to the merged card; the old copy it
                                // referred to has been destroyed.
                                self->elements[static_cast<std::size_t>(k)] = made;
                                if (self->talentCardsMerge) self->talentCardsMerge->ResetAnim();
                                self->Finish();
                            });
                    });
                });
            });
    });
}

void TalentCardsUI::Finish() {
    presenting_ = false;
    // Divides the current alpha back into a share, for example 0.4 / 0.8 = 0.5, so the look is
    // unchanged but the active state is worked out again with presenting_ now false. If the
    // fade-out is already over, this switches the fade off; if not, its last step does. The lower
    // bound avoids a division by zero.
    SetFadeAlpha(fade ? fade->color().a / std::max(fadeMaxAlpha, 0.001f) : 0);
    SetCardCountText();
    UpdatePullCardButton();
}

// ---- layout ----

TalentCardsUI& AddTalentCardsPanel(CanvasController& screens) {
    auto& panel = AddScreenElement<TalentCardsUI>(screens, CanvasController::Panels::TalentCards);
    engine::GameObject& root = panel.gameObject();
    engine::Handle<TalentCardsUI> self(&panel);

    // A deep night-sky backdrop with a soft band of light behind the grid.
    ui::Image& sky = ui::Box(root, "Backdrop", {0, 0}, {1080, 1920}, Color::FromHex(0x24164a), 0);
    // Makes the backdrop take the taps that miss the panel's controls.
    sky.raycastTarget = true;
    ui::Box(root, "Band", {0, kGridViewY}, {1080, kGridView.y + 40}, Color::FromHex(0x33235f), 0);
    for (const Vec2 at : {Vec2{-460, 860}, Vec2{430, 800}, Vec2{-380, -760}, Vec2{470, -700}, Vec2{0, 900}})
        ui::Icon(root, "Sparkle", "bg-glowing-star", at, 60).SetColor(Color{1, 1, 1, 0.5f});

    // Left of centre: the run's coin pill stays at the top right of the canvas.
    art::Ribbon(root, "TALENT CARDS", {-130, 830}, 640, art::kOrange, art::kOrangeDark);
    panel.cardsUnlockedText = &art::Label(root, "CardsUnlocked", "", {0, 705}, {800, 70}, 48);

    // The grid, clipped to its view; a finger drag scrolls it.
    engine::GameObject& view = ui::Node(root, "GridView", {0, kGridViewY}, kGridView);
    view.AddComponent<ui::RectMask>();
    // Fully transparent but a raycast target, so a drag that starts in a gap between cards still
    // reaches the scroll.
    ui::Image& catcher = view.AddComponent<ui::Image>();
    catcher.SetColor(Color::White().WithAlpha(0));
    catcher.raycastTarget = true;
    // Anchored by its top edge, so the content grows downwards in EnsureAreas and offset 0 means
    // the first row is at the top.
    engine::GameObject& content = ui::Node(view, "Content", {0, 0}, kGridView, {0.5f, 1}, {0.5f, 1});
    panel.content = &content;
    auto& scroll = view.AddComponent<ui::ScrollRect>();
    scroll.content = content.GetComponent<ui::RectTransform>();
    scroll.horizontal = false;
    panel.scroll = &scroll;

    // The draw button.
    ui::Button& draw = art::BigButton(root, "PullCardButton", " ", "", {0, -560}, {420, 170}, art::kGreen,
                                      art::kGreenDark, 56);
    draw.onClick.AddListener([self] {
        if (self) self->PullNewCard();
    });
    panel.pullCardButton = &draw;
    art::AddShine(draw);
    // The label is found by name; without it the text handle stays empty and UpdatePullCardButton
    // skips the price.
    if (engine::GameObject* label = draw.gameObject().FindChild("Label"))
        panel.pullCardButtontext = label->GetComponent<ui::Text>();

    // The overlay: fade, fan-out cards, animation layer, merge rig, stats and skip.
    engine::GameObject& overlay = ui::Node(root, "TalentCardsOverlay", {0, 0}, {1080, 1920});
    ui::Image& fade = ui::Box(overlay, "Fade", {0, 0}, {1080, 1920}, Color{0.03f, 0.01f, 0.08f, 0}, 0);
    fade.raycastTarget = true;
    auto& fadeTap = fade.gameObject().AddComponent<ui::Button>();
    // Keeps the full-screen fade from changing size when it is pressed.
    fadeTap.pressedScale = 1;
    fadeTap.onClick.AddListener([self] {
        if (self) self->SkipStats();
    });
    panel.fade = &fade;
    fade.gameObject().SetActive(false);

    // Has the same centre as the animation layer below, so the drawn card's flight to local zero
    // ends in the middle of the fan.
    engine::GameObject& fans = ui::Node(overlay, "FanOutCards", {0, 80}, {10, 10});
    for (int i = 0; i < 4; ++i) {
        TalentCardElement& fan = TalentCardElement::Create(fans, "FanCard" + std::to_string(i));
        fan.SetCardFlipped();
        fan.SetTurn(180);
        panel.fanOutCards.emplace_back(&fan.gameObject());
        fan.gameObject().SetActive(false);
    }
    engine::GameObject& layer = ui::Node(overlay, "CardAnimLayer", {0, 80}, {10, 10});
    panel.cardAnimLayer = &layer;
    // The layer is at y = 80, so this lies at -1170, below the bottom edge at -960 of the
    // 1920-high layout, and the card enters from off screen.
    panel.spawnCardPos = &ui::Node(layer, "SpawnCardPos", {0, -1250}, {10, 10});

    // A child of the layer, so switching the rig off leaves cards that sit directly in the layer
    // untouched.
    engine::GameObject& rigObject = ui::Node(layer, "TalentCardsMerge", {0, 0}, {10, 10});
    auto& rig = rigObject.AddComponent<TalentCardsMerge>();
    rig.cardAPivot = &ui::Node(rigObject, "CardAPivot", {-250, 80}, {10, 10});
    rig.cardBPivot = &ui::Node(rigObject, "CardBPivot", {250, 80}, {10, 10});
    rig.cardResultPivot = &ui::Node(rigObject, "CardResultPivot", {0, 80}, {10, 10});
    ui::Image& flash = ui::Icon(rigObject, "Flash", "bg-glowing-star", {0, 80}, 560);
    flash.SetColor(Color{1, 1, 1, 0});
    rig.flash = &flash;
    panel.talentCardsMerge = &rig;
    rigObject.SetActive(false);

    ui::Text& stats = art::Label(overlay, "Stats", "", {0, -380}, {900, 220}, 56, art::kGold);
    panel.stats = &stats;
    stats.gameObject().SetActive(false);
    ui::Button& skip = art::BigButton(overlay, "SkipButton", "SKIP", "", {0, -590}, {340, 130}, art::kBlue,
                                      art::kBlueDark, 56);
    skip.onClick.AddListener([self] {
        if (self) self->SkipStats();
    });
    // The button's parent holds the whole button, so this is the object to switch on and off.
    panel.skipButton = skip.gameObject().parent();
    panel.skipButton->SetActive(false);
    return panel;
}

void RegisterTalentCardsContent(engine::Runtime& /*runtime*/) {
    AddMainScenePart("TalentCards", [](MainSceneRefs& refs) {
        // Adds the panel only where the part is told that the screens are new, so existing screens
        // do not get a second one.
        if (refs.newScreens) AddTalentCardsPanel(refs.screens);
    });
}

}  // namespace game
