/*
 * Builds the card templates and popup screens for the two swipe offers, and supplies the object
 * through which the run starts them. RegisterSwipeOfferContent puts both templates in the catalog,
 * adds a main scene part and fills the swipeOffers seam. When that part runs, it gives the
 * template names to the game manager and, for new screens, lays out the popups through
 * BuildOfferLayout. A later start request goes through SwipeOffers to StartOffer, which finds the
 * popup on the canvas and hands it the card type and the completion callback.
 */
#include "cards/swipe_offer_content.h"

#include <string>

#include "cards/card_select_devil.h"
#include "cards/card_select_single.h"
#include "cards/offer_sparkle.h"
#include "cards/swipeable_card.h"
#include "cards/upgrade_path.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/ui.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "ui/canvas_controller.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

// Auto sizing may shrink the text to fit its box, but not below 20. The label takes no pointer
// hits, so a drag that starts on the text reaches the box beneath it.
ui::Text& Label(GameObject& parent, std::string name, Vec2 at, Vec2 size, float fontSize, Color color,
                std::string text = {}) {
    auto& t =
        ui::Node(parent, std::move(name), at, size).AddComponent<ui::Text>(std::move(text), fontSize, color);
    t.autoSize = true;
    t.minFontSize = 20;
    t.raycastTarget = false;
    return t;
}

// ---- the card templates ----

struct CardLook {
    Color frame, face, band, title, sideText, shadow;
    // Must not be null: BuildCard reads the first character to decide whether to add the icon.
    const char* emblem;  // a small mark under the title; empty: none
};

constexpr Vec2 kCardSize{500, 700};

const CardLook kSwipeLook{Color::FromHex(0xf2b84b),
                          Color::FromHex(0xfff4dd),
                          Color::FromHex(0x3d5fd8),
                          Color::White(),
                          Color::FromHex(0x3b2f4a),
                          Color{0, 0, 0, 0.35f},
                          ""};
const CardLook kDevilLook{Color::FromHex(0xb3202a),
                          Color::FromHex(0x2a0c14),
                          Color::FromHex(0x5e0d18),
                          Color::FromHex(0xffd6d6),
                          Color::FromHex(0xffc9c9),
                          Color{0, 0, 0, 0.5f},
                          "card_devil"};

void BuildCard(GameObject& root, const CardLook& look) {
    // The rect and the group go on before SwipeableCard, whose Awake looks both up on this object.
    auto& rt = root.AddComponent<ui::RectTransform>();
    rt.SetSizeDelta(kCardSize);
    root.AddComponent<ui::CanvasGroup>();

    GameObject& content = ui::Node(root, "ContentRoot", {0, 0}, kCardSize);
    // Inside the moving part, so it travels and tilts with the card.
    ui::Box(content, "Shadow", {12, -16}, kCardSize, look.shadow, 44);
    // The frame catches the pointer for the whole card.
    ui::Box(content, "Frame", {0, 0}, kCardSize, look.frame, 44).raycastTarget = true;
    // The face is 28 units smaller than the frame both ways, 472 x 672 on a 500 x 700 card, which
    // leaves a 14-unit rim of the frame colour all round.
    ui::Image& face = ui::Box(content, "BG", {0, 0}, kCardSize - Vec2{28, 28}, look.face, 32);
    // As wide as the face, and spanning y 202 to 322, so it stays below the face's top edge at
    // 336.
    ui::Box(content, "TitleBand", {0, 262}, {kCardSize.x - 28, 120}, look.band, 30);
    ui::Text& title = Label(content, "Title", {0, 262}, {430, 100}, 52, look.title);
    title.outlineWidth = 3;
    // Half the band's brightness at full opacity, so the outline follows whichever band colour the
    // look has.
    title.outlineColor = look.band.WithAlpha(1) * Color{0.5f, 0.5f, 0.5f, 1};
    if (*look.emblem) ui::Icon(content, "Emblem", look.emblem, {0, 175}, 64);
    ui::Box(content, "Divider", {0, -65}, {6, 370}, look.frame.WithAlpha(0.6f), 3);
    // The icons start without a sprite and the texts empty; SwipeableCard::Configure fills them
    // from the card data through the handles stored below.
    ui::Image& leftIcon = ui::Icon(content, "LeftIcon", {}, {-118, 40}, 170);
    ui::Image& rightIcon = ui::Icon(content, "RightIcon", {}, {118, 40}, 170);
    ui::Text& leftText = Label(content, "LeftText", {-118, -165}, {210, 190}, 38, look.sideText);
    ui::Text& rightText = Label(content, "RightText", {118, -165}, {210, 190}, 38, look.sideText);
    ui::Icon(content, "LeftMark", "swipe_arrow", {-118, -295}, 44).transform().localRotation = -90;
    ui::Icon(content, "RightMark", "swipe_arrow", {118, -295}, 44).transform().localRotation = 90;

    auto& card = root.AddComponent<SwipeableCard>();
    // Configure skips a handle that is unset, so a forgotten line here leaves that part of the
    // card blank without an error.
    card.titleText = &title;
    card.leftText = &leftText;
    card.rightText = &rightText;
    card.leftIconImage = &leftIcon;
    card.rightIconImage = &rightIcon;
    card.bg = &face;
    card.cardBack = "card_back";
}

// ---- the popups ----

constexpr Vec2 kCardAt{0, -60};
constexpr Color kArrowColor{1, 0.86f, 0.4f, 1};
constexpr Color kBadgeColor{0.45f, 0.07f, 0.1f, 0.92f};

// A drawback badge; returns its icon (whose parent is the badge).
ui::Image& Badge(GameObject& parent, std::string name, Vec2 at, ui::Text*& text) {
    GameObject& badge = ui::Box(parent, std::move(name), at, {340, 110}, kBadgeColor, 55).gameObject();
    ui::Image& icon = ui::Icon(badge, "Icon", {}, {-115, 0}, 84);
    // The label goes back through the reference, as the return value is taken by the icon.
    text = &Label(badge, "Text", {40, 0}, {220, 90}, 40, Color::White());
    text->outlineWidth = 2;
    // Starts hidden, so whoever fills the badge must also activate it.
    badge.SetActive(false);
    return icon;
}

GameObject& OfferFront(GameObject& root) {
    GameObject& front = ui::Node(root, "Front", {0, 0}, ui::Canvas::kReferenceSize);
    // A canvas of its own lets this subtree be sorted apart from the dimmer, which stays directly
    // under the root.
    auto& canvas = front.AddComponent<ui::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingLayer = engine::SortingLayer::MoreUI;
    canvas.sortingOrder = draw_order::kOfferFront;
    return front;
}

// flipSparkle: the sparkle played as the card turns face up, behind the card.
void BuildOfferLayout(SwipeOffer& offer, engine::Handle<UISequenceAnimator>* flipSparkle) {
    GameObject& root = offer.gameObject();
    ui::Image& dimmer = ui::Box(root, "BlackBG", {0, 0}, ui::Canvas::kReferenceSize, Color::Black(), 0);
    dimmer.raycastTarget = true;  // the battlefield under the offer takes no touches
    // An active dimmer would take touches across the whole reference area, so it starts switched
    // off.
    dimmer.gameObject().SetActive(false);
    offer.blackBG = &dimmer;
    // The heroes are lifted over the dimmer so the team shows while the player chooses; the card,
    // its arrows and badges draw in the overlay pass, over the lifted heroes.
    GameObject& front = OfferFront(root);
    // The turning rays stay inside the screen at every angle (740 x 1.41 < 1080): the software
    // renderer reads past its target on textured triangles that reach beyond it.
    if (flipSparkle)
        *flipSparkle = &AddOfferSparkle(front, "FlipSparkle", kCardAt, 740, Color::FromHex(0xfff0a0));
    // Added after the sparkle, so the card hung here comes later among the children of front and
    // covers it.
    offer.cardAnchor = ui::Node(front, "CardAnchor", kCardAt, kCardSize).GetComponent<ui::RectTransform>();

    ui::Image& left = ui::Icon(front, "Arrow1", "swipe_arrow", {kCardAt.x - 420, kCardAt.y}, 130);
    left.transform().localRotation = -90;
    ui::Image& right = ui::Icon(front, "Arrow2", "swipe_arrow", {kCardAt.x + 420, kCardAt.y}, 130);
    right.transform().localRotation = 90;
    // Zero x and y scale hides the arrows until something scales them up. They stand 420 from the
    // card's centre and are 130 wide, so their inner edge is at 355, 105 beyond the card's edge at
    // 250.
    for (ui::Image* arrow : {&left, &right}) {
        arrow->SetColor(kArrowColor);
        arrow->transform().localScale = {0, 0, 1};
    }
    offer.arrow1 = &left;
    offer.arrow2 = &right;

    // One variable serves both badges, so its value must be stored in the offer before the second
    // call overwrites it.
    ui::Text* text = nullptr;
    offer.leftIconImage = &Badge(front, "LeftDrawback", {-200, -530}, text);
    offer.leftText = text;
    offer.rightIconImage = &Badge(front, "RightDrawback", {200, -530}, text);
    offer.rightText = text;
}

constexpr int kPathNodes = 4;
constexpr float kNodeSpacing = 210;

// Returns the strip's group, whose alpha starts at 0: the strip is active but unseen until the
// alpha is raised. The box is 4 * 210 + 40 = 880 wide, 20 units more than the row of nodes at
// either end.
ui::CanvasGroup& BuildUpgradeStrip(GameObject& parent, std::string name, Vec2 at) {
    GameObject& strip = ui::Box(parent, std::move(name), at, {kPathNodes * kNodeSpacing + 40, 250},
                                Color{0.08f, 0.1f, 0.2f, 0.85f}, 40)
                            .gameObject();
    auto& group = strip.AddComponent<ui::CanvasGroup>();
    group.alpha = 0;
    auto& path = strip.AddComponent<UpgradePath>();
    for (int i = 0; i < kPathNodes; ++i) {
        // Centres the row on x 0: i - 1.5 gives -315, -105, 105 and 315. The division must be in
        // floats, as an integer 3 / 2 would shift the row by 105.
        const float x = (static_cast<float>(i) - (kPathNodes - 1) / 2.0f) * kNodeSpacing;
        GameObject& node = ui::Node(strip, "Node" + std::to_string(i), {x, 0}, {kNodeSpacing, 240});
        GameObject& flash =
            ui::Box(node, "IconFlash", {0, 30}, {150, 150}, Color{1, 0.85f, 0.3f, 0.45f}, 75).gameObject();
        flash.AddComponent<PulseHighlight>();
        // The highlight has its own object beside the icon, so it can be switched on for one node
        // without touching the icon.
        flash.SetActive(false);
        ui::Icon(node, "Icon", {}, {0, 30}, 120);
        Label(node, "Text (Zav)", {0, -78}, {200, 60}, 30, Color::White()).outlineWidth = 2;
        // Nodes go in from left to right, so the index in myNodes is also the place on the strip.
        path.myNodes.emplace_back(&node);
    }
    return group;
}

void AddOfferScreens(CanvasController& screens) {
    auto& single = AddScreenElement<CardSelectSingle>(screens, CanvasPopups::CardSelectSingle);
    auto& devil = AddScreenElement<CardSelectDevil>(screens, CanvasPopups::CardSelectDevil);
    // The offers animate their own dimmer, arrows and card: the popups themselves open in place.
    single.animOpenName = "Shown";
    devil.animOpenName = "Shown";
    // The single offer keeps its flip sparkle in psAnims; the devil offer passes null and gets
    // none.
    BuildOfferLayout(single, &single.psAnims);
    BuildOfferLayout(devil, nullptr);
    // BuildOfferLayout does not return its front node, so it is reached as the anchor's parent,
    // and the layout must be built first.
    GameObject& front = *single.cardAnchor->gameObject().parent();
    // Both strips occupy the same spot, so raising the alpha of both at once would draw one over
    // the other.
    single.UpgradePathLeft = &BuildUpgradeStrip(front, "UpgradePathLeft", {0, 560});
    single.UpgradePathRight = &BuildUpgradeStrip(front, "UpgradePathRight", {0, 560});
}

template <class Offer>
void StartOffer(CanvasPopups popup, CardType cardType, std::function<void()> onComplete) {
    // Existing is asked first, so no popup is looked up without a canvas controller. The popup
    // argument serves the log text alone: Offer decides which popup opens, so callers must keep
    // the two in step.
    Offer* offer = CanvasController::Existing() ? CanvasController::GetPopup<Offer>() : nullptr;
    if (!offer) {
        engine::Log::Warning("No {} popup on the screen canvas: the offer is skipped", ToString(popup));
        // A caller waiting for the offer to finish would wait forever if the callback were
        // dropped, so it runs at once.
        if (onComplete) onComplete();
        return;
    }
    offer->Init(cardType, std::move(onComplete));
}

// The swipe offers in their popups, with the one that is open giving way to another.
class SwipeOffers final : public RunSwipeOffers {
public:
    void StartSingleOffer(CardType cardType, std::function<void()> onComplete) override {
        StartOffer<CardSelectSingle>(CanvasPopups::CardSelectSingle, cardType, std::move(onComplete));
    }
    void StartDevilOffer(CardType cardType, std::function<void()> onComplete) override {
        StartOffer<CardSelectDevil>(CanvasPopups::CardSelectDevil, cardType, std::move(onComplete));
    }
    // With no offer open, the result is an optional that holds an empty function, which a caller
    // can tell apart from nullopt. The single offer is checked first and the first active popup is
    // handed over, so one call closes at most one offer.
    std::optional<std::function<void()>> HandOverOpenOffer() override {
        if (!CanvasController::Existing()) return std::function<void()>{};
        for (SwipeOffer* offer : {static_cast<SwipeOffer*>(CanvasController::GetPopup<CardSelectSingle>()),
                                  static_cast<SwipeOffer*>(CanvasController::GetPopup<CardSelectDevil>())})
            if (offer && offer->gameObject().activeSelf()) return offer->HandOver();
        return std::function<void()>{};
    }
};

}  // namespace

void RegisterSwipeOfferContent(engine::Runtime& runtime) {
    // Both templates share one builder and differ in the look alone, so a layout change in
    // BuildCard reaches both cards.
    runtime.catalog().RegisterTemplate(kSwipeCardTemplate,
                                       [](GameObject& root) { BuildCard(root, kSwipeLook); });
    runtime.catalog().RegisterTemplate(kDevilCardTemplate,
                                       [](GameObject& root) { BuildCard(root, kDevilLook); });

    AddMainScenePart("SwipeOffers", [](MainSceneRefs& refs) {
        refs.gameManager.CardGO = kSwipeCardTemplate;
        refs.gameManager.CardDevilGO = kDevilCardTemplate;
        // The cards are dragged through the UI pointer events.
        ui::EventSystem::EnsureExists(refs.scene);
        // The popups are added only when newScreens is set, while the template names are assigned
        // each time this part runs.
        if (refs.newScreens) AddOfferScreens(refs.screens);
    });

    // Static, because the seam keeps a bare pointer to it after this function returns.
    static SwipeOffers offers;
    GameManager::seams.swipeOffers = &offers;
}

}  // namespace game
