/*
 * Takes one offer card from its set-up through a drag to placement or back to its slot. Awake
 * gives it provisional data, which Setup replaces with the offered room or hero and the completion
 * callback. OnBeginDrag saves the resting pose and starts a glide that Update runs; OnDrag moves
 * the card only once that glide has ended. OnEndDrag leaves the decision to card_placement and
 * ends in FinishPlacement or ReturnToSlot. The flags placed_, dragging_ and isLerping decide which
 * of these steps may act.
 */
#include "cards/card.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "cards/card_placement.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "tower/grid_manager.h"
#include "tower/room.h"

namespace game {

namespace {

void SetShown(engine::Component* part, bool shown) {
    // Switches the part's whole object. Null is accepted because the card's parts are optional
    // handles.
    if (part) part->gameObject().SetActive(shown);
}

void Haptic(engine::HapticPreset preset) {
    if (engine::Runtime::Exists()) engine::Runtime::Current().haptics().Play(preset);
}

engine::TweenManager* Tweens() {
    // Null when no runtime exists, so each caller tests the result and goes without the animation.
    return engine::Runtime::Exists() ? &engine::Runtime::Current().tweens() : nullptr;
}

// Input reports canvas pixels with y down; canvas space has y up.
engine::Vec2 ScreenToCanvas(engine::Vec2 screen) {
    // The flip is its own inverse: y = 0 becomes the full reference height and that height becomes
    // 0, so CanvasToScreen does the same sum.
    return {screen.x, engine::ui::Canvas::kReferenceSize.y - screen.y};
}
engine::Vec2 CanvasToScreen(engine::Vec2 canvas) {
    return {canvas.x, engine::ui::Canvas::kReferenceSize.y - canvas.y};
}

template <class T>
std::shared_ptr<const T> PickUniform(const std::vector<std::shared_ptr<const T>>& list) {
    // An empty list gives null, which SetupRandom tests before it changes the card.
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

// The card faces are drawn, not painted: each card style names a face colour. The upgrade styles
// share their room's colour.
engine::Color FaceColour(std::string_view style) {
    struct Style {
        std::string_view name;
        std::uint32_t rgb;
    };
    static constexpr Style kStyles[] = {
        {"cardbg_magic", 0x7b4fd6}, {"cardbg_arena", 0xe8862f},  {"cardbg_techcore", 0x2aa7c0},
        {"cardbg_blood", 0xc73548}, {"cardbg_bunker", 0x5f8f3e}, {"cardbg_generic", 0x7d879c},
        {"cardbg_back", 0x2b3566},
    };
    const engine::Color plain = engine::Color::FromHex(0x7d879c);
    if (style.empty()) return plain;  // not set up yet
    std::string_view base = style;
    // Cuts the name at the suffix, so "cardbg_magic_upgrade" is looked up as "cardbg_magic" and
    // needs no row of its own.
    if (const auto cut = base.find("_upgrade"); cut != std::string_view::npos) base = base.substr(0, cut);
    for (const Style& s : kStyles)
        if (s.name == base) return engine::Color::FromHex(s.rgb);
    engine::Log::Warning("Unknown card style \"{}\"; the card shows the plain face", style);
    return plain;
}

void Card::ApplyStyle(const std::string& style) {
    // Recorded even without a background image, because ShowBack reads the front's style from
    // here.
    faceStyle_ = style;
    if (bg) bg->SetColor(FaceColour(style));
}

void Card::Awake() {
    rectTransform = GetComponent<engine::ui::RectTransform>();
    canvasGroup = GetComponent<engine::ui::CanvasGroup>();
    // The climb does not stop at the first canvas root, so with nested roots the outermost one is
    // kept.
    for (engine::ui::RectTransform* r = rectTransform.Get(); r; r = r->parentRect())
        if (r->isCanvasRoot()) theCanvas = r;
    if (icon) {
        // The icon's authored pose, read before a drag can change it; ReturnToSlot puts the icon
        // back to these values.
        originalIconPos = icon->rectTransform().anchoredPosition();
        originalScaleIcon = icon->transform().localScale;
    }
    SetupRandom();
}

void Card::SetupRandom() {
    GameData* data = GameData::Existing();
    if (!data) return;
    // Stays false without a grid, which leads to a room card. It turns true as soon as one
    // occupied cell holds a room that is not itself occupied.
    bool emptyRoomBuilt = false;
    if (const GridManager* grid = GridManager::Existing()) {
        for (const auto& column : grid->grid)
            for (const engine::Handle<GridCell>& cell : column)
                if (cell && cell->isOccupied && cell->roomInCell && !cell->roomInCell->isOccupied)
                    emptyRoomBuilt = true;
    }
    // The draw is made only when a room is waiting for a hero. Results 25 to 99 pick a hero, 0 to
    // 24 fall through to a room.
    if (emptyRoomBuilt && engine::Random::Range(0, 100) >= 25) {
        if (CharacterDataPtr hero = PickUniform(data->allCharacters)) {
            characterData = std::move(hero);
            cardType = CardType::Character;
            SetIconSprite(characterData->characterSprite);
        }
        return;
    }
    if (RoomDataPtr room = PickUniform(data->allRooms)) {
        roomData = std::move(room);
        cardType = CardType::Room;
        SetIconSprite(roomData->roomSprite);
    }
}

void Card::Setup(RoomDataPtr aData, std::function<void()> AonComplete) {
    // Refused before anything is changed, so the earlier data and the earlier onComplete both
    // stay.
    if (!aData) {
        engine::Log::Warning("Card \"{}\" set up with no room; it keeps its provisional set-up",
                             gameObject().name);
        return;
    }
    cardType = CardType::Room;
    roomData = std::move(aData);
    // Drops a hero that SetupRandom may have picked, so that the card holds only the data its
    // cardType names.
    characterData.reset();
    SetIconSprite(roomData->roomSprite);
    SetFace(roomData->CardBackground, roomData->Name, roomData->cardTypeIcon, roomData->damageTypeIcon);
    if (Description) Description->SetText(fmt::format("Build for {} energy", roomData->energyCost));
    onComplete = std::move(AonComplete);
}

void Card::Setup(CharacterDataPtr aData, std::function<void()> AonComplete) {
    if (!aData) {
        engine::Log::Warning("Card \"{}\" set up with no hero; it keeps its provisional set-up",
                             gameObject().name);
        return;
    }
    cardType = CardType::Character;
    characterData = std::move(aData);
    roomData.reset();
    SetIconSprite(characterData->characterSprite);
    const GameData* data = GameData::Existing();
    // Without GameData the background is an empty style, which FaceColour shows as the plain face
    // without a warning.
    SetFace(data ? data->GetCardBackground(characterData->myRoom) : std::string(), characterData->Name,
            characterData->cardTypeIcon, characterData->damageTypeIcon);
    if (Description) {
        // The home line uses the room's display name when its data is found and the room type's
        // own text otherwise.
        const RoomData* home = data ? data->GetRoomData(characterData->myRoom) : nullptr;
        Description->SetText(
            fmt::format("Home: {}", home ? home->Name : std::string(ToString(characterData->myRoom))));
    }
    onComplete = std::move(AonComplete);
}

void Card::SetIconSprite(const std::string& sprite) {
    if (!icon) return;
    icon->SetSprite(sprite);
    // Has to follow SetSprite, since the native size is that of the sprite now set.
    icon->SetNativeSize();
}

void Card::SetFace(const std::string& background, const std::string& title, const std::string& typeIcon,
                   const std::string& damageIcon) {
    // While the back shows, the new style is only stored in startSprite and ShowFront applies it
    // later. The title and type icons can be set right away, because their objects are hidden.
    if (showingBack_)
        startSprite = background;
    else
        ApplyStyle(background);
    if (Title) Title->SetText(title);
    if (cardTypeIcon) cardTypeIcon->SetSprite(typeIcon);
    if (damageTypeIcon) damageTypeIcon->SetSprite(damageIcon);
}

void Card::ShowBack() {
    // A second call would save the back's own style as the front, and ShowFront could then no
    // longer restore the face.
    if (showingBack_) return;
    showingBack_ = true;
    // Must come before ApplyStyle, which overwrites faceStyle_.
    startSprite = faceStyle_;
    ApplyStyle(cardBack);
    if (backCover) backCover->SetActive(true);
    SetShown(icon.Get(), false);
    SetShown(Title.Get(), false);
    SetShown(cardTypeIcon.Get(), false);
    SetShown(damageTypeIcon.Get(), false);
}

void Card::ShowFront() {
    if (!showingBack_) return;
    showingBack_ = false;
    ApplyStyle(startSprite);
    if (backCover) backCover->SetActive(false);
    SetShown(icon.Get(), true);
    SetShown(Title.Get(), true);
    SetShown(cardTypeIcon.Get(), true);
    SetShown(damageTypeIcon.Get(), true);
}

void Card::ShakePlace() {
    Haptic(engine::HapticPreset::MediumImpact);
}

bool Card::CanBePlaced() const {
    return card_placement::CanPlace(*this);
}

bool Card::TryAutoPlace() {
    // placed_ is tested first, so a card already placed never reaches AutoPlace and cannot
    // complete the offer twice.
    if (placed_ || !card_placement::AutoPlace(*this)) return false;
    FinishPlacement();
    return true;
}

bool Card::CanvasToAnchored(engine::Vec2 canvasPoint, engine::Vec2& anchored) const {
    const engine::ui::RectTransform* self = rectTransform.Get();
    const engine::ui::RectTransform* parent = self ? self->parentRect() : nullptr;
    if (!parent) return false;
    engine::Vec2 local;
    if (!parent->CanvasPointToLocal(canvasPoint, local)) return false;
    const engine::ui::Rect area = parent->rect();
    const engine::Vec2 anchor = self->anchorMin();
    // Subtracts the anchor's point in the parent from the local point. With a parent rect from
    // (-100, -200) of size (200, 400) and anchor (0, 0), local (30, 40) becomes (130, 240); with
    // anchor (0.5, 0.5) it stays (30, 40). Only anchorMin is read, so the card's two anchors are
    // taken to coincide.
    anchored = local - (area.min + engine::Vec2{anchor.x * area.size().x, anchor.y * area.size().y});
    return true;
}

void Card::OnBeginDrag(engine::ui::PointerEventData& /*e*/) {
    // A card that is placed, already held or face down ignores the press. OnDrag and OnEndDrag
    // test dragging_, so they ignore the rest of that gesture too.
    if (placed_ || dragging_ || !rectTransform || showingBack_) return;
    dragging_ = true;
    // A tween still moving the rect, such as the glide back from a miss, would overwrite the
    // positions set by the drag.
    if (engine::TweenManager* tweens = Tweens()) tweens->KillTweensOf(rectTransform.Get());
    originalPos = rectTransform->anchoredPosition();
    // The dealt fan pose is dropped while held, so the picture sits under the finger.
    if (engine::ui::RectTransform* content = ContentRect()) {
        if (engine::TweenManager* tweens = Tweens()) tweens->KillTweensOf(&content->gameObject());
        // Saved before the pose is cleared below, for ReturnToSlot. The scale is not saved: it is
        // set to 1 and stays so after a miss.
        restPos_ = content->anchoredPosition();
        restTilt_ = content->transform().localRotation;
        content->SetAnchoredPosition({0, 0});
        content->transform().localRotation = 0;
        content->transform().localScale = {1, 1, 1};
    }
    SetDragLook(true);
    if (icon) {
        icon->rectTransform().SetAnchoredPosition({0, 0});
        if (engine::TweenManager* tweens = Tweens()) {
            const engine::Vec3 to =
                IsRoom() ? engine::Vec3{kRoomIconScale, kRoomIconScale, kRoomIconScale} : originalScaleIcon;
            // Runs in real time like the glide. The tween is bound to the icon's object, and
            // ReturnToSlot stops it through that same object.
            tweens->Scale(icon->gameObject(), to, kIconScaleSeconds)
                .SetEase(engine::Ease::OutBack)
                .SetUpdate(true);
        }
    }
    isLerping = true;
    lerpTime = 0;
    lerpStartPos = originalPos;
    if (GameManager* gm = GameManager::Existing()) gm->CurrentPlacingCard = &gameObject();
    card_placement::ShowPreviews(*this);
    if (onPicked) onPicked(*this);
    Haptic(engine::HapticPreset::LightImpact);
}

void Card::Update() {
    if (!isLerping || !rectTransform || !engine::Runtime::Exists()) return;
    engine::Runtime& runtime = engine::Runtime::Current();
    engine::Vec2 target;
    // When the point cannot be converted the glide's clock does not advance either, so the glide
    // waits instead of jumping ahead.
    if (!CanvasToAnchored(ScreenToCanvas(runtime.input().pointerPosition()), target)) return;
    lerpTime += runtime.time().unscaledDeltaTime();
    const float t = std::clamp(lerpTime / kGlideSeconds, 0.0f, 1.0f);
    // The start is fixed but the target is read anew each frame, so the card meets a moving
    // finger. After 0.05 s of the 0.2 s it is a quarter of the way to where the finger is now.
    rectTransform->SetAnchoredPosition(lerpStartPos + (target - lerpStartPos) * t);
    if (t >= 1) isLerping = false;
}

void Card::OnDrag(engine::ui::PointerEventData& e) {
    // Until the glide ends Update alone moves the card; following the pointer here as well would
    // make it jump to the finger.
    if (!dragging_ || isLerping) return;
    engine::Vec2 anchored;
    // Event positions are already in canvas space, so they are not flipped as the raw input is in
    // Update.
    if (CanvasToAnchored(e.position, anchored)) rectTransform->SetAnchoredPosition(anchored);
}

void Card::OnEndDrag(engine::ui::PointerEventData& e) {
    if (!dragging_) return;
    dragging_ = false;
    // A release may come in mid-glide. Without this Update would go on pulling the card to the
    // pointer during its return.
    isLerping = false;
    // Cleared only while it still names this card, so another card's entry is left alone.
    if (GameManager* gm = GameManager::Existing(); gm && gm->CurrentPlacingCard.Get() == &gameObject())
        gm->CurrentPlacingCard.Reset();
    const std::optional<engine::Vec3> world = card_placement::WorldUnderPointer(CanvasToScreen(e.position));
    // PlaceAt is tried only when the pointer maps to a world point; without one the drop counts as
    // a miss and MissReason gets no position.
    if (world && card_placement::PlaceAt(*this, {world->x, world->y})) {
        FinishPlacement();
        return;
    }
    const std::string reason = card_placement::MissReason(
        *this, world ? std::optional<engine::Vec2>(engine::Vec2{world->x, world->y}) : std::nullopt);
    ReturnToSlot();
    // An empty reason is replaced by a general sentence, so the listener always has something to
    // show.
    if (onMissed) onMissed(reason.empty() ? std::string("The card cannot go there") : reason);
}

void Card::FinishPlacement() {
    placed_ = true;
    dragging_ = false;
    isLerping = false;
    ShakePlace();
    card_placement::ClearPreviews();
    RunTutorial& tutorial = GameManager::seams.Tutorial();
    const TutorialStepsEnum step =
        IsRoom() ? TutorialStepsEnum::PlaceRoom : TutorialStepsEnum::PlaceCharacter;
    // Completes the step only when the tutorial stands at the one for this kind of card: a room
    // placed during PlaceCharacter does not advance it.
    if (tutorial.AtStep(step)) tutorial.StepCompleted(step);
    gameObject().SetActive(false);
    // The callback is moved out and the member cleared before the call, so it runs at most once
    // and may replace onComplete or end the offer. Nothing after the call touches the card.
    std::function<void()> done = std::move(onComplete);
    onComplete = nullptr;
    if (done) done();
}

void Card::ReturnToSlot() {
    card_placement::ClearPreviews();
    if (engine::TweenManager* tweens = Tweens(); tweens && rectTransform) {
        engine::ui::RectTransform* rect = rectTransform.Get();
        // Bound to the rect, so that OnBeginDrag can stop it when the card is picked up again on
        // its way back. Without a tween manager the card is set to originalPos at once.
        tweens
            ->To(
                rect, [rect] { return rect->anchoredPosition(); },
                [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); }, originalPos, kReturnSeconds)
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
    } else if (rectTransform) {
        rectTransform->SetAnchoredPosition(originalPos);
    }
    if (engine::ui::RectTransform* content = ContentRect()) {
        // The face takes its fan position and tilt back at once, while the card around it is still
        // gliding.
        content->SetAnchoredPosition(restPos_);
        content->transform().localRotation = restTilt_;
    }
    if (icon) {
        // The pick-up pop may still be running after a short drag and would overwrite the scale
        // restored below.
        if (engine::TweenManager* tweens = Tweens()) tweens->KillTweensOf(&icon->gameObject());
        icon->rectTransform().SetAnchoredPosition(originalIconPos);
        icon->transform().localScale = originalScaleIcon;
    }
    SetDragLook(false);
}

engine::ui::RectTransform* Card::ContentRect() const {
    const std::vector<engine::GameObject*>& children = gameObject().children();
    // Relies on the template's child order. With fewer than two children it returns null, and the
    // callers then skip the pose handling.
    return children.size() > 1 ? children[1]->GetComponent<engine::ui::RectTransform>() : nullptr;
}

void Card::SetDragLook(bool isDragging) {
    // While held, the card lets pointer raycasts through to what lies beneath it. ReturnToSlot
    // turns this back; a placed card is deactivated instead.
    if (canvasGroup) canvasGroup->blocksRaycasts = !isDragging;
    SetShown(Title.Get(), !isDragging);
    SetShown(Description.Get(), !isDragging);
    for (const engine::Handle<engine::GameObject>& part : toDisable)
        if (part) part->SetActive(!isDragging);
}

}  // namespace game
