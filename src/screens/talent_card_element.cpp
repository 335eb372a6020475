/*
 * Builds a two-sided talent card from UI parts, fills it from a TalentCard and animates its turn,
 * shadow and glow. Create makes the whole tree and leaves the card face down; Setup then supplies
 * name, icon, rarity colours and stars, and FlipCard or SetCardShowing turns it up. Turn and scale
 * are kept as separate values that meet in ApplyTransform, so either can change without losing the
 * other. Shadow, glow and flip each have a tween handle, and a new animation ends the previous one
 * on it first. Fades and flips need a running engine, while the forced variants set the result
 * directly.
 */
#include "screens/talent_card_element.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "screens/card_sparkles.h"
#include "screens/popup_kit.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec2;
namespace ui = engine::ui;

constexpr float kFlipSeconds = 0.25f;
constexpr float kShadowSeconds = 0.35f;
constexpr float kGlowInSeconds = 0.35f;
constexpr float kGlowOutSeconds = 0.15f;
constexpr float kStarSize = 52;

struct RarityLook {
    Color rim, face, window, banner, glow;
};

RarityLook LookOf(TalentCardRarity rarity) {
    switch (rarity) {
        case TalentCardRarity::Common:
            return {Color::FromHex(0x3d5a73), Color::FromHex(0x8fb4cf), Color::FromHex(0xe4f1fa),
                    Color::FromHex(0x4f7a99), Color::FromHex(0xbfe6ff)};
        case TalentCardRarity::Rare:
            return {Color::FromHex(0x1d3f9e), Color::FromHex(0x3f86ff), Color::FromHex(0xd8e8ff),
                    Color::FromHex(0x2456c9), Color::FromHex(0x6fb2ff)};
        case TalentCardRarity::Epic:
            return {Color::FromHex(0x4e1a7d), Color::FromHex(0xb35cff), Color::FromHex(0xf3e2ff),
                    Color::FromHex(0x7a2fc0), Color::FromHex(0xf0a8ff)};
    }
    return LookOf(TalentCardRarity::Common);
}

engine::TweenManager& Tweens() {
    return engine::Runtime::Current().tweens();
}

}  // namespace

TalentCardElement& TalentCardElement::Create(engine::GameObject& parent, std::string name) {
    engine::GameObject& root = ui::Node(parent, std::move(name), {0, 0}, kSize);
    auto& card = root.AddComponent<TalentCardElement>();
    const Vec2 size = kSize;

    // Glow and shadow sit behind both faces.
    ui::Image& glow =
        ui::Box(root, "Glow", {0, 0}, size + Vec2{70, 70}, LookOf(TalentCardRarity::Common).glow, 60);
    glow.SetColor(glow.color().WithAlpha(0));
    card.glow = &glow;
    ui::Image& shadow = ui::Box(root, "DropShadow", {8, -14}, size, Color{0.05f, 0.02f, 0.1f, 0.55f}, 30);
    card.dropShadow = &shadow;

    // The face: rim, face, corner gems, icon window, banner and stars.
    engine::GameObject& front = ui::Node(root, "Front", {0, 0}, size);
    card.front = &front;
    // The rim, face, window and banner stay white until SetBGSprite gives them the colours of the
    // rarity.
    card.rim = &ui::Box(front, "Rim", {0, 0}, size, Color::White(), 30);
    card.bg = &ui::Box(front, "Face", {0, 0}, size - Vec2{22, 22}, Color::White(), 22);
    // The face reaches 139 by 199 from the centre, and a gem 118 + 17 = 135 by 178 + 17 = 195, so
    // the gems stay 4 inside its edge.
    for (const Vec2 corner : {Vec2{-118, 178}, Vec2{118, 178}, Vec2{-118, -178}, Vec2{118, -178}})
        ui::Icon(front, "Gem", "bg-star", corner, 34).SetColor(Color{1, 1, 1, 0.85f});
    card.window = &ui::Box(front, "Window", {0, 46}, {236, 220}, Color::White(), 110);
    card.icon = &ui::Icon(front, "Icon", "", {0, 50}, 168);
    card.banner = &ui::Box(front, "Banner", {0, -110}, {276, 78}, Color::White(), 18);
    ui::Text& title = popup_art::Label(front, "Title", "", {0, -110}, {262, 70}, 38);
    title.autoSize = true;
    title.minFontSize = 20;
    card.title = &title;
    engine::GameObject& starRow = ui::Node(front, "Stars", {0, -175}, {260, kStarSize});
    card.stars = &starRow;
    engine::GameObject& tag = ui::Node(front, "NewTag", {104, 186}, {120, 54});
    ui::Box(tag, "Back", {0, 0}, {120, 54}, popup_art::kRed, 20);
    popup_art::Label(tag, "Text", "NEW", {0, 0}, {110, 50}, 34);
    // SetCardFlipped hides the tag, and nothing in this class shows it again; that is up to
    // whoever holds the handle.
    card.newTag = &tag;

    // The back: a deep purple card with a pattern of stars and the card emblem.
    engine::GameObject& back = ui::Node(root, "BackSide", {0, 0}, size);
    card.backSide = &back;
    ui::Box(back, "Rim", {0, 0}, size, Color::FromHex(0xe6b94a), 30);
    ui::Box(back, "Face", {0, 0}, size - Vec2{22, 22}, Color::FromHex(0x3a1f66), 22);
    ui::Box(back, "Inset", {0, 0}, size - Vec2{60, 60}, Color::FromHex(0x52308c), 16);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            ui::Icon(back, "Pattern", "bg-star", {-80.0f + 80 * col, 120.0f - 80 * row}, 30)
                .SetColor(Color{1, 0.85f, 0.4f, 0.25f});
    ui::Image& emblemBack = ui::Box(back, "EmblemBack", {0, 0}, {170, 170}, Color::FromHex(0x2a1450), 85);
    (void)emblemBack;
    ui::Icon(back, "Emblem", "card_back", {0, 0}, 130).SetColor(Color::FromHex(0xf2cf63));

    // Sparkles rise around the card while it glows.
    card.glowParticles = &CardSparkles::Create(root, size + Vec2{30, 30}, "spark");

    // The whole card takes taps.
    ui::Image& hit = ui::Box(root, "Hit", {0, 0}, size, Color{1, 1, 1, 0}, 0);
    hit.raycastTarget = true;
    auto& button = hit.gameObject().AddComponent<ui::Button>();
    button.pressedScale = 1;
    engine::Handle<TalentCardElement> self(&card);
    button.onClick.AddListener([self] {
        if (self && self->onTapped) self->onTapped();
    });
    card.SetCardFlipped();
    return card;
}

void TalentCardElement::Setup(const TalentCard& card) {
    // The copy must come first, because SetStars reads the level from talentCard. With no asset
    // the id serves as the name and the rarity falls back to Common.
    talentCard = card;
    const TalentCardAsset* asset = card.asset();
    if (title) title->SetText(asset ? asset->displayName : card.talentCardId);
    if (icon) icon->SetSprite(asset ? asset->icon : std::string());
    SetBGSprite(asset ? asset->rarity : TalentCardRarity::Common);
    SetStars();
}

void TalentCardElement::SetStars() {
    engine::GameObject* row = stars.Get();
    if (!row) return;
    // Levels count from zero: level 0 shows one star, level 2 shows three, and a level below zero
    // shows none.
    const int count = std::max(0, talentCard.level + 1);
    std::vector<engine::GameObject*> existing;
    // Destroy could alter the row's children, so the loop below works from a copy. Going from
    // three stars to one destroys entries 1 and 2; going up keeps the old stars and adds the
    // missing ones.
    for (engine::GameObject* child : row->children()) existing.push_back(child);
    for (std::size_t i = static_cast<std::size_t>(count); i < existing.size(); ++i)
        row->scene().Destroy(*existing[i]);
    for (int i = static_cast<int>(existing.size()); i < count; ++i)
        ui::Icon(*row, "Star", "popup_star", {}, kStarSize);
    // Centre the row.
    int index = 0;
    for (engine::GameObject* child : row->children()) {
        if (index >= count) break;
        // Stars are 52 + 4 = 56 apart. Three of them land at -56, 0 and 56, two at -28 and 28.
        const float x = (static_cast<float>(index) - static_cast<float>(count - 1) / 2) * (kStarSize + 4);
        if (auto* rect = child->GetComponent<ui::RectTransform>()) rect->SetAnchoredPosition({x, 0});
        ++index;
    }
}

void TalentCardElement::SetBGSprite(TalentCardRarity rarity) {
    const int value = static_cast<int>(rarity);
    if (value < 0 || value > static_cast<int>(TalentCardRarity::Epic)) {
        engine::Log::Error("Unsupported skillType! {}", value);
        rarity = TalentCardRarity::Common;
    }
    const RarityLook look = LookOf(rarity);
    if (rim) rim->SetColor(look.rim);
    if (bg) bg->SetColor(look.face);
    if (window) window->SetColor(look.window);
    if (banner) banner->SetColor(look.banner);
    // The current alpha is kept, so a change of rarity neither lights a hidden glow nor puts out a
    // visible one.
    if (glow) glow->SetColor(look.glow.WithAlpha(glow->color().a));
}

void TalentCardElement::SetCardShowing() {
    ShowDropShadow(true);
    isFlipped = false;
    SetTurn(0);
}

void TalentCardElement::SetCardFlipped() {
    HideDropShadow(true);
    isFlipped = true;
    SetTurn(180);
    if (newTag) newTag->SetActive(false);
}

void TalentCardElement::FlipCard(std::function<void()> then) {
    isFlipped = false;
    // An earlier flip would otherwise go on setting the turn alongside this one.
    flipTween_.Kill();
    engine::Handle<TalentCardElement> self(this);
    flipTween_ = Tweens()
                     .Value(this, 0, 1, kFlipSeconds,
                            [self](float t) {
                                if (self) self->SetTurn(180 * (1 - t));
                            })
                     .SetEase(engine::Ease::OutQuad)
                     .SetUpdate(true)
                     .OnComplete([self, then = std::move(then)] {
                         if (self) self->SetTurn(0);
                         // The callback runs even when the card no longer exists, so it must not
                         // assume that the card is there.
                         if (then) then();
                     });
}

void TalentCardElement::SetTurn(float degrees) {
    turn_ = degrees;
    // The back shows while the card faces away, past the half turn.
    const bool back = degrees > 90;
    if (backSide) backSide->SetActive(back);
    if (front) front->SetActive(!back);
    ApplyTransform();
}

void TalentCardElement::SetCardScale(float scale) {
    scale_ = scale;
    ApplyTransform();
}

void TalentCardElement::ApplyTransform() {
    // Dropping the sign keeps the back unmirrored at 180 degrees, where the cosine is -1. At 60
    // degrees x is half the scale; near 90 the floor of 0.02 keeps it from reaching zero.
    const float narrow = std::fabs(std::cos(turn_ * engine::kDeg2Rad));
    transform().localScale = {scale_ * std::max(narrow, 0.02f), scale_, 1};
}

void TalentCardElement::ShowDropShadow(bool force) {
    ui::Image* s = dropShadow.Get();
    if (!s) return;
    // A running fade is ended before either branch, or it would overwrite the forced alpha.
    shadowTween_.Kill();
    if (force) {
        s->SetColor(s->color().WithAlpha(0.55f));
        return;
    }
    shadowTween_ = Tweens().Fade(*s, 0.55f, kShadowSeconds).SetUpdate(true);
}

void TalentCardElement::HideDropShadow(bool force) {
    ui::Image* s = dropShadow.Get();
    if (!s) return;
    shadowTween_.Kill();
    if (force) {
        s->SetColor(s->color().WithAlpha(0));
        return;
    }
    shadowTween_ = Tweens().Fade(*s, 0, kShadowSeconds).SetUpdate(true);
}

void TalentCardElement::ShowGlow(bool force) {
    if (CardSparkles* p = glowParticles.Get()) p->Play();
    ui::Image* g = glow.Get();
    if (!g) return;
    glowTween_.Kill();
    if (force) {
        g->SetColor(g->color().WithAlpha(1));
        return;
    }
    // An unforced glow starts from dark and rises to glowAlpha, 0.8 by default, whereas the forced
    // one goes to full alpha.
    g->SetColor(g->color().WithAlpha(0));
    glowTween_ = Tweens().Fade(*g, glowAlpha, kGlowInSeconds).SetUpdate(true);
}

void TalentCardElement::HideGlow(bool force) {
    // The sparkles are stopped before the check on the glow image, so they end even if that image
    // is missing.
    if (CardSparkles* p = glowParticles.Get()) p->Stop(force);
    ui::Image* g = glow.Get();
    if (!g) return;
    glowTween_.Kill();
    if (force) {
        g->SetColor(g->color().WithAlpha(0));
        return;
    }
    glowTween_ = Tweens().Fade(*g, 0, kGlowOutSeconds).SetUpdate(true);
}

}  // namespace game
