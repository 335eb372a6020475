/*
 * Builds the hero screen in code: the scrolling panel with its draw strip, slots and bench, the
 * two portrait templates and the overlay shown when a hero is drawn. The builders create nested
 * nodes and store references to the parts in the fields of ArmoryMenuUI and of the portrait
 * components, which fill in texts, sprites and visibility later. Clicks travel the other way,
 * through listeners that hold a handle and call the component's Click methods.
 * RegisterArmoryContent has to run before a panel refreshes, because the panel instantiates its
 * portraits by template name.
 */
#include "screens/armory/armory_content.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/render/layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "run/main_scene_parts.h"
#include "screens/armory/armory_menu_ui.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"
#include "ui/screen_animations.h"

namespace game {

namespace art = popup_art;
namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// The sizes set only the portrait roots and the frames derived from them. The parts inside sit at
// fixed offsets from the centre, so a changed size needs those offsets changed too.
constexpr Vec2 kSmallSize{220, 320};
constexpr Vec2 kBigSize{960, 250};
// Wide enough for two small portraits side by side: 2 * 220 = 440 of the 500 units, which leaves
// 60 for the gap and the margins.
constexpr Vec2 kSlotSize{500, 384};
constexpr float kContentWidth = 1080;
constexpr Color kBackdrop = Color::FromHex(0x241a42);
constexpr Color kSlotBody = Color::FromHex(0x3a2d68);
constexpr Color kLockedBody = Color::FromHex(0x1e1736);
constexpr Color kBonus = Color::FromHex(0xc6ff9e);

// The card-pull animation as a data asset, so that Resources keeps one per Runtime.
struct CardPullAsset {
    // Shared and const, since one loaded controller serves each animator built from it.
    std::shared_ptr<const engine::AnimatorController> controller;
};
// nlohmann::json finds this function by argument-dependent lookup, so it must stay in the same
// namespace as CardPullAsset and keep this name and signature.
void from_json(const nlohmann::json& json, CardPullAsset& asset) {
    asset.controller = engine::AnimatorController::FromJson(json, kCardPullAnimations);
}

// Gives null when no Runtime exists or the asset does not load. BuildPull passes the result
// straight to the Animator, so the panel can still be built without a running engine.
std::shared_ptr<const engine::AnimatorController> CardPullAnimations() {
    if (!engine::Runtime::Exists()) return nullptr;
    auto asset = engine::Runtime::Current().resources().LoadAsset<CardPullAsset>(kCardPullAnimations);
    return asset ? asset->controller : nullptr;
}

ui::Text& Label(GameObject& parent, const char* name, std::string text, Vec2 at, Vec2 size, float fontSize,
                Color color = Color::White()) {
    return art::Label(parent, name, std::move(text), at, size, fontSize, color);
}

// The text on a button made by BigButton.
ui::Text* ButtonLabel(ui::Button& button) {
    // Relies on BigButton naming its text child "Label"; a button without such a child gives null,
    // and the field it is stored in then stays empty.
    GameObject* label = button.gameObject().FindChild("Label");
    return label ? label->GetComponent<ui::Text>() : nullptr;
}

// A button's root: the face (which holds the Button) sits over its base under it, so hiding or
// scaling the root does both.
GameObject& Root(ui::Button& button) {
    // A button without a parent stands for itself, so the result is always a valid object.
    GameObject* parent = button.gameObject().parent();
    return parent ? *parent : button.gameObject();
}

// A round dark badge holding an icon.
ui::Image& Badge(GameObject& parent, const char* name, Vec2 at, float size) {
    // The corner radius is half the size, which turns the square box into a circle. The icon takes
    // 70 percent of it: a 54 unit badge holds an icon of 37.8 units.
    ui::Image& back = art::Box(parent, name, at, {size, size}, art::kInk.WithAlpha(0.6f), size / 2);
    return art::Icon(back.gameObject(), "Icon", {}, {0, 0}, size * 0.7f);
}

// The "LV n" pill; returns the number's text.
ui::Text& LevelPill(GameObject& parent, Vec2 at, float scale) {
    // Every offset, size and font size is multiplied by scale, so the pill keeps its proportions:
    // at 0.9 it is 90 by 45 units with a 32.4 unit number.
    ui::Image& pill =
        art::Box(parent, "Level", at, Vec2{100, 50} * scale, art::kInk.WithAlpha(0.75f), 25 * scale);
    Label(pill.gameObject(), "Lv", "LV", Vec2{-24, 0} * scale, Vec2{44, 40} * scale, 24 * scale, art::kGold);
    return Label(pill.gameObject(), "LevelText", "1", Vec2{22, 1} * scale, Vec2{50, 44} * scale, 36 * scale);
}

// The listeners capture this handle by value and test it before the call, so a click that comes
// after the portrait is gone does nothing, where a captured reference would dangle.
template <class Portrait>
engine::Handle<Portrait> Self(Portrait& p) {
    return engine::Handle<Portrait>(&p);
}

// Template builder for a hero card in a slot. Parts are added back to front: shadow and rim, then
// three full-size layers for the filled, empty and locked looks, then the action buttons on top.
// Texts and icons start blank because the portrait component fills them through its art fields.
void BuildSmallPortrait(GameObject& root) {
    root.layer = engine::Layers::UI;
    auto& rect = root.AddComponent<ui::RectTransform>();
    rect.SetSizeDelta(kSmallSize);
    auto& portrait = root.AddComponent<UI_HeroPortrait_Smal>();
    const auto self = Self(portrait);

    art::Box(root, "Shadow", {0, -10}, kSmallSize, Color::Black().WithAlpha(0.3f), 34);
    art::Box(root, "Rim", {0, 0}, kSmallSize, art::kFrameDark, 34);

    GameObject& artObject = art::Node(root, "Art", {0, 0}, kSmallSize);
    ui::Image& bg =
        art::Box(artObject, "Background", {0, 0}, kSmallSize - Vec2{12, 12}, Color::FromHex(0x7d879c), 30);
    // The background takes the clicks for the whole card; it is also the image handed to the
    // portrait as backgroundImage.
    bg.raycastTarget = true;
    bg.gameObject().AddComponent<ui::Button>().onClick.AddListener([self] {
        if (self) self->ClickItem();
    });
    art::Box(artObject, "Shine", {0, 118}, {180, 50}, Color::White().WithAlpha(0.14f), 24);
    art::Box(artObject, "Well", {0, 50}, {172, 172}, Color::Black().WithAlpha(0.2f), 86);
    portrait.art.icon = &art::Icon(artObject, "Icon", {}, {0, 50}, 150);
    portrait.art.backgroundImage = &bg;
    portrait.art.LevelText = &LevelPill(artObject, {-52, 130}, 0.9f);
    portrait.art.cardTypeIcon = &Badge(artObject, "RoomBadge", {78, 130}, 54);
    portrait.art.characterTypeIcon = &Badge(artObject, "DamageBadge", {78, 72}, 54);
    portrait.art.characterName = &Label(artObject, "Name", "", {0, -54}, {200, 46}, 36);
    portrait.art.bonusText = &Label(artObject, "Bonus", "", {0, -89}, {200, 30}, 24, kBonus);
    art::Box(artObject, "BarBack", {0, -128}, {196, 40}, art::kInk.WithAlpha(0.75f), 20);
    // The bar keeps its full 184 units and is cut by its horizontal fill, so progress is shown by
    // changing the fill and not the width. The cost text is added after it and lies over it.
    ui::Image& bar = art::Box(artObject, "Bar", {0, -128}, {184, 28}, art::kGold, 0);
    bar.type = ui::Image::Type::Filled;
    bar.fillMethod = ui::FillMethod::Horizontal;
    portrait.art.bar = &bar;
    portrait.art.CostText = &Label(artObject, "Cost", "", {0, -127}, {190, 34}, 24);
    portrait.artObject = &artObject;

    // The empty look is a separate layer beside Art and not a child of it, so that either can be
    // hidden without touching the other. The locked layer below follows the same rule.
    GameObject& empty = art::Node(root, "Empty", {0, 0}, kSmallSize);
    art::Box(empty, "Back", {0, 0}, kSmallSize - Vec2{12, 12}, Color::White().WithAlpha(0.06f), 30);
    Label(empty, "Plus", "+", {0, 8}, {120, 120}, 110, Color::White().WithAlpha(0.22f));
    portrait.emptyObject = &empty;

    GameObject& locked = art::Node(root, "Locked", {0, 0}, kSmallSize);
    art::Box(locked, "Back", {0, 0}, kSmallSize - Vec2{12, 12}, kLockedBody, 30);
    art::Icon(locked, "Padlock", "armory_lock", {0, 10}, 100).SetColor(Color::White().WithAlpha(0.55f));
    portrait.lockedObject = &locked;

    ui::Button& upgrade = art::BigButton(root, "UpgradeButton", "UPGRADE", "", {0, -112}, {208, 100},
                                         art::kGreen, art::kGreenDark, 30);
    upgrade.onClick.AddListener([self] {
        if (self) self->ClickUpgrade();
    });
    // The stored object is the root and not the face, because hiding the face alone would leave
    // its coloured base on the card.
    portrait.UpgradeButton = &Root(upgrade);
    portrait.upgradeButtonText = ButtonLabel(upgrade);
    ui::Button& unequip =
        art::RoundButton(root, "UnequipButton", "popup_close", {86, 136}, 76, art::kRed, art::kRedDark);
    unequip.onClick.AddListener([self] {
        if (self) self->ClickUnEquip();
    });
    // In this template the field EquipButton holds the root of the remove button, whose click goes
    // to ClickUnEquip. In the big portrait the field of the same name holds the real EQUIP button.
    portrait.EquipButton = &Root(unequip);
    ui::Button& replace =
        art::RoundButton(root, "ReplaceButton", "armory_swap", {0, 40}, 100, art::kBlue, art::kBlueDark);
    replace.onClick.AddListener([self] {
        if (self) self->ClickReplace();
    });
    portrait.ReplaceButton = &Root(replace);
    // All three action buttons start hidden, so a freshly made card shows only its face until the
    // component turns one on.
    for (ui::Button* b : {&upgrade, &unequip, &replace}) Root(*b).SetActive(false);
}

// Template builder for a bench row. Unlike the small card it has no empty or locked layer, as the
// panel makes a bench row only for an existing hero. Picture, name and badges fill the left and
// middle, the buttons the right.
void BuildBigPortrait(GameObject& root) {
    root.layer = engine::Layers::UI;
    auto& rect = root.AddComponent<ui::RectTransform>();
    rect.SetSizeDelta(kBigSize);
    auto& portrait = root.AddComponent<UI_HeroPortrait_Big>();
    const auto self = Self(portrait);

    art::Box(root, "Shadow", {0, -12}, kBigSize, Color::Black().WithAlpha(0.3f), 44);
    art::Box(root, "Rim", {0, 0}, kBigSize, art::kFrameDark, 44);
    ui::Image& bg =
        art::Box(root, "Background", {0, 0}, kBigSize - Vec2{14, 14}, Color::FromHex(0x7d879c), 38);
    bg.raycastTarget = true;
    bg.gameObject().AddComponent<ui::Button>().onClick.AddListener([self] {
        if (self) self->ClickItem();
    });
    art::Box(root, "Shine", {-60, 84}, {760, 50}, Color::White().WithAlpha(0.12f), 24);
    art::Box(root, "Well", {-345, 0}, {206, 206}, Color::Black().WithAlpha(0.2f), 103);
    portrait.art.icon = &art::Icon(root, "Icon", {}, {-345, 0}, 184);
    portrait.art.backgroundImage = &bg;
    // Centred at -40 and 380 wide, the name starts at x = -230, right of the picture well, which
    // ends at -345 + 103 = -242. Left alignment keeps short and long names starting at the same
    // place.
    ui::Text& name = Label(root, "Name", "", {-40, 62}, {380, 70}, 56);
    name.alignment = ui::HorizontalAlign::Left;
    portrait.art.characterName = &name;
    portrait.art.cardTypeIcon = &Badge(root, "RoomBadge", {-198, -8}, 62);
    portrait.art.characterTypeIcon = &Badge(root, "DamageBadge", {-124, -8}, 62);
    portrait.art.LevelText = &LevelPill(root, {-10, -8}, 1.1f);
    ui::Text& bonus = Label(root, "Bonus", "", {-40, -70}, {380, 44}, 32, kBonus);
    bonus.alignment = ui::HorizontalAlign::Left;
    portrait.art.bonusText = &bonus;

    ui::Button& equip = art::BigButton(root, "EquipButton", "EQUIP", "", {330, 54}, {240, 100}, art::kGreen,
                                       art::kGreenDark, 50);
    equip.onClick.AddListener([self] {
        if (self) self->ClickEquip();
    });
    // Sits at exactly the same place and size as the equip button, so only one of the two should
    // be visible at a time. This builder hides neither.
    ui::Button& unequip = art::BigButton(root, "UnequipButton", "REMOVE", "", {330, 54}, {240, 100},
                                         art::kRed, art::kRedDark, 44);
    unequip.onClick.AddListener([self] {
        if (self) self->ClickUnEquip();
    });
    ui::Button& upgrade = art::BigButton(root, "UpgradeButton", "UPGRADE", "", {330, -62}, {240, 100},
                                         art::kOrange, art::kOrangeDark, 30);
    upgrade.onClick.AddListener([self] {
        if (self) self->ClickUpgrade();
    });
    portrait.EquipButton = &Root(equip);
    portrait.UnequipButton = &Root(unequip);
    portrait.UpgradeButton = &Root(upgrade);
    portrait.upgradeButtonText = ButtonLabel(upgrade);
}

// One of the six slots: a framed pair of positions with a gem on top.
void BuildSlot(ArmoryMenuUI& menu, GameObject& parent, int index, Vec2 at) {
    // Slots from kOpenSlots upward get the darker body. The colour is fixed here at build time;
    // what the portraits in the slot show is decided at each refresh.
    const bool lockedSlot = index >= ArmorySlotLayout::kOpenSlots;
    GameObject& slot = art::Node(parent, "p" + std::to_string(index + 1), at, kSlotSize);
    art::Box(slot, "Rim", {0, 0}, kSlotSize, art::kFrameDark, 46);
    art::Box(slot, "Body", {0, 0}, kSlotSize - Vec2{12, 12}, lockedSlot ? kLockedBody : kSlotBody, 40);
    // Portraits get a node of their own, added before the gem, so cards instantiated into it later
    // still lie under the gem instead of covering it.
    GameObject& portraits = art::Node(slot, "Portraits", {0, 0}, kSlotSize);
    // Its centre is 384 / 2 - 6 = 186 units above the slot's centre, so the 92 unit socket
    // straddles the top edge. UpdateGemColors reaches this socket as the parent of the gem icon
    // and tints its Image, so that nesting must stay.
    ui::Image& socket = art::Box(slot, "Gem", {0, kSlotSize.y / 2 - 6}, {92, 92}, art::kFrameDark, 46);
    art::Box(socket.gameObject(), "Ring", {0, 0}, {92, 92}, Color::White().WithAlpha(0.0f), 46);
    ui::Image& gem = art::Icon(socket.gameObject(), "Icon", menu.emptyGem, {0, 0}, 60);
    menu.p[static_cast<std::size_t>(index)] = &portraits;
    menu.gemColors[static_cast<std::size_t>(index)] = &gem;
}

// The pull presentation: a card flying in over rays, with the drawn hero and its name.
void BuildPull(ArmoryMenuUI& menu, GameObject& root) {
    // The overlay is as large as the reference canvas and its dimmed back covers the panel. Its
    // card parts are only placeholders until ShowPull fills them for the drawn hero.
    GameObject& pull = art::Node(root, "PullCard", {0, 0}, ui::Canvas::kReferenceSize);
    pull.AddComponent<ui::CanvasGroup>();
    pull.AddComponent<CanvasGroupFader>();
    art::Dim(pull, 0.8f);
    // Kept inside the canvas at every angle of its turn.
    ui::Image& rays = art::Icon(pull, "Rays", "armory_rays", {0, 60}, 760);
    rays.SetColor(art::kGold.WithAlpha(0.2f));
    menu.pullRays = &rays.gameObject();

    GameObject& card = art::Node(pull, "Card", {0, 60}, {470, 650});
    art::Box(card, "Shadow", {0, -18}, {470, 650}, Color::Black().WithAlpha(0.4f), 50);
    art::Box(card, "Frame", {0, 0}, {470, 650}, Color::FromHex(0xfff4dc), 50);
    menu.cardSpr = &art::Box(card, "Face", {0, 0}, {440, 620}, Color::FromHex(0x7b4fd6), 40);
    art::Box(card, "Shine", {0, 230}, {380, 90}, Color::White().WithAlpha(0.16f), 40);
    art::Box(card, "Well", {0, 60}, {340, 340}, Color::Black().WithAlpha(0.2f), 170);
    menu.charSpr = &art::Icon(card, "Hero", {}, {0, 60}, 310);
    menu.charName = &Label(card, "Name", "", {0, -200}, {420, 90}, 72);
    menu.icon1Spr = &Badge(card, "RoomBadge", {-160, 250}, 80);
    menu.icon2Spr = &Badge(card, "DamageBadge", {160, 250}, 80);
    // Sparks on the left half are 80 units, those on the right 60.
    for (const Vec2 at : {Vec2{-235, 330}, Vec2{235, 120}, Vec2{-215, -120}, Vec2{200, -290}})
        art::Icon(card, "Spark", "spark", at, at.x < 0 ? 80.0f : 60.0f);
    art::Ribbon(pull, "NEW HERO!", {0, 500}, 640, art::kBlue, art::kBlueDark);
    Label(pull, "Hint", "joins your team", {0, -360}, {700, 70}, 52, art::kGold);

    auto& animator = pull.AddComponent<engine::Animator>(CardPullAnimations());
    menu.pullCardAnim = &animator;
    // Hidden after everything is attached; ShowPull activates it when a hero is drawn.
    pull.SetActive(false);
    // A turn of 360 degrees in 14 seconds ends at the angle where it began, so with linear easing
    // the restart of the loop is not visible. Without a Runtime there is no tween manager and the
    // rays stand still.
    if (engine::Runtime::Exists())
        engine::Runtime::Current()
            .tweens()
            .RotateLocal(rays.gameObject(), 360, 14)
            .SetEase(engine::Ease::Linear)
            .SetRelative()
            .SetLoops(-1, engine::LoopType::Restart);
}

// The strip with the next hero's silhouette and the draw button.
void BuildDrawStrip(ArmoryMenuUI& menu, GameObject& content) {
    GameObject& strip = art::Node(content, "DrawStrip", {0, 0}, {1000, 330});
    art::Box(strip, "Rim", {0, 0}, {1000, 330}, art::kFrameDark, 56);
    art::Box(strip, "Body", {0, 0}, {986, 316}, art::kPanelBody, 50);
    art::Box(strip, "Glow", {0, 110}, {940, 70}, Color::White().WithAlpha(0.07f), 34);

    GameObject& cardBack = art::Node(strip, "NextHero", {-330, 0}, {210, 290});
    art::Box(cardBack, "Frame", {0, 0}, {210, 290}, Color::FromHex(0xfff4dc), 30);
    art::Box(cardBack, "Face", {0, 0}, {190, 270}, Color::FromHex(0x2b3566), 24);
    ui::Image& silhouette = art::Icon(cardBack, "Silhouette", {}, {0, 10}, 170);
    // A near-black tint turns the hero's sprite into a bare outline, so the next hero is hinted at
    // without being revealed. The sprite itself comes from UpdatePullCardButton.
    silhouette.SetColor(Color::FromHex(0x0d0a1c).WithAlpha(0.9f));
    menu.nextHeroSilhouette = &silhouette;
    Label(cardBack, "Mystery", "?", {0, 10}, {120, 140}, 120, art::kGold);

    Label(strip, "Title", "DRAW A HERO", {120, 108}, {560, 70}, 58, art::kGold);
    // The caption is a placeholder: UpdatePullCardButton replaces it with the price followed by
    // the same words.
    ui::Button& pull = art::BigButton(strip, "PullCardButton", " NEW HERO", "", {120, -40}, {520, 170},
                                      art::kGreen, art::kGreenDark, 54);
    engine::Handle<ArmoryMenuUI> self(&menu);
    pull.onClick.AddListener([self] {
        if (self) self->ClickPullCard();
    });
    // Both are kept because they do different jobs: the root is shown or hidden as a whole, the
    // Button is switched between usable and unusable.
    menu.pullCardButton = &Root(pull);
    menu.pullButton = &pull;
    menu.pullCardButtontext = ButtonLabel(pull);
    // The pulse acts on the root so that face and base grow together.
    art::Pulse(Root(pull), 1.04f, 0.8f);
    art::AddShine(pull);
    // Takes the same spot as the draw button. UpdatePullCardButton shows one of the two and hides
    // the other, depending on whether there is a next hero.
    GameObject& done =
        Label(strip, "AllDrawn", "Every hero has joined!", {120, -40}, {560, 90}, 50).gameObject();
    done.SetActive(false);
    menu.allDrawnNote = &done;
}

// Returns the row so that a caller can add to it, as the team title does with its counter. The
// title spans x from -500 to 0, the left half of the 1000 unit row.
GameObject& SectionTitle(GameObject& content, const char* name, const char* title) {
    GameObject& row = art::Node(content, name, {0, 0}, {1000, 90});
    ui::Text& label = Label(row, "Title", title, {-250, 0}, {500, 80}, 64);
    label.alignment = ui::HorizontalAlign::Left;
    return row;
}

// Assembles the panel in drawing order: backdrop, list, header, pull overlay. The header has to
// come after the list, which scrolls beneath it, and the overlay last, so that it covers both.
void BuildPanel(ArmoryMenuUI& menu) {
    GameObject& root = menu.gameObject();
    menu.emptyGem = "armory_gem";
    menu.tempalte_Smal = kSmallPortraitTemplate;
    menu.tempalte_Big = kBigPortraitTemplate;

    // Larger than the reference canvas and a raycast target, so touches that miss the panel's
    // controls end here and do not reach what lies behind.
    art::Box(root, "Backdrop", {0, 0}, {1480, 2720}, kBackdrop, 0).raycastTarget = true;
    for (const Vec2 at : {Vec2{-430, 560}, Vec2{450, 120}, Vec2{-470, -380}, Vec2{420, -640}})
        art::Icon(root, "Star", "spark", at, 70).SetColor(Color::White().WithAlpha(0.12f));

    // The list, between the header and the bottom bar.
    GameObject& view = art::Node(root, "Scroll", {0, -50}, {kContentWidth, 1320});
    view.AddComponent<ui::RectMask>();
    // A fully transparent image that still takes touches, so a drag that starts in a gap between
    // cards can move the list.
    ui::Image& catcher = view.AddComponent<ui::Image>();
    catcher.SetColor(Color::White().WithAlpha(0));
    catcher.raycastTarget = true;
    GameObject& content = art::Node(view, "Content", {0, 0}, {kContentWidth, 2000}, {0.5f, 1}, {0.5f, 1});
    auto& column = content.AddComponent<ui::VerticalLayoutGroup>();
    column.spacing = 34;
    column.padding = {0, 0, 60, 60};
    column.childAlignment = ui::ChildAlignment::UpperCenter;
    column.fitContentHeight = true;
    // Kept so that the menu can rebuild the column whenever portraits are added or removed.
    menu.vlg = &column;
    auto& scroll = view.AddComponent<ui::ScrollRect>();
    scroll.content = content.GetComponent<ui::RectTransform>();
    scroll.horizontal = false;
    menu.myScrollRect = &scroll;

    BuildDrawStrip(menu, content);
    GameObject& team = SectionTitle(content, "TeamTitle", "TEAM");
    ui::Text& count = Label(team, "Count", "0/12", {380, 0}, {220, 80}, 60, art::kGold);
    count.alignment = ui::HorizontalAlign::Right;
    menu.cardCount = &count;
    // The height holds three rows of 384 and two gaps of 40, 1232 units in all; it must match the
    // row step used in the loop.
    GameObject& slots = art::Node(content, "Slots", {0, 0}, {1040, 3 * kSlotSize.y + 2 * 40});
    for (int i = 0; i < ArmorySlotLayout::kSlots; ++i) {
        // Even indices go left and odd ones right, at 500 / 2 + 14 = 264 units from the middle.
        // The integer division i / 2 gives the row, so y is 424, 0 or -424: index 3 lands at {264,
        // 0}.
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (kSlotSize.x / 2 + 14);
        const float y = (1 - i / 2) * (kSlotSize.y + 40);
        BuildSlot(menu, slots, i, {x, y});
    }
    SectionTitle(content, "BenchTitle", "BENCH");
    // Starts almost flat; its own column fits its height to the rows that RefreshBench adds.
    GameObject& bench = art::Node(content, "Bench", {0, 0}, {1000, 10});
    auto& benchColumn = bench.AddComponent<ui::VerticalLayoutGroup>();
    benchColumn.spacing = 26;
    benchColumn.childAlignment = ui::ChildAlignment::UpperCenter;
    benchColumn.fitContentHeight = true;
    menu.bigList = &bench;
    ui::Text& hint = Label(content, "BenchHint", "Heroes you take out of the team wait here.", {0, 0},
                           {900, 80}, 40, Color::White().WithAlpha(0.6f));
    menu.benchHint = &hint.gameObject();

    // The header stays put above the list.
    art::Box(root, "HeaderShade", {0, 760}, {1480, 420}, kBackdrop, 0);
    // Left of centre: the run's coin pill stays at the top right of the canvas.
    art::Ribbon(root, "HEROES", {-150, 830}, 480, art::kOrange, art::kOrangeDark);
    ui::Image& countPill =
        art::Box(root, "TeamCount", {-330, 650}, {300, 104}, Color::FromHex(0x1c1533).WithAlpha(0.85f), 52);
    art::Icon(countPill.gameObject(), "Icon", "card_clone", {-95, 0}, 80);
    menu.unlcokedChars = &Label(countPill.gameObject(), "Count", "0/12", {40, 0}, {170, 80}, 60, art::kGold);

    // Added last so that the drawn card appears above the list and the header.
    BuildPull(menu, root);
}

}  // namespace

// The name of the opening animation is set before the panel is built and returned, so the caller
// gets a complete screen.
ArmoryMenuUI& AddArmoryMenu(CanvasController& screens) {
    auto& menu = AddScreenElement<ArmoryMenuUI>(screens, CanvasPanels::ArmoryMenu);
    menu.animOpenName = std::string(screen_states::kFadeOpen);
    BuildPanel(menu);
    return menu;
}

void RegisterArmoryContent(engine::Runtime& runtime) {
    runtime.catalog().RegisterTemplate(kSmallPortraitTemplate, BuildSmallPortrait);
    runtime.catalog().RegisterTemplate(kBigPortraitTemplate, BuildBigPortrait);
    // The part is only recorded here; the panel is built when the scene runs it, and only if
    // refs.newScreens is set.
    AddMainScenePart("Armory", [](MainSceneRefs& refs) {
        if (refs.newScreens) AddArmoryMenu(refs.screens);
    });
}

}  // namespace game
