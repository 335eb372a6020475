/*
 * Runs the hero screen: it rebuilds the slot portraits, the bench and the draw button from
 * GameData and plays the presentation of a drawn hero. Portraits are never patched in place here;
 * a refresh discards them and instantiates new ones, so the data stays the only source. OnShow
 * does a full refresh, while ClickPullCard draws a hero, starts the card presentation and then
 * rebuilds the same parts. References to panel parts are tested before use, so a panel with some
 * parts absent still works.
 */
#include "screens/armory/armory_menu_ui.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/haptics/haptics.h"
#include "engine/runtime.h"
#include "engine/ui/rect_transform.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "meta/hero_roster.h"
#include "meta/player_data.h"
#include "run/game_manager.h"

namespace game {

namespace {

// May be null; the methods below check for that and show an empty state or do nothing.
GameData* Data() {
    return GameData::Existing();
}

// Where the n-th portrait of a slot sits; past the second a slot shows nothing more (the second
// locked portrait of a locked slot that already holds a hero).
constexpr float kPortraitX[ArmorySlotLayout::kPositionsPerSlot] = {-118, 118};
// Two cards of 220 units centred at -118 and 118 leave 16 units between them.
constexpr float kPortraitY = -14;

// The callback is taken by value so that it lives in the coroutine's own frame; a reference could
// dangle once the caller has returned.
engine::Routine AfterOneFrame(std::function<void()> then) {
    co_await engine::NextFrame();
    then();
}

// Gone from view and from the layouts at once; destroyed at the end of the frame.
void Discard(engine::GameObject& o) {
    o.SetActive(false);
    o.scene().Destroy(o);
}

}  // namespace

std::string EquippedCounterText(int equipped) {
    return std::to_string(equipped) + "/" + std::to_string(ArmoryMenuUI::kPositions);
}

bool ArmoryMenuUI::ShowNotification() {
    const GameData* data = Data();
    return data && HeroRoster::ShowNotification(*data);
}

// The pull card is put away first, so one left open on an earlier visit does not cover the panel.
void ArmoryMenuUI::OnShow() {
    HidePull();
    Refresh();
}

void ArmoryMenuUI::Refresh() {
    RefreshTop();
    RefreshBench();
    UpdatePullCardButton();
    // The layout settles one frame later, once every rebuilt portrait is awake.
    engine::Handle<ArmoryMenuUI> self(this);
    // The routine starts only while the panel is active in the hierarchy. The handle is tested
    // again a frame later, as the panel may be gone by then.
    if (gameObject().activeInHierarchy())
        StartRoutine(AfterOneFrame([self] {
            if (self) self->ForceLayout();
        }));
}

// Switches the column off and on before rebuilding, so that the group starts afresh instead of
// keeping an earlier arrangement.
void ArmoryMenuUI::ForceLayout() {
    if (!vlg) return;
    vlg->SetEnabled(false);
    vlg->SetEnabled(true);
    engine::ui::LayoutGroup::RebuildTree(vlg->gameObject());
}

// Fills the slots from the equipped heroes. The layout is worked out from their number alone and
// refers to them by index, so it is valid only together with this same list. smal and smalSlot run
// in parallel: entry i of the second is the slot of portrait i.
void ArmoryMenuUI::RefreshTop() {
    engine::Scene& scene = gameObject().scene();
    for (const auto& portrait : smal)
        if (portrait) Discard(portrait->gameObject());
    smal.clear();
    smalSlot.clear();

    GameData* data = Data();
    std::vector<PlayerCharacterState*> equipped;
    if (data) equipped = HeroRoster::Equipped(*data);
    const ArmorySlotLayout layout = LayOutArmorySlots(static_cast<int>(equipped.size()));

    for (int slot = 0; slot < ArmorySlotLayout::kSlots; ++slot) {
        engine::GameObject* container = p[static_cast<std::size_t>(slot)].Get();
        if (!container) continue;
        const auto& portraits = layout.slots[static_cast<std::size_t>(slot)];
        for (std::size_t i = 0; i < portraits.size(); ++i) {
            engine::GameObject* o = scene.Instantiate(tempalte_Smal, container);
            auto* portrait = o ? o->GetComponent<UI_HeroPortrait_Smal>() : nullptr;
            if (!portrait) {
                engine::Log::Error("The armory's portrait template \"{}\" is missing or carries no portrait",
                                   tempalte_Smal);
                if (o) scene.Destroy(*o);
                // Skipping before either push keeps the two lists the same length.
                continue;
            }
            portrait->menu = this;
            if (auto* rect = o->GetComponent<engine::ui::RectTransform>())
                rect->SetAnchoredPosition({i < 2 ? kPortraitX[i] : 0, kPortraitY});
            const ArmorySlotPortrait& kind = portraits[i];
            // The two arguments encode three looks: a state with false is a hero, null with true
            // is a locked position, null with false is an empty one.
            portrait->Init(kind.kind == ArmoryPortraitKind::Hero
                               ? equipped[static_cast<std::size_t>(kind.hero)]
                               : nullptr,
                           kind.kind == ArmoryPortraitKind::Locked);
            // A surplus portrait is hidden but still enters both lists, so positions and list
            // entries stay in step with the layout.
            if (i >= ArmorySlotLayout::kPositionsPerSlot) o->SetActive(false);
            smal.emplace_back(portrait);
            smalSlot.push_back(slot);
        }
    }
    // Has to follow the loop, since the gem colours are read from the new portraits.
    UpdateGemColors();
    UpdateCounters();
}

// Old rows are discarded even when there is no data or no list, so no stale hero stays on screen.
void ArmoryMenuUI::RefreshBench() {
    engine::Scene& scene = gameObject().scene();
    for (const auto& portrait : big)
        if (portrait) Discard(portrait->gameObject());
    big.clear();
    GameData* data = Data();
    engine::GameObject* list = bigList.Get();
    if (!data || !list) return;

    // Unlocked heroes, then equipped heroes that found no position in the slots.
    std::vector<const PlayerCharacterState*> bench;
    // A state whose character data cannot be found gets no row.
    for (const PlayerCharacterState& s : data->myHeroStates)
        if (s.status == HeroStatus::Unlocked && data->GetCharacterData(s.characterName)) bench.push_back(&s);
    const std::vector<PlayerCharacterState*> equipped = HeroRoster::Equipped(*data);
    for (int index : LayOutArmorySlots(static_cast<int>(equipped.size())).unplaced)
        bench.push_back(equipped[static_cast<std::size_t>(index)]);

    for (const PlayerCharacterState* state : bench) {
        engine::GameObject* o = scene.Instantiate(tempalte_Big, list);
        auto* portrait = o ? o->GetComponent<UI_HeroPortrait_Big>() : nullptr;
        if (!portrait) {
            engine::Log::Error("The armory's bench template \"{}\" is missing or carries no portrait",
                               tempalte_Big);
            if (o) scene.Destroy(*o);
            continue;
        }
        portrait->menu = this;
        portrait->Init(*state);
        big.emplace_back(portrait);
    }
    if (benchHint) benchHint->SetActive(big.empty());
    // The bench column is rebuilt first because its height decides where the outer column ends.
    if (auto* group = list->GetComponent<engine::ui::VerticalLayoutGroup>()) group->Rebuild();
    if (vlg) engine::ui::LayoutGroup::RebuildTree(vlg->gameObject());
}

// Colours each gem after the first portrait in its slot that has a hero; empty and locked
// portraits have no myData and are passed over. A slot without a hero gets the plain gem in muted
// violet.
void ArmoryMenuUI::UpdateGemColors() {
    const GameData* data = Data();
    for (int slot = 0; slot < ArmorySlotLayout::kSlots; ++slot) {
        engine::ui::Image* gem = gemColors[static_cast<std::size_t>(slot)].Get();
        if (!gem) continue;
        const CharacterData* hero = nullptr;
        for (std::size_t i = 0; i < smal.size() && !hero; ++i)
            if (smalSlot[i] == slot && smal[i] && smal[i]->myData && data)
                hero = data->GetCharacterData(*smal[i]->myData);
        gem->SetSprite(hero ? hero->cardTypeIcon : emptyGem);
        gem->SetColor(hero ? engine::Color::White() : engine::Color::FromHex(0x8b78d6).WithAlpha(0.6f));
        // The parent is the round socket made by BuildSlot; it takes the room's colour behind the
        // icon.
        if (engine::GameObject* socket = gem->gameObject().parent())
            if (auto* back = socket->GetComponent<engine::ui::Image>())
                back->SetColor(hero ? RoomColour(hero->myRoom) : engine::Color::FromHex(0x2b1d47));
    }
}

void ArmoryMenuUI::UpdateCounters() {
    const GameData* data = Data();
    const std::string text = EquippedCounterText(data ? HeroRoster::EquippedCount(*data) : 0);
    if (unlcokedChars) unlcokedChars->SetText(text);
    if (cardCount) cardCount->SetText(text);
}

// Three outcomes: with no next hero the note replaces the button, with too few coins the button
// shows but cannot be pressed, otherwise it is usable.
void ArmoryMenuUI::UpdatePullCardButton() {
    const GameData* data = Data();
    const HeroUnlockEntry* next = data ? HeroRoster::NextUnlock(*data) : nullptr;
    if (allDrawnNote) allDrawnNote->SetActive(!next);
    if (nextHeroSilhouette) {
        nextHeroSilhouette->gameObject().SetActive(next && next->hero);
        if (next && next->hero) nextHeroSilhouette->SetSprite(next->hero->characterSprite);
    }
    if (!pullCardButton) return;
    if (!next) {
        pullCardButton->SetActive(false);
        return;
    }
    // An exact match is enough: at a cost of 500, 500 coins can pay and 499 cannot.
    const bool affordable = PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins) >= next->cost;
    if (pullButton) pullButton->SetInteractable(affordable);
    if (pullCardButtontext) pullCardButtontext->SetText(PriceMarkup(next->cost, affordable, " NEW HERO"));
    pullCardButton->SetActive(true);
}

// The sound plays on every click, before it is known whether a hero can be drawn. Any outcome
// other than Drawn leaves the panel as it was.
void ArmoryMenuUI::ClickPullCard() {
    SoundManager::PlaySound(SoundNames::CardPull);
    GameData* data = Data();
    if (!data) return;
    const HeroRoster::DrawResult drawn = HeroRoster::DrawNextHero(*data);
    if (drawn.outcome != HeroRoster::DrawOutcome::Drawn) return;
    if (drawn.hero) ShowPull(*drawn.hero);
    // Runs after the draw, because both the next hero and the coin balance may have changed.
    UpdatePullCardButton();
    if (PlayerData::Tutorials::ShouldBuyHero.value() && tutorial.showStep)
        tutorial.showStep(ArmoryTutorialStep::ClickHero);
    RefreshTop();
    RefreshBench();
    if (engine::Runtime::Exists()) engine::Runtime::Current().haptics().Play(engine::HapticPreset::Selection);
}

// Fills the card before showing it, so the previous hero is never seen. Without an animator there
// is no presentation.
void ArmoryMenuUI::ShowPull(const CharacterData& hero) {
    if (charSpr) charSpr->SetSprite(hero.characterSprite);
    if (charName) charName->SetText(hero.Name);
    if (cardSpr) cardSpr->SetColor(RoomColour(hero.myRoom));
    if (icon1Spr) icon1Spr->SetSprite(hero.cardTypeIcon);
    if (icon2Spr) icon2Spr->SetSprite(hero.damageTypeIcon);
    engine::Animator* anim = pullCardAnim.Get();
    if (!anim) return;
    engine::GameObject& pull = anim->gameObject();
    // Activated before Play, so that the animation starts on a live object.
    pull.SetActive(true);
    anim->Play("CardPullAnim", 0);
    // A timeline still running from an earlier draw would hide the new card too soon, so it is
    // stopped first.
    if (pullTimeline_) StopRoutine(pullTimeline_);
    pullTimeline_ = StartRoutine(PullTimeline());
}

engine::Routine ArmoryMenuUI::PullTimeline() {
    co_await engine::WaitSeconds(kPullSeconds);
    // The handle is tested after the wait, since the card may have been destroyed meanwhile.
    if (pullCardAnim) pullCardAnim->Play("CardPullAnimOut", 0);
    co_await engine::WaitSeconds(kPullOutSeconds);
    HidePull();
}

void ArmoryMenuUI::HidePull() {
    if (pullCardAnim) pullCardAnim->gameObject().SetActive(false);
}

// Reads the card's own flag, so it can be true while the whole panel is hidden.
bool ArmoryMenuUI::PullShown() const {
    return pullCardAnim && pullCardAnim->gameObject().activeSelf();
}

void ArmoryMenuUI::ScrollToIndex() {
    // Position 1 is the top of the list and 0 the bottom; values outside are clamped, so 1.4
    // scrolls to the top.
    if (myScrollRect) myScrollRect->SetVerticalNormalizedPosition(std::clamp(scrollToPos, 0.0f, 1.0f));
}

void ArmoryMenuUI::ScrollToTop() {
    if (myScrollRect) myScrollRect->SetVerticalNormalizedPosition(1);
}

void ArmoryMenuUI::HideAllReplaceButtons() {
    for (const auto& portrait : smal)
        if (portrait) portrait->ShowReplaceButton(false);
}

// Passing null closes the info buttons on all slot portraits, as no portrait then matches the
// exception.
void ArmoryMenuUI::HideOtherInfoButtons(const UI_HeroPortrait_Smal* except) {
    for (const auto& portrait : smal)
        if (portrait && portrait.Get() != except && portrait->InfoShown()) portrait->ShowInfoButton(false);
}

}  // namespace game
