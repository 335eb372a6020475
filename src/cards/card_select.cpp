/*
 * Deals a hand of room and hero cards, animates them face up and ends the offer once, however it
 * is closed. Init frames the tower, deals through SetupCards and starts AnimateCardsWithFlip,
 * whose delayed calls flip the cards, reveal the skip button and hand over to the auto-player. The
 * cards report back through callbacks: a placement reaches OnCardPlaced, while a miss or a pick
 * changes the banner. The ways to end the hand meet in CompleteOffer, guarded by completed_, which
 * Init must clear before the flips run because FlipCard does nothing while it is set. Delayed
 * calls hold handles and test them, since the popup or a card may be gone by then.
 */
#include "cards/card_select.h"

#include <algorithm>

#include "camera/camera_controller.h"
#include "cards/card_placement.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "tower/grid_manager.h"
#include "tower/room.h"
#include "units/character.h"

namespace game {

namespace {
constexpr float kMissSeconds = 2.5f;  // how long the banner says why a card came back
constexpr float kBannerGap = 0.015f;  // share of the screen's height kept between banner and tower

// Null when no Runtime exists; callers test the result and skip the motion or set the end state
// directly.
engine::TweenManager* Tweens() {
    return engine::Runtime::Exists() ? &engine::Runtime::Current().tweens() : nullptr;
}

// The entry pose of card i: its y and tilt once dealt (a fan of three).
float EntryY(int i) {
    // The middle card sits 20 units above its neighbours; an index outside the fan gets 0, as it
    // does in EntryTilt.
    return i == 0 || i == 2 ? -80.0f : i == 1 ? -60.0f : 0.0f;
}
float EntryTilt(int i) {
    return i == 0 ? 7.0f : i == 2 ? -7.0f : 0.0f;
}

// The moving part of a card: its second child (the first is the still hit area).
engine::GameObject* ContentOf(Card& card) {
    // Falls back to the card's own object when there is no second child, so callers can use the
    // result without a null test.
    const std::vector<engine::GameObject*>& children = card.gameObject().children();
    return children.size() > 1 ? children[1] : &card.gameObject();
}

// Null for an empty pool. The index is used as drawn, so this relies on Range leaving out its
// upper bound.
template <class T>
std::shared_ptr<const T> PickUniform(const std::vector<std::shared_ptr<const T>>& pool) {
    if (pool.empty()) return nullptr;
    return pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

// A room card's room: the home of a hero in play still waiting for a room, drawn among them
// (so a home the team shares comes up more), when the pool has it; else one of the pool alike.
RoomDataPtr RoomForTheTeam(const std::vector<RoomDataPtr>& pool) {
    // A room is entered once per waiting hero, which gives the weighting: two heroes at home in
    // type A and one in type B make A, A, B, so A comes up two times in three.
    std::vector<RoomDataPtr> wanted;
    if (const GameManager* gm = GameManager::Existing())
        for (const auto& handle : gm->CreatedCharacters) {
            // The cast gives null both for an empty handle and for a character that is not a
            // Character, so one test covers both.
            const auto* hero = dynamic_cast<const Character*>(handle.Get());
            if (!hero || hero->IsDead || hero->currentRoom() || !hero->stats().myData) continue;
            for (const RoomDataPtr& room : pool)
                if (room && room->roomType == hero->stats().myData->myRoom) wanted.push_back(room);
        }
    return PickUniform(wanted.empty() ? pool : wanted);
}

// A hero card's hero: one of the pool whose home room stands free on the tower, drawn per free
// room, when there is one; else one of the pool alike.
CharacterDataPtr HeroForTheTower(const std::vector<CharacterDataPtr>& pool) {
    // A hero is entered once per free room of its home type: with two free rooms of type A and one
    // of type B, the hero of A has two entries against one for the hero of B.
    std::vector<CharacterDataPtr> wanted;
    if (const GameManager* gm = GameManager::Existing())
        for (const auto& handle : gm->CreatedRooms) {
            const auto* room = dynamic_cast<const Room*>(handle.Get());
            if (!room || room->isOccupied) continue;
            for (const CharacterDataPtr& hero : pool)
                if (hero && hero->myRoom == room->roomType) wanted.push_back(hero);
        }
    return PickUniform(wanted.empty() ? pool : wanted);
}

// The first hero with the name in allCharacters order; null when there is no GameData or no match,
// so callers must test it.
CharacterDataPtr HeroNamed(std::string_view name) {
    const GameData* data = GameData::Existing();
    if (!data) return nullptr;
    for (const CharacterDataPtr& hero : data->allCharacters)
        if (hero && hero->Name == name) return hero;
    return nullptr;
}

// The first room of the type in allRooms order, or null. A null in the tutorial's deal sends the
// card to the fallback at the end of SetupCards.
RoomDataPtr RoomOfType(RoomType type) {
    const GameData* data = GameData::Existing();
    if (!data) return nullptr;
    for (const RoomDataPtr& room : data->allRooms)
        if (room && room->roomType == type) return room;
    return nullptr;
}

bool TutorialAt(TutorialStepsEnum step) {
    return GameManager::seams.Tutorial().AtStep(step);
}

// Heroes and rooms are drawn on the UI layer while the offer is up; ZoomOutToBattle puts them back.
void LiftUnits() {
    // Works on the units that exist at the moment of the call; those without an image are passed
    // over.
    const GameManager* gm = GameManager::Existing();
    if (!gm) return;
    for (const engine::Handle<CharacterBase>& handle : gm->CreatedCharacters)
        if (auto* hero = dynamic_cast<Character*>(handle.Get()); hero && hero->presentation().rig().image)
            hero->presentation().rig().image->sortingLayer = engine::SortingLayer::UI;
    for (const engine::Handle<RoomBase>& handle : gm->CreatedRooms)
        if (auto* room = dynamic_cast<Room*>(handle.Get()); room && room->image)
            room->image->sortingLayer = engine::SortingLayer::UI;
}

}  // namespace

// ---- CardSelect ---------------------------------------------------------------------------------

void CardSelect::Init(CardType aType, std::function<void()> aOnComplete) {
    // Without a camera controller the run is paused directly; CompleteOffer makes the same choice
    // of branch to undo it, so the two must stay matched.
    if (CameraController* camera = CameraController::Existing()) {
        // The tower is framed above the banner, so no lit cell hides under it.
        if (const engine::ui::RectTransform* banner = bannerObj.Get())
            camera->placementBand.bottom =
                banner->GetWorldRect().max.y / engine::ui::Canvas::kReferenceSize.y + kBannerGap;
        // Called after the band is set, so the zoom can frame the tower with it. A banner whose
        // upper edge lies at 0.20 of the reference height gives a band bottom of 0.215.
        camera->ZoomInToPlacement();
    } else if (GameManager* gm = GameManager::Existing())
        gm->isPaused = true;
    onComplete = std::move(aOnComplete);
    completed_ = false;
    // Makes a banner reset still pending from the previous hand stale, so it cannot overwrite a
    // message of this one.
    ++missSerial_;
    if (engine::ui::Text* banner = BannerText()) banner->SetText(kBannerText);
    // Must come before the animation, which walks the cards dealt here.
    SetupCards(aType);
    AnimateCardsWithFlip();
    LiftUnits();
    // The hand needs the whole lower screen, and the re-roll that dealt it is spent: the bar goes.
    GameManager::seams.Hud().ToggleBottomBar(false);
    GameManager::seams.Hud().ToggleSpecialAbilities(false);
}

void CardSelect::SetupCards(CardType aType) {
    // Handles may already be empty if a card went away by itself, hence the test before
    // destroying.
    for (const engine::Handle<Card>& card : CardGameObjects)
        if (card) scene().Destroy(card->gameObject());
    CardGameObjects.clear();
    for (const engine::Handle<engine::ui::RectTransform>& slot : cardBase) {
        // An empty slot, like a failed template below, yields no card. CardGameObjects can then be
        // shorter than cardBase, and the indexes used by the animation count dealt cards rather
        // than slots.
        if (!slot) continue;
        engine::GameObject* o = scene().Instantiate(cardTemplate, &gameObject());
        Card* card = o ? o->GetComponent<Card>() : nullptr;
        if (!card) {
            engine::Log::Error("The card template \"{}\" is missing or carries no Card", cardTemplate);
            // An object that was created but carries no Card is removed again, so it does not stay
            // behind under the popup.
            if (o) scene().Destroy(*o);
            continue;
        }
        auto* rect = o->GetComponent<engine::ui::RectTransform>();
        // Anchored like the slot, so both share one space under the popup.
        rect->SetAnchors(slot->anchorMin(), slot->anchorMax());
        rect->SetPivot(slot->pivot());
        rect->SetAnchoredPosition(slot->anchoredPosition());
        o->transform().localRotation = 0;
        CardGameObjects.emplace_back(card);
    }

    const GridManager* grid = GridManager::Existing();
    // Overrides the requested type for the whole hand: with no free room a hero card would have
    // nowhere to go.
    if (!grid || !grid->CheckforEmptyRooms()) aType = CardType::Room;
    // Both pools are built once per hand, but the draws below are independent, so the same room or
    // hero can turn up on more than one card.
    const std::vector<RoomDataPtr> rooms = GetConnectedRoomPool();
    const std::vector<CharacterDataPtr> heroes = GetEquippedCharacterPool();
    engine::Handle<CardSelect> self(this);
    auto done = [self] {
        if (self) self->OnCardPlaced();
    };
    for (const engine::Handle<Card>& handle : CardGameObjects) {
        Card& card = *handle;
        RoomDataPtr room;
        CharacterDataPtr hero;
        if (aType == CardType::Room) {
            // The tutorial steps deal a fixed card, so the whole hand shows the same room or hero
            // while the step lasts.
            room = TutorialAt(TutorialStepsEnum::PlaceRoom) ? RoomOfType(RoomType::Magic)
                                                            : RoomForTheTeam(rooms);
        } else if (aType == CardType::Character) {
            hero =
                TutorialAt(TutorialStepsEnum::PlaceCharacter) ? HeroNamed("Wizard") : HeroForTheTower(heroes);
        } else if (engine::Random::Range(0, 100) < 50 && !rooms.empty()) {
            // For the remaining card types the kind is rolled per card: with both pools filled, a
            // roll of 49 deals a room and 50 a hero. A low roll with an empty room pool goes on to
            // the heroes.
            room = RoomForTheTeam(rooms);
        } else if (!heroes.empty()) {
            hero = HeroForTheTower(heroes);
        }
        card.onMissed = [self = engine::Handle<CardSelect>(this)](const std::string& reason) {
            if (self) self->ShowMiss(reason);
        };
        card.onPicked = [self = engine::Handle<CardSelect>(this)](const Card& picked) {
            if (self) self->ShowPicked(picked);
        };
        if (room)
            card.Setup(room, done);
        else if (hero)
            card.Setup(hero, done);
        else {
            // An empty pool: the card keeps the draw it made at creation, still completing the offer.
            engine::Log::Warning("The three-card offer has no {} to deal; the card keeps its own draw",
                                 aType == CardType::Character ? "hero" : "room");
            // Setup is repeated with the card's own data because that is what hands it the
            // completion callback.
            if (card.roomData)
                card.Setup(card.roomData, done);
            else if (card.characterData)
                card.Setup(card.characterData, done);
        }
    }
}

// Null when the banner, its "BannerText" child or the Text on it is absent; callers then leave the
// banner alone.
engine::ui::Text* CardSelect::BannerText() const {
    engine::ui::RectTransform* banner = bannerObj.Get();
    engine::GameObject* label = banner ? banner->gameObject().FindChild("BannerText") : nullptr;
    return label ? label->GetComponent<engine::ui::Text>() : nullptr;
}

void CardSelect::ShowMiss(const std::string& reason) {
    engine::Log::Info("Card not placed: {}", reason);
    engine::ui::Text* text = BannerText();
    if (!text || !engine::Runtime::Exists()) return;
    text->SetText(reason);
    // The number ties the delayed reset to this message. A miss at 0 s takes 5 and another at 1 s
    // takes 6: the call at 2.5 s finds 6 instead of 5 and does nothing, and the one at 3.5 s
    // restores the banner. Picking, placing and a new Init raise the number too.
    const int serial = ++missSerial_;
    engine::Handle<CardSelect> self(this);
    engine::Runtime::Current()
        .tweens()
        .DelayedCall(
            kMissSeconds,
            [self, serial] {
                if (!self || self->missSerial_ != serial) return;
                if (engine::ui::Text* banner = self->BannerText()) banner->SetText(kBannerText);
            },
            true)
        .SetTarget(this);
}

void CardSelect::ShowPicked(const Card& card) {
    engine::ui::Text* text = BannerText();
    const GameManager* gm = GameManager::Existing();
    if (!text || !gm) return;
    ++missSerial_;  // a reason still showing gives way
    // The energy is read at the moment of the pick: 40 energy and a cost of 15 show "ENERGY 40
    // COST 15". A hero card has no cost to show, so it puts the usual words back.
    if (card.IsRoom() && card.roomData)
        text->SetText("ENERGY " + std::to_string(gm->CurrentEnergy) + "  COST " +
                      std::to_string(card.roomData->energyCost));
    else
        text->SetText(kBannerText);
}

void CardSelect::AnimateCardsWithFlip() {
    ShowBackground(true);
    // Reset per hand, so the banner's sparkle plays again on the first flip of the new one.
    firstFlipDone_ = false;
    if (skipButton) skipButton->gameObject().SetActive(false);
    engine::TweenManager* tweens = Tweens();
    for (std::size_t i = 0; i < CardGameObjects.size(); ++i) {
        Card* card = CardGameObjects[i].Get();
        if (!card) continue;
        card->ShowBack();
        engine::GameObject* content = ContentOf(*card);
        auto* rect = content->GetComponent<engine::ui::RectTransform>();
        // Start pose: far below the slot, enlarged, turned on its side and transparent. The
        // content moves rather than the card itself, so the still hit area stays in the slot.
        if (rect) rect->SetAnchoredPosition({0, -800});
        content->transform().localScale = {2.5f, 2.5f, 1};
        content->transform().localRotation = 90;
        engine::ui::CanvasGroup* group = card->canvasGroup.Get();
        if (group) group->alpha = 0;
        if (!tweens) continue;
        const int slot = static_cast<int>(i);
        // The cards come in one after another: at the default 0.12 s they start at 0, 0.12 and
        // 0.24 s. SetUpdate(true) keeps the tweens on real time, as the time scale is 0 while the
        // popup is shown.
        const float delay = delayBetweenCards * static_cast<float>(slot);
        if (group)
            tweens
                ->To(
                    group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f,
                    0.25f)
                .SetDelay(delay)
                .SetUpdate(true);
        if (rect)
            tweens
                ->To(
                    rect, [rect] { return rect->anchoredPosition(); },
                    [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); }, engine::Vec2{0, EntryY(slot)},
                    0.35f)
                .SetDelay(delay)
                .SetEase(engine::Ease::OutCubic)
                .SetUpdate(true);
        tweens->RotateLocal(*content, EntryTilt(slot), 0.35f)
            .SetDelay(delay)
            .SetEase(engine::Ease::OutCubic)
            .SetUpdate(true);
        tweens->Scale(*content, engine::Vec3{1, 1, 1}, 0.35f)
            .SetDelay(delay)
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
    }
    SoundManager::PlaySound(SoundNames::CardSparkle);
    if (!tweens) return;
    // The first flip waits for the third card to land. With the default delay the last entry ends
    // at 0.24 + 0.35 = 0.59 s and the flips start at 0.81, 0.91 and 1.01 s.
    const float flipAt = delayBetweenCards * 3 + 0.35f + 0.1f;
    engine::Handle<CardSelect> self(this);
    for (int i = 0; i < static_cast<int>(CardGameObjects.size()); ++i)
        tweens->DelayedCall(
            flipAt + 0.1f * static_cast<float>(i),
            [self, i] {
                if (self) self->FlipCard(i);
            },
            true);
    // Runs at 1.31 s with the default delay, 0.1 s after the third flip has ended at 1.21 s, so
    // neither the player's skip nor the auto-player acts on a card still turning.
    tweens->DelayedCall(
        flipAt + 0.1f * 3 + 0.2f,
        [self] {
            // The offer may have been closed during the animation; the skip button must then stay
            // hidden.
            if (!self || self->completed_) return;
            if (self->skipButton) self->skipButton->gameObject().SetActive(true);
            self->TryAutoPlaceCards();
        },
        true);
}

void CardSelect::FlipCard(int index) {
    // Flips are scheduled by index ahead of time, so the hand is checked again here for having
    // ended or become shorter.
    if (completed_ || index >= static_cast<int>(CardGameObjects.size())) return;
    Card* card = CardGameObjects[static_cast<std::size_t>(index)].Get();
    engine::TweenManager* tweens = Tweens();
    if (!card || !tweens) return;
    SoundManager::PlaySound(SoundNames::CardFlip);
    engine::GameObject* content = ContentOf(*card);
    engine::Handle<Card> handle(card);
    engine::Handle<CardSelect> self(this);
    // The turn is faked by scaling: the content is squeezed to an eighth of its width, the face is
    // swapped while it is narrow, then it grows back. Each half takes 0.1 s.
    tweens->Scale(*content, engine::Vec3{0.125f, 1.6f, 1}, 0.1f)
        .SetEase(engine::Ease::OutQuad)
        .SetUpdate(true)
        .OnComplete([self, handle, index] {
            if (!self || !handle) return;
            // The cards share this flag, so the first one to reach its half turn starts the
            // banner's sequence and the others skip it.
            if (!self->firstFlipDone_) {
                self->firstFlipDone_ = true;
                if (self->psAnims) self->psAnims->PlaySequence();
            }
            handle->ShowFront();
            // The burst list is authored separately and may be shorter than the hand or have empty
            // entries.
            if (index < static_cast<int>(self->cardPopupPS.size()) &&
                self->cardPopupPS[static_cast<std::size_t>(index)])
                self->cardPopupPS[static_cast<std::size_t>(index)]->Play();
            if (engine::TweenManager* t = Tweens())
                t->Scale(*ContentOf(*handle), engine::Vec3{1, 1, 1}, 0.1f)
                    .SetEase(engine::Ease::OutBack)
                    .SetUpdate(true);
        });
}

void CardSelect::ShowBackground(bool showBG) {
    engine::ui::Image* dimmer = blackBG.Get();
    if (!dimmer) return;
    engine::TweenManager* tweens = Tweens();
    // Stops a fade still running from the opposite call; a fade-out left alive would work against
    // the new fade and switch the dimmer off at its end.
    if (tweens) tweens->KillTweensOf(dimmer);
    if (showBG) {
        // Switched on before fading in, and switched off below after the fade-out has ended, so
        // both fades are visible.
        dimmer->gameObject().SetActive(true);
        if (tweens)
            tweens->Fade(*dimmer, kDimmerAlpha, kDimmerSeconds).SetUpdate(true);
        else
            dimmer->SetAlpha(kDimmerAlpha);
        return;
    }
    if (!tweens) {
        dimmer->SetAlpha(0);
        dimmer->gameObject().SetActive(false);
        return;
    }
    engine::Handle<engine::ui::Image> handle(dimmer);
    tweens->Fade(*dimmer, 0, kDimmerSeconds).SetUpdate(true).OnComplete([handle] {
        if (handle) handle->gameObject().SetActive(false);
    });
}

std::vector<CharacterDataPtr> CardSelect::GetEquippedCharacterPool() const {
    std::vector<CharacterDataPtr> out;
    const GameData* data = GameData::Existing();
    if (!data) return out;
    // An equipped state whose name matches no hero data is left out, so the entries returned are
    // non-null.
    for (const PlayerCharacterState& state : data->myHeroStates)
        if (state.status == HeroStatus::Equipped)
            if (CharacterDataPtr hero = HeroNamed(state.characterName)) out.push_back(hero);
    return out;
}

std::vector<RoomDataPtr> CardSelect::GetConnectedRoomPool() const {
    std::vector<RoomDataPtr> out;
    const GameData* data = GameData::Existing();
    if (!data) return out;
    const std::vector<CharacterDataPtr> heroes = GetEquippedCharacterPool();
    for (const RoomDataPtr& room : data->allRooms) {
        if (!room) continue;
        // Dereferences the heroes without a test because GetEquippedCharacterPool adds no null
        // entries. A room is listed once even when several equipped heroes share it as home.
        const bool home = std::any_of(heroes.begin(), heroes.end(),
                                      [&](const CharacterDataPtr& h) { return h->myRoom == room->roomType; });
        if (home) out.push_back(room);
    }
    return out;
}

void CardSelect::ClickedPerk(int /*idx*/) {
    // Dropping the callback here means it will not run later; CompleteOffer therefore moves it out
    // before calling this.
    onComplete = nullptr;
    if (engine::Runtime::Exists()) engine::Runtime::Current().time().SetTimeScale(prevTimeScale);
    // The cards are hidden, not destroyed; the next SetupCards destroys them.
    for (const engine::Handle<Card>& card : CardGameObjects)
        if (card) card->gameObject().SetActive(false);
}

void CardSelect::OnCardPlaced() {
    // A placement reported after the hand has ended must not touch the banner or complete it
    // again.
    if (completed_) return;
    // The energy shown while the card was held is spent now; the banner asks for the next card.
    ++missSerial_;
    if (engine::ui::Text* banner = BannerText()) banner->SetText(kBannerText);
    // A card that no longer exists counts as placed, so it cannot keep the hand open.
    const bool allPlaced =
        std::all_of(CardGameObjects.begin(), CardGameObjects.end(),
                    [](const engine::Handle<Card>& card) { return !card || card->placed(); });
    if (allPlaced) CompleteOffer();
}

void CardSelect::TryAutoPlaceCards() {
    if (!GameManager::seams.AutoPlay().IsAutoPlayer() || completed_) return;
    // Each pass places one card, as a player who wants chains would: a hero that has a free home
    // room first, else the room the tower wants most (see card_placement::RoomWant); until none
    // can go. Heroes are kept out of other types' rooms.
    engine::Handle<CardSelect> self(this);
    // Placing a card can end the offer through OnCardPlaced, so both tests are repeated before
    // each pass. The handle comes first, because completed_ may be read only while the popup still
    // exists.
    for (int pass = 0; pass < kSlots && self && !completed_; ++pass) {
        Card* pick = nullptr;
        // The first hero in hand order with a free home room wins. The search is redone each pass,
        // since the previous placement may have filled or added a room.
        for (const engine::Handle<Card>& card : CardGameObjects)
            if (card && !card->placed() && card->IsCharacter() && card->characterData &&
                card_placement::FreeHomeRoom(card->characterData->myRoom)) {
                pick = card.Get();
                break;
            }
        // Starting at -1 with a strict comparison rules out rooms that RoomWant reports as
        // unbuildable and keeps the earlier card on ties: wants of -1, 4 and 4 pick the second
        // card.
        int best = -1;
        if (!pick)
            for (const engine::Handle<Card>& card : CardGameObjects)
                if (card && !card->placed() && card->IsRoom() && card->roomData && card->CanBePlaced())
                    if (const int want = card_placement::RoomWant(*card->roomData); want > best) {
                        best = want;
                        pick = card.Get();
                    }
        // A refused placement also stops the loop, as a further pass could pick the same card
        // again.
        if (!pick || !pick->TryAutoPlace()) break;
    }
    if (!self || completed_) return;
    engine::Log::Info("Auto-player: the rest of the three-card hand cannot be placed; the hand is ended");
    CompleteOffer();
}

void CardSelect::CompleteOffer() {
    if (completed_) return;
    // Set before anything else, so a call that comes back here, such as OnHide when the callback
    // closes the popup, returns at once.
    completed_ = true;
    // Taken into a local because ClickedPerk clears the member. It also lets the callback start a
    // new hand through Init without its stored callback being wiped afterwards.
    std::function<void()> done = std::move(onComplete);
    ClickedPerk(0);
    if (skipButton) skipButton->gameObject().SetActive(false);
    if (CameraController* camera = CameraController::Existing())
        camera->ZoomOutToBattle();
    else if (GameManager* gm = GameManager::Existing())
        gm->isPaused = false;
    // Runs last, when the time scale is restored and the zoom back has been requested.
    if (done) done();
}

void CardSelect::OnShow() {
    if (engine::Runtime::Exists()) {
        engine::Time& time = engine::Runtime::Current().time();
        // Saved before it is set to 0, so a battle running at double speed returns to 2 and not to
        // 1.
        prevTimeScale = time.timeScale();
        time.SetTimeScale(0);
    }
    SetTowerTargetCollider(false);
}

void CardSelect::OnHide() {
    // If the hand has already completed, ClickedPerk has set this value and setting it again
    // changes nothing; if the popup was closed early, this gives the time back before
    // CompleteOffer runs below.
    if (engine::Runtime::Exists()) engine::Runtime::Current().time().SetTimeScale(prevTimeScale);
    ShowBackground(false);
    GameManager::seams.Hud().ToggleBottomBar(false);
    GameManager::seams.Hud().ToggleSpecialAbilities(true);
    SetTowerTargetCollider(true);
    // A popup closed from elsewhere still gives the battle back.
    if (!completed_) CompleteOffer();
}

// Does nothing without an enemy manager or a tower target. OnShow and OnHide must call it in
// pairs, or the target would stay without its collider.
void CardSelect::SetTowerTargetCollider(bool on) {
    const EnemyManager* enemies = EnemyManager::Existing();
    engine::GameObject* target = enemies ? enemies->towerTarget.Get() : nullptr;
    if (!target) return;
    if (auto* collider = target->GetComponent<engine::Collider2D>()) collider->SetEnabled(on);
}

}  // namespace game
