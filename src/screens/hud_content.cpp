/*
 * Builds the run's HUD panel in code and connects it to the run. BuildIngameUI creates the panel
 * and passes its root to one builder per area; these create the objects and store references in
 * IngameUI, which then updates, slides and toggles them without searching the tree. Small helpers
 * above the builders make the rects, framed boxes, labels and bars. Calls from the run come
 * through HudSeams, which looks the panel up for each call. RegisterHudContent must run before the
 * main scene's parts are built and before wave icons are instantiated.
 */
#include "screens/hud_content.h"

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/ui.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "screens/combat_status_bar.h"
#include "screens/counter_popup.h"
#include "screens/enemy_warning.h"
#include "screens/ingame_ui.h"
#include "tower/chain_content.h"
#include "tower/chain_skill_ui.h"
#include "ui/canvas_controller.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

// The HUD's palette: deep navy panels with darker rims, warm accents, white outlined numbers.
constexpr Color kPanel = Color::FromHex(0x1f2b48);
constexpr Color kRim = Color::FromHex(0x0b1120);
constexpr Color kTrough = Color::FromHex(0x0d1424);
constexpr Color kHealth = Color::FromHex(0xff5a5f);
constexpr Color kExperience = Color::FromHex(0x4fc3ff);
constexpr Color kGold = Color::FromHex(0xffc83d);
constexpr Color kGoldRim = Color::FromHex(0x8a5200);
constexpr Color kButton = Color::FromHex(0x3f5a92);
constexpr Color kWaveFill = Color::FromHex(0xffb347);
constexpr Color kHeroes = Color::FromHex(0x62d85a);
constexpr Color kEnemies = Color::FromHex(0xf0484e);
constexpr Color kReroll = Color::FromHex(0xffa31a);
constexpr Color kRerollRim = Color::FromHex(0x8a4200);
constexpr Color kTextRim = Color::FromHex(0x141b2e);

// Serves twice: as the sprite the wave icon template starts with, and as the fallback IngameUI
// shows when a wave's own icon can't be resolved.
constexpr const char* kNormalWaveIcon = "crossed-swords";

// The result is dereferenced unchecked, so this relies on ui::Node giving its object a
// RectTransform. Note that the argument order differs from ui::Node's.
ui::RectTransform& Rect(GameObject& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
    return *ui::Node(parent, std::move(name), at, size, anchor, pivot).GetComponent<ui::RectTransform>();
}

// Makes a child that follows its parent's size, less the inset on each side. The size delta is
// relative to the stretched parent, hence the doubled negative: inset 5 in a 356 by 50 bar leaves
// 346 by 40.
ui::RectTransform& Fill(GameObject& parent, std::string name, float inset = 0) {
    GameObject& o = ui::CreateUiObject(parent.scene(), std::move(name), &parent);
    auto& rt = *o.GetComponent<ui::RectTransform>();
    rt.Stretch();
    rt.SetSizeDelta({-2 * inset, -2 * inset});
    return rt;
}

// Painted shapes ignore the pointer by default, so decoration laid over a button doesn't swallow
// its presses. A shape that is itself pressed has to turn raycastTarget back on afterwards.
ui::Image& Paint(ui::RectTransform& rt, Color color, float radius) {
    auto& image = rt.gameObject().AddComponent<ui::Image>();
    image.SetColor(color);
    image.cornerRadius = radius;
    image.raycastTarget = false;
    return image;
}

// A rounded box with a darker rim around it; returns the inner face (children go there).
ui::Image& Framed(GameObject& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size,
                  Color face, Color rim, float radius, float rimWidth = 6) {
    ui::RectTransform& outer = Rect(parent, std::move(name), anchor, pivot, at, size);
    Paint(outer, rim, radius);
    // The face's radius shrinks by the rim width so both corners curve around the same centre:
    // radius 40 with rim 6 gives 34. Callers that need the whole box, rim included, take the
    // face's parent.
    return Paint(Fill(outer.gameObject(), "Face", rimWidth), face, radius - rimWidth);
}

ui::Image& Icon(GameObject& parent, std::string name, const char* sprite, Vec2 anchor, Vec2 at, float size) {
    return ui::Icon(parent, std::move(name), sprite, at, size, anchor);
}

ui::Text& Label(ui::RectTransform& rt, std::string text, float size, Color color, float outline,
                Color outlineColor = kTextRim) {
    auto& label = rt.gameObject().AddComponent<ui::Text>(std::move(text), size, color);
    label.outlineWidth = outline;
    label.outlineColor = outlineColor;
    label.shadowOffset = {0, -3};
    label.wrap = false;
    label.autoSize = true;
    // Text that doesn't fit may shrink to 55 percent of its size and no further: a size 40 label
    // stops at 22. Wrapping is off, so it stays on one line.
    label.minFontSize = size * 0.55f;
    label.raycastTarget = false;
    return label;
}

// A bar: a dark rounded trough with a filled image and a light strip along its top. Returns the
// fill; the trough is its parent.
ui::Image& Bar(GameObject& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size, Color color,
               float amount) {
    ui::RectTransform& trough = Rect(parent, std::move(name), anchor, pivot, at, size);
    Paint(trough, kTrough, size.y / 2);
    ui::RectTransform& fillRect = Fill(trough.gameObject(), "Fill", 5);
    // The 10 is twice the inset of 5 above; change them together. A bar 50 high has a trough
    // radius of 25 and a fill 40 high with radius 20, which keeps both ends round.
    auto& fill = Paint(fillRect, color, (size.y - 10) / 2);
    fill.type = ui::Image::Type::Filled;
    fill.fillMethod = ui::FillMethod::Horizontal;
    fill.fillOrigin = ui::FillOrigin::Left;
    fill.fillAmount = amount;
    return fill;
}

// A square button with a rim; its face carries the Button.
ui::Button& SquareButton(GameObject& parent, std::string name, Vec2 anchor, Vec2 at, Vec2 size, Color face) {
    ui::Image& image = Framed(parent, std::move(name), anchor, {0.5f, 0.5f}, at, size, face, kRim, 26);
    // Framed leaves the face deaf to the pointer, so without this the button would never be
    // pressed.
    image.raycastTarget = true;
    // A lighter upper half, for a bit of depth.
    ui::RectTransform& shine =
        Rect(image.gameObject(), "Shine", {0.5f, 1}, {0.5f, 1}, {0, -6}, {size.x - 30, size.y * 0.36f});
    Paint(shine, Color::White().WithAlpha(0.16f), 16);
    return image.gameObject().AddComponent<ui::Button>();
}

// ---- the parts of the panel ----

void BuildTopBar(GameObject& root, IngameUI& hud) {
    ui::Image& bar = Framed(root, "TopBar", {0.5f, 1}, {0.5f, 1}, {0, -20}, {1044, 122},
                            kPanel.WithAlpha(0.94f), kRim.WithAlpha(0.9f), 40);
    GameObject& b = bar.gameObject();

    // The tower: its health bar with the number on it.
    ui::Image& hp = Bar(b, "TowerHealth", {0, 0.5f}, {0, 0.5f}, {96, 0}, {356, 50}, kHealth, 1);
    hud.HpFill = &hp;
    // The number hangs on the trough, not on the fill. Being created after the fill, it is drawn
    // over it.
    hud.hpText = &Label(Fill(*hp.gameObject().parent(), "HealthText"), "250", 40, Color::White(), 4);
    Icon(b, "TowerIcon", "castle", {0, 0.5f}, {62, 4}, 104);

    // The run level and its experience bar; the badge sits over the bar's left end.
    ui::Image& xp = Bar(b, "Experience", {0, 0.5f}, {0, 0.5f}, {640, 0}, {370, 40}, kExperience, 0);
    hud.expFill = &xp;
    // The badge runs from 494 to 670 while the bar starts at 640, so it covers the bar's first 30
    // units. It must be created after the bar to lie on top.
    ui::Image& badge =
        Framed(b, "LevelBadge", {0, 0.5f}, {0, 0.5f}, {494, 2}, {176, 76}, kGold, kGoldRim, 38, 5);
    hud.HeroLvlText = &Label(Fill(badge.gameObject(), "Level", 4), "Lv. 1", 44, Color::White(), 5, kGoldRim);
}

void BuildButtons(GameObject& root, IngameUI& hud) {
    // The listeners keep a handle instead of a reference, so a press that arrives after the panel
    // is destroyed does nothing.
    engine::Handle<IngameUI> self(&hud);
    ui::Button& pause = SquareButton(root, "PauseButton", {0, 1}, {86, -198}, {112, 100}, kButton);
    // The two stripes of the pause sign: each is 18 wide and centred 15 from the middle, which
    // leaves a gap of 12 between them.
    for (float x : {-15.0f, 15.0f})
        Paint(Rect(pause.gameObject(), "Stripe", {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {18, 50}),
              Color::White(), 6);
    pause.onClick.AddListener([self] {
        if (self) self->PauseGame();
    });

    ui::Button& speed = SquareButton(root, "SpeedButton", {0, 1}, {210, -198}, {112, 100}, kButton);
    hud.speedText = &Label(Fill(speed.gameObject(), "Speed", 8), "x1", 52, Color::White(), 5);
    speed.onClick.AddListener([self] {
        if (self) self->DoubleSpeed();
    });
}

void BuildWaveBar(GameObject& root, IngameUI& hud) {
    ui::RectTransform& name = Rect(root, "WaveName", {0, 1}, {0.5f, 0.5f}, {518, -198}, {500, 84});
    // A starting text; once a wave is current, IngameUI's update writes that wave's name here.
    hud.levelText = &Label(name, "Lv.1", 54, Color::FromHex(0xfff3c4), 5);

    ui::Image& fill = Bar(root, "WaveProgress", {0.5f, 1}, {0.5f, 0.5f}, {0, -300}, {880, 34}, kWaveFill, 0);
    hud.WaveBarImage = &fill;
    // Bar returns the fill, so the trough is fetched as its parent. SetupWaveIcons multiplies the
    // trough's width by each wave's start share: the second of three waves sits at 880 * 0.5 =
    // 440.
    auto* trough = fill.gameObject().parent()->GetComponent<ui::RectTransform>();
    hud.waveBarTransform = trough;
    // Icons hang on the trough's own width, drawn over the fill.
    ui::RectTransform& icons = Fill(trough->gameObject(), "WaveIcons");
    hud.iconParent = &icons;
    hud.iconPrefab = kWaveIconTemplate;
    hud.normalWaveIcon = kNormalWaveIcon;
}

void BuildCombatBar(GameObject& root) {
    ui::RectTransform& area = Rect(root, "CombatStatusBar", {0.5f, 1}, {0.5f, 0.5f}, {0, -382}, {640, 48});
    auto& group = area.gameObject().AddComponent<ui::CanvasGroup>();
    // The bar starts invisible through its group's alpha, while its object stays active.
    // CombatStatusBar receives the group below.
    group.alpha = 0;
    auto& bar = area.gameObject().AddComponent<CombatStatusBar>();
    bar.canvasGroup = &group;

    ui::Image& rim = Paint(area, kRim, 24);
    ui::RectTransform& inner = Fill(rim.gameObject(), "Inner", 5);
    // The enemies' colour covers the whole face and the heroes' colour is cut from the left on top
    // of it, so one fill amount sets both shares: at 0.6 the right 40 percent shows as enemies.
    Paint(inner, kEnemies, 19);
    ui::Image& green = Paint(Fill(inner.gameObject(), "Heroes"), kHeroes, 19);
    green.type = ui::Image::Type::Filled;
    green.fillMethod = ui::FillMethod::Horizontal;
    green.fillOrigin = ui::FillOrigin::Left;
    bar.greenFill = &green;
    bar.fillRect = &inner;

    ui::RectTransform& heroes =
        Rect(inner.gameObject(), "HeroCount", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 44});
    bar.t1 = &Label(heroes, "0", 38, Color::White(), 4);
    bar.t1Rect = &heroes;
    ui::RectTransform& enemies =
        Rect(inner.gameObject(), "EnemyCount", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 44});
    bar.t2 = &Label(enemies, "0", 38, Color::White(), 4);
    bar.t2Rect = &enemies;
    // Created after the fill and both counts, so the clash icon is drawn over them.
    ui::Image& clash = Icon(inner.gameObject(), "Border", "fx_hit", {0.5f, 0.5f}, {0, 0}, 84);
    bar.iconRect = &clash.rectTransform();
}

CounterPopup& BuildCounterPopup(GameObject& root) {
    ui::Image& face = Framed(root, "CounterPopup", {1, 1}, {1, 0.5f}, {-24, -540}, {480, 176},
                             kPanel.WithAlpha(0.96f), kGold, 36, 6);
    // The component sits on the outer card, not on the face, because IngameUI shows and hides the
    // popup by switching the component's object; on the face it would leave the rim standing.
    GameObject& card = *face.gameObject().parent();
    auto& popup = card.AddComponent<CounterPopup>();
    GameObject& f = face.gameObject();
    Paint(Rect(f, "HeroBack", {0, 0.5f}, {0.5f, 0.5f}, {84, 0}, {136, 136}), Color::FromHex(0x2f7d4a), 68);
    popup.characterSprite = &Icon(f, "Hero", "hero_wren", {0, 0.5f}, {84, 2}, 120);
    Paint(Rect(f, "EnemyBack", {1, 0.5f}, {0.5f, 0.5f}, {-84, 0}, {136, 136}), Color::FromHex(0x8c2f39), 68);
    popup.enemySprite = &Icon(f, "Enemy", "enemy_bomb", {1, 0.5f}, {-84, 2}, 120);
    popup.characterName =
        &Label(Rect(f, "ClassName", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 26}, {176, 60}), "RANGED", 44, kGold, 5);
    Label(Rect(f, "Beats", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {176, 44}), "BEATS", 32, Color::White(), 4);

    // By counter index: each hero class of a level's introduction, facing the kind it answers.
    popup.characters = {"hero_wren", "hero_kuro", "hero_wizard", "hero_nox"};
    // Paired with the list above by position, so both need the same length and order: index 1 sets
    // hero_kuro against enemy_ghost.
    popup.enemies = {"enemy_bomb", "enemy_ghost", "enemy_skull", "enemy_mage"};
    // By ArenaClass: Tank, Melee, Ranged, Mage, Healer, Summoner.
    popup.charactersEnum = {"hero_bramble", "hero_kuro",   "hero_wren",
                            "hero_wizard",  "hero_mallow", "hero_nox"};
    // By EnemyKind: Orc, Ranged, Miniboss, Boss, Mage, Ghost, Kamikaze, Minion.
    popup.enemiesEnum = {"enemy_orc",  "enemy_goblin", "enemy_ogre", "enemy_gorilla",
                         "enemy_mage", "enemy_ghost",  "enemy_bomb", "enemy_skull"};
    // Hidden once everything is wired; IngameUI activates the card before it calls Show.
    card.SetActive(false);
    return popup;
}

void BuildBottomBar(GameObject& root, IngameUI& hud) {
    // Starts at the same offset that ToggleBottomBar(false) slides to, so the bar is out of the
    // way before the first slide has run.
    ui::Image& face = Framed(root, "BottomBar", {1, 0}, {1, 0}, {-30, IngameUI::kBottomBarHiddenY},
                             {440, 200}, kPanel.WithAlpha(0.9f), kRim.WithAlpha(0.9f), 44);
    GameObject& bar = *face.gameObject().parent();
    // The outer box is the one that slides, so rim, face, stars and button move together.
    hud.BottomBar = bar.GetComponent<ui::RectTransform>();
    // The bar is up while a card offer is: it draws, and takes the finger, above the offers'
    // dimmers, so the re-roll can be pressed.
    auto& barCanvas = bar.AddComponent<ui::Canvas>();
    barCanvas.overrideSorting = true;
    barCanvas.SetSortingLayerName("UI");
    barCanvas.sortingOrder = draw_order::kBottomBar;

    // Stars around the button while an offer is up (the bar itself is only up then).
    ui::RectTransform& sparkleArea = Fill(bar, "OfferSparkles");
    // OfferSparkles animates each child of its own object and takes the child's index as its
    // phase, so only stars belong under this rect. It overwrites their scale and alpha; the sizes
    // in the table stay in the rects.
    auto& sparkles = sparkleArea.gameObject().AddComponent<OfferSparkles>();
    constexpr struct {
        Vec2 at;
        float size;
    } kStars[] = {{{-190, 70}, 54}, {{170, 84}, 46},   {{-120, -86}, 40}, {{196, -60}, 58},
                  {{20, 104}, 38},  {{-206, -20}, 36}, {{80, -104}, 44},  {{120, 40}, 30}};
    for (const auto& star : kStars)
        Icon(sparkleArea.gameObject(), "Star", "spark", {0.5f, 0.5f}, star.at, star.size);
    // Play and Stop switch this object on and off, so it starts in the stopped state.
    sparkleArea.gameObject().SetActive(false);
    hud.cardselectPS = &sparkles;

    // The slot is separate from the button because it has a slide of its own: ToggleBottomBar
    // moves the bar along y and this slot along x, and the button rides inside it.
    ui::RectTransform& slot =
        Rect(bar, "RerollButtonIcon", {1, 0.5f}, {1, 0.5f}, {IngameUI::kRerollHiddenX, 0}, {300, 150});
    hud.RerollButtonIcon = &slot;
    ui::Image& button = Framed(slot.gameObject(), "RerollButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                               {300, 150}, kReroll, kRerollRim, 44, 7);
    // Needed for the same reason as in SquareButton: the painted face ignores presses until this
    // is set.
    button.raycastTarget = true;
    Paint(Rect(button.gameObject(), "Shine", {0.5f, 1}, {0.5f, 1}, {0, -8}, {250, 50}),
          Color::White().WithAlpha(0.22f), 22);
    Icon(button.gameObject(), "Die", "card_reroll", {0, 0.5f}, {62, 2}, 88);
    Label(Rect(button.gameObject(), "Label", {1, 0.5f}, {1, 0.5f}, {-20, 0}, {176, 80}), "RE-ROLL", 44,
          Color::White(), 5, kRerollRim);
    auto& reroll = button.gameObject().AddComponent<ui::Button>();
    engine::Handle<IngameUI> self(&hud);
    reroll.onClick.AddListener([self] {
        if (self) self->ClickReRoll();
    });
    // IngameUI disables this button once the re-roll is spent and enables it again when the panel
    // is next shown.
    hud.reRollButton = &reroll;
}

// SetupWaveIcons needs a RectTransform on the root and an Image on it or below, and drops the icon
// with a warning if either is missing. It sets sprite, anchors, pivot and position itself, so the
// template decides little more than the size.
void BuildWaveIcon(GameObject& root) {
    auto& rect = root.AddComponent<ui::RectTransform>();
    rect.SetSizeDelta({76, 76});
    auto& image = root.AddComponent<ui::Image>(kNormalWaveIcon);
    image.preserveAspect = true;
    image.raycastTarget = false;
}

// The HUD panel, when the screen canvas has one (never creates the canvas).
IngameUI* Hud() {
    if (!CanvasController::Existing()) return nullptr;
    return CanvasController::GetPanel<IngameUI>();
}

// What the run shows on the HUD panel and the wave warning; nothing while they are not built.
class HudSeams final : public RunHud {
public:
    // The panel is looked up on each call and no pointer is kept, so a HUD that is rebuilt is
    // found and one that is gone is skipped.
    void SetupWaveIcons(int waveCount) override {
        if (IngameUI* hud = Hud()) hud->SetupWaveIcons(waveCount);
    }
    void UpdateWaveProgress(int currentWaveIndex) override {
        if (IngameUI* hud = Hud()) hud->UpdateWaveProgress(currentWaveIndex);
    }
    void ShowEnemyInfoPopup(ArenaClass heroClass, EnemyKind enemyKind) override {
        if (IngameUI* hud = Hud()) hud->ShowEnemyInfoPopup(heroClass, enemyKind);
    }
    void SetEnemyWarningText(std::string_view text) override {
        // The warning is a popup, not part of the panel, so Hud() can't serve here and the canvas
        // check is made directly.
        if (!CanvasController::Existing()) return;
        if (EnemyWarning* warning = CanvasController::GetPopup<EnemyWarning>()) warning->SetText(text);
    }
    void ToggleBottomBar(bool show) override {
        if (IngameUI* hud = Hud()) hud->ToggleBottomBar(show);
    }
    void ToggleSpecialAbilities(bool show) override {
        if (IngameUI* hud = Hud()) hud->ToggleSpecialAbilities(show);
    }
};

}  // namespace

// Build order is draw order for siblings: what is created first lies underneath. Moving a builder
// call can therefore change what covers what.
IngameUI& BuildIngameUI(CanvasController& screens) {
    IngameUI& hud = AddScreenElement<IngameUI>(screens, CanvasController::Panels::Ingame);
    hud.animOpenName = std::string(screen_states::kFadeOpen);
    GameObject& root = hud.gameObject();

    // Under everything: the heroes-against-enemies bar and the areas other parts fill.
    auto& abilities = Rect(root, "SpecialAbilityIcons", {0.5f, 0.5f}, {0.5f, 0.5f},
                           {0, IngameUI::kAbilitiesShownY}, {900, 170});
    // Starts at its shown height, unlike the bottom bar, which starts hidden. Both agree with what
    // IngameUI's OnShow slides them to.
    hud.SpecialAbilityIcons = &abilities;
    // The chain skill bar: one button per unlocked chain ability, centred in a row.
    auto& row = abilities.gameObject().AddComponent<ui::HorizontalLayoutGroup>();
    row.spacing = 28;
    row.childAlignment = ui::ChildAlignment::MiddleCenter;
    auto& skills = abilities.gameObject().AddComponent<ChainSkillUIBar>();
    // The container is the same rect that carries the layout group, so the group arranges the
    // buttons placed in it.
    skills.skillContainer = &abilities;
    skills.skillUIPrefab = kChainSkillButtonTemplate;
    hud.CardPlacmentPosition =
        &Rect(root, "CardPlacmentPosition", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {720, 960});

    BuildTopBar(root, hud);
    BuildButtons(root, hud);
    BuildWaveBar(root, hud);
    BuildCombatBar(root);
    hud.counterpopup = &BuildCounterPopup(root);
    BuildBottomBar(root, hud);
    return hud;
}

void RegisterHudContent(engine::Runtime& runtime) {
    // The panel's iconPrefab holds this same name. If the two differ, SetupWaveIcons can't
    // instantiate its icons from this template.
    runtime.catalog().RegisterTemplate(kWaveIconTemplate, BuildWaveIcon);
    // The panel is built only along with new screens; when the existing screens are kept, building
    // again would add a second HUD to them.
    AddMainScenePart("Hud", [](MainSceneRefs& refs) {
        if (refs.newScreens) BuildIngameUI(refs.screens);
    });

    // The seam stores a plain pointer, so the object must outlive this function, which is why it
    // is static. It holds no state, so registering again sets the same pointer and loses nothing.
    static HudSeams hudSeams;
    GameManager::seams.hud = &hudSeams;
}

}  // namespace game
