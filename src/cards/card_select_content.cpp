/*
 * Builds in code the card template and the popup of the three-card offer, and connects both to the
 * run. RegisterCardSelectContent hands the card builder to the template catalog and the popup
 * builder to the main scene's parts, then fills two hooks: one that starts an offer and one that
 * reads room data from a card object. The popup and the cards meet only through the template name
 * stored in the popup. Starting an offer looks the popup up on the canvas, initialises it with the
 * card type and gives it a completion callback that closes it again.
 */
#include "cards/card_select_content.h"

#include <string>
#include <utility>

#include "cards/card.h"
#include "cards/card_select.h"
#include "cards/offer_sparkle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/ui.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "tower/grid_cell.h"
#include "ui/canvas_controller.h"
#include "ui/screen_animations.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

constexpr const char* kCardTemplate = "RoomHeroCard";
constexpr Vec2 kCardSize{300, 420};
// Shared by the label outlines and, at reduced alpha, by the two corner badges of a card.
constexpr Color kInk = Color::FromHex(0x141b2e);
Color FaceBack() {
    return Color::FromHex(0x2b3566);
}

// Takes the anchor before the position and size, whereas ui::Node takes it last. The component is
// dereferenced unchecked, so this relies on ui::Node giving its object a RectTransform.
ui::RectTransform& Rect(GameObject& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size) {
    return *ui::Node(parent, name, at, size, anchor).GetComponent<ui::RectTransform>();
}

// Adds a centred, unwrapped line of text. It is no raycast target, so a label on a button or a
// card doesn't take the pointer from the image beneath it.
ui::Text& Label(GameObject& parent, const char* name, Vec2 at, Vec2 size, std::string text, float fontSize,
                float outline) {
    auto& label = Rect(parent, name, {0.5f, 0.5f}, at, size)
                      .gameObject()
                      .AddComponent<ui::Text>(std::move(text), fontSize);
    label.outlineWidth = outline;
    label.outlineColor = kInk;
    label.wrap = false;
    label.raycastTarget = false;
    return label;
}

// The room or hero card: a still first child, then the moving "Content" with the face.
void BuildCard(GameObject& root) {
    root.layer = engine::Layers::UI;
    auto& rt = root.AddComponent<ui::RectTransform>();
    rt.SetSizeDelta(kCardSize);
    root.AddComponent<ui::CanvasGroup>();
    Rect(root, "Anchor", {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject& content = Rect(root, "Content", {0.5f, 0.5f}, {0, 0}, kCardSize).gameObject();

    auto& card = root.AddComponent<Card>();
    // The parts are made from back to front: shadow, frame, face, shine, well, then the picture
    // and the words. Changing the order of these calls changes what covers what.
    ui::Image& shadow = ui::Box(content, "Shadow", {0, -12}, kCardSize, Color::Black().WithAlpha(0.35f), 34);
    ui::Image& frame = ui::Box(content, "Frame", {0, 0}, kCardSize, Color::FromHex(0xfff4dc), 34);
    // The face takes the pointer, so the hit area moves and tilts with the card.
    ui::Image& face =
        ui::Box(content, "Face", {0, 0}, kCardSize - Vec2{20, 20}, Color::FromHex(0x7d879c), 26);
    face.raycastTarget = true;
    ui::Image& shine = ui::Box(content, "Shine", {0, 150}, {256, 70}, Color::White().WithAlpha(0.16f), 24);
    ui::Image& well =
        ui::Box(content, "PictureWell", {0, 46}, {216, 216}, Color::Black().WithAlpha(0.22f), 108);
    // Left without a sprite, as the two labels below are left without words: the template holds
    // only the layout, and the Card fields assigned here give access to the parts.
    card.icon = &ui::Icon(content, "Icon", {}, {0, 46}, 190);
    card.Title = &Label(content, "Title", {0, -104}, {270, 60}, "", 46, 4);
    card.Description = &Label(content, "Description", {0, -156}, {270, 40}, "", 26, 3);
    // Long room and hero names shrink to the face rather than run into the next card.
    for (ui::Text* face : {card.Title.Get(), card.Description.Get()}) {
        face->autoSize = true;
        // The title starts at 46 and the description at 26; 20 is the floor for both.
        face->minFontSize = 20;
    }
    ui::Image& typeBadge = ui::Box(content, "TypeBadge", {-104, 164}, {76, 76}, kInk.WithAlpha(0.55f), 38);
    ui::Image& damageBadge = ui::Box(content, "DamageBadge", {104, 164}, {76, 76}, kInk.WithAlpha(0.55f), 38);
    // Parented to the badges rather than to the content, so switching a badge off takes its icon
    // along.
    card.cardTypeIcon = &ui::Icon(typeBadge.gameObject(), "TypeIcon", {}, {0, 0}, 54);
    card.damageTypeIcon = &ui::Icon(damageBadge.gameObject(), "DamageIcon", {}, {0, 0}, 54);
    card.bg = &face;
    // The back: a navy cover with a gold tower over the whole face.
    ui::Image& back = ui::Box(content, "Back", {0, 0}, kCardSize - Vec2{20, 20}, FaceBack(), 26);
    ui::Box(back.gameObject(), "Ring", {0, 0}, {210, 210}, Color::FromHex(0x1c2247), 105);
    ui::Image& emblem = ui::Icon(back.gameObject(), "Emblem", {}, {0, 0}, 150);
    emblem.SetSprite("roomicon_generic");
    emblem.SetColor(Color::FromHex(0xf2c14e));
    // A fresh card starts face up; the cover stays inactive until it is switched on through
    // backCover.
    back.gameObject().SetActive(false);
    card.backCover = &back.gameObject();
    // Held over the tower, only the picture shows.
    for (ui::Image* part : {&shadow, &frame, &face, &shine, &well, &typeBadge, &damageBadge})
        card.toDisable.emplace_back(&part->gameObject());
}

void BuildCardSelect(MainSceneRefs& refs) {
    // The cards are dragged through the UI pointer events, which need the scene's event system.
    ui::EventSystem::EnsureExists(refs.scene);
    // Only the popup depends on this flag; the event system above is ensured either way.
    if (!refs.newScreens) return;
    CardSelect& popup = AddScreenElement<CardSelect>(refs.screens, CanvasController::Popups::CardSelect);
    popup.animOpenName = std::string(screen_states::kFadeOpen);
    // Must be the name the template is registered under, which is why both places use the one
    // constant.
    popup.cardTemplate = kCardTemplate;
    GameObject& root = popup.gameObject();

    // The dimmer darkens the lower screen behind the cards; the tower above stays in view for
    // placing them.
    ui::Image& dimmer =
        ui::Box(root, "BlackBG", {0, 0}, {1080, 780}, Color::Black().WithAlpha(0), 0, {0.5f, 0});
    // With pivot and anchor both at the bottom centre, the dimmer rises from the lower edge of its
    // parent and covers heights 0 to 780.
    dimmer.rectTransform().SetPivot({0.5f, 0});
    dimmer.SetColor(Color::FromHex(0x0b1020).WithAlpha(0));
    dimmer.gameObject().SetActive(false);
    popup.blackBG = &dimmer;

    // The banner's sparkle turns behind it, so its words stay readable.
    popup.psAnims =
        &AddOfferSparkle(root, "BannerSparkle", {0, 758}, 560, Color::FromHex(0xfff2a8), {0.5f, 0});
    ui::Image& banner =
        ui::Box(root, "Banner", {0, 700}, {760, 116}, Color::FromHex(0xf2a93b), 40, {0.5f, 0});
    Label(banner.gameObject(), "BannerText", {0, 4}, {720, 100}, CardSelect::kBannerText, 64, 5);
    popup.bannerObj = &banner.rectTransform();

    // The 345 spacing leaves 45 units between cards 300 wide, and all three span 990 of the
    // dimmer's 1080. The array is sized by kSlots: a larger count would fill the missing entries
    // with 0 and stack those slots on the middle one.
    constexpr float kSlotX[CardSelect::kSlots] = {-345, 0, 345};
    for (float x : kSlotX) {
        ui::RectTransform& slot = Rect(root, "CardBase", {0.5f, 0}, {x, 470}, kCardSize);
        // Each pass appends one slot and one burst, so the same index in both lists means the same
        // place.
        popup.cardBase.emplace_back(&slot);
        popup.cardPopupPS.emplace_back(
            &AddUiBurst(root, "CardPopupPS", {x, 420}, Color::FromHex(0xffe27a), {0.5f, 0}));
    }

    ui::Image& skip =
        ui::Box(root, "SkipButton", {0, 110}, {300, 96}, Color::FromHex(0x3a4f7d), 40, {0.5f, 0});
    // The label on top ignores the pointer, so the image itself has to receive the click for the
    // button.
    skip.raycastTarget = true;
    Label(skip.gameObject(), "Label", {0, 2}, {280, 90}, "SKIP", 52, 4);
    auto& button = skip.gameObject().AddComponent<ui::Button>();
    // The listener holds a handle rather than a reference, so a click that outlives the popup
    // plays its sound and does nothing more.
    engine::Handle<CardSelect> handle(&popup);
    button.onClick.AddListener([handle] {
        SoundManager::PlaySound(SoundNames::ButtonClick_pop);
        if (handle) handle->CompleteOffer();
    });
    skip.gameObject().SetActive(false);
    popup.skipButton = &button;
}

// Keeps no state of its own: the popup is looked up at every start, so one instance can serve
// successive scenes.
class ThreeCardOffer final : public RunThreeCardOffer {
public:
    void StartThreeCardOffer(CardType cardType, std::function<void()> onComplete) override {
        CardSelect* popup = CanvasController::GetPopup<CardSelect>();
        if (!popup) {
            engine::Log::Warning("No CardSelect popup on the screen canvas; the three-card offer is skipped");
            // Reports completion at once, because a caller waiting for the offer to end would
            // otherwise never go on.
            if (onComplete) onComplete();
            return;
        }
        // The offer's completion closes the popup, then hands over to the caller.
        popup->Init(cardType, [onComplete = std::move(onComplete)] {
            CanvasController::ClosePopup(CanvasController::Popups::CardSelect, onComplete);
        });
    }
};

}  // namespace

void RegisterCardSelectContent(engine::Runtime& runtime) {
    runtime.catalog().RegisterTemplate(kCardTemplate, BuildCard);
    AddMainScenePart("CardSelect", BuildCardSelect);
    // Static because the hook is given its address, which has to stay valid after this function
    // returns.
    static ThreeCardOffer offer;
    GameManager::seams.threeCardOffer = &offer;
    // Gives null both for an object without a Card and for a card that is no room. The pointer is
    // borrowed from the card's roomData, so the caller must not delete it or keep it beyond that
    // data's life.
    GridCell::roomDataOfCard = [](GameObject& cardObject) -> const RoomData* {
        const Card* card = cardObject.GetComponent<Card>();
        return card && card->IsRoom() ? card->roomData.get() : nullptr;
    };
}

}  // namespace game
