/*
 * Builds the two between-run screens in code, the main panel with its strip of islands and the
 * bottom bar, and registers a scene part that creates both. Fixed tables of plans supply titles,
 * sprite names and wave files; small helpers turn them into nodes, boxes, icons and labels. Build
 * order matters, since later siblings cover earlier ones and the snapping component needs its
 * scroll view and first island to exist. Raw pointers to the built pieces are handed to MainUI and
 * BottomBarUI, which own the behaviour. Click listeners reach those two through handles, so a
 * click after the screen is gone does nothing.
 */
#include "menu/menu_content.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "menu/bottom_bar_ui.h"
#include "menu/cloud_looper.h"
#include "menu/main_ui.h"
#include "menu/snap_to_island.h"
#include "run/main_scene_parts.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"
#include "ui/screen_animations.h"

namespace game {

namespace {

namespace ui = engine::ui;
namespace art = popup_art;
using engine::Color;
using engine::GameObject;
using engine::Vec2;

// ---- look ----

constexpr Color kSkyTop = Color::FromHex(0x5bb8f5);
constexpr Color kSkyBottom = Color::FromHex(0xc8ecff);
constexpr Color kSeaTop = Color::FromHex(0x3d9fe0);
constexpr Color kSeaBottom = Color::FromHex(0x1b5d9e);
constexpr Color kBarFace = Color::FromHex(0x1f2b48);
constexpr Color kBarRim = Color::FromHex(0x0b1120);
constexpr Color kCompleted = Color::FromHex(0x8dff6a);
constexpr Color kTitle = Color::FromHex(0xffe27a);
constexpr Color kLockedRock = Color::FromHex(0x5d6275);
constexpr Color kLockedTop = Color::FromHex(0x8b91a6);
constexpr Color kSilhouette = Color::FromHex(0x2c3044);

// Width plus kIslandSpacing gives the strip's step, 720 + 80 = 800 units, which SnapToIsland works
// out again from the first island and the row. Changing the size also moves the strip's side
// padding.
constexpr Vec2 kIslandSize{720, 1000};
constexpr float kIslandSpacing = 80;
// The backdrop, the scroll view, the strip's padding and the bottom bar's five cells are all
// measured from this width, so they change together.
constexpr float kCanvasWidth = 1080;

// Where each kind of place is: the colours of its ground.
struct GroundLook {
    // In the order Rock takes them: top and rim colour the lit surface, rock the upper part of the
    // underside, rockDark its edge and narrowing tip.
    Color top, rim, rock, rockDark;
};
// Forest shares the default branch, so a value without a case of its own gets the green ground
// instead of uninitialised colours.
GroundLook GroundOf(BackgroundEnum kind) {
    switch (kind) {
        case BackgroundEnum::Desset:
            return {Color::FromHex(0xf2c66d), Color::FromHex(0xffe09a), Color::FromHex(0xb57a45),
                    Color::FromHex(0x8a5630)};
        case BackgroundEnum::Void:
            return {Color::FromHex(0x7a4fd6), Color::FromHex(0xa77dff), Color::FromHex(0x43317a),
                    Color::FromHex(0x2b1f52)};
        case BackgroundEnum::Volcano:
            return {Color::FromHex(0x8c3a2e), Color::FromHex(0xd0583c), Color::FromHex(0x4a2a26),
                    Color::FromHex(0x2f1a18)};
        case BackgroundEnum::Forest:
        default:
            return {Color::FromHex(0x68bf45), Color::FromHex(0x96e067), Color::FromHex(0x94603c),
                    Color::FromHex(0x6b4129)};
    }
}

// One authored island: its place, its art and the enemies it brings.
struct IslandPlan {
    const char* title;
    BackgroundEnum background;
    const char* landmark;
    // A null entry leaves its slot empty; the others keep their places, because Decor picks
    // position and size by index.
    std::array<const char*, 3> decor;
    // One or two sprites. A null second entry means a single enemy, and LookOf drops it so that
    // the row is centred on what remains.
    std::array<const char*, 2> enemies;
};

// Levels 1 to 10 in map order; each brings in the enemy its wave file introduces.
const std::array<IslandPlan, 10>& AuthoredIslands() {
    using B = BackgroundEnum;
    // Built on the first call and kept for the life of the program, so the returned reference and
    // the name pointers copied out of it stay valid.
    static const std::array<IslandPlan, 10> plans{{
        {"Greenwood",
         B::Forest,
         "bg-deciduous-tree",
         {"bg-evergreen-tree", "bg-mushroom", "bg-tulip"},
         {"enemy_orc", nullptr}},
        {"Mossy Hollow",
         B::Forest,
         "island_hut",
         {"bg-evergreen-tree", "bg-deciduous-tree", "bg-herb"},
         {"enemy_bomb", nullptr}},
        {"Willow Ford",
         B::Forest,
         "bg-evergreen-tree",
         {"bg-deciduous-tree", "bg-rock", "bg-sunflower"},
         {"enemy_skull", nullptr}},
        {"Sunscorch Dunes",
         B::Desset,
         "bg-cactus",
         {"bg-palm-tree", "bg-rock", "bg-bone"},
         {"enemy_ghost", nullptr}},
        {"Cactus Pass",
         B::Desset,
         "bg-palm-tree",
         {"bg-cactus", "bg-rock", "bg-skull"},
         {"enemy_mage", nullptr}},
        {"Mirage Flats",
         B::Desset,
         "bg-mountain",
         {"bg-cactus", "bg-palm-tree", "bg-rock"},
         {"enemy_ogre", nullptr}},
        {"Starfall Rift",
         B::Void,
         "island_crystal",
         {"bg-glowing-star", "bg-gem", "bg-star"},
         {"enemy_ghost", "enemy_bomb"}},
        {"Hollow Moon",
         B::Void,
         "bg-planet",
         {"bg-gem", "bg-comet", "bg-brown-mushroom"},
         {"enemy_mage", "enemy_skull"}},
        {"Ember Peaks",
         B::Volcano,
         "bg-volcano",
         {"bg-fire", "bg-rock", "bg-fire"},
         {"enemy_ogre", "enemy_orc"}},
        {"Molten Crown",
         B::Volcano,
         "island_dragon",
         {"bg-fire", "bg-rock", "bg-volcano"},
         {"enemy_ogre", "enemy_mage"}},
    }};
    return plans;
}

// The art a generated island may show; the last is never drawn.
const std::vector<std::string> kGeneratedIslandArt{"island_snow_mountain", "bg-volcano", "bg-mountain",
                                                   "island_crystal",       "bg-planet",  "island_dragon"};
// The mixed crowd a generated island shows.
constexpr std::array<const char*, 4> kAllEnemies{"enemy_orc", "enemy_ghost", "enemy_ogre", "enemy_mage"};

// ---- small pieces ----

// A vertical gradient as stacked bands (the UI draws flat colours).
void Gradient(GameObject& parent, std::string name, Vec2 at, Vec2 size, Color top, Color bottom, int bands) {
    // Bands run from the top down, with band i centred at size.y / 2 - h * (i + 0.5). The sky,
    // 1560 high in 14 bands, has h of about 111.4, so its first centre lies about 724 above the
    // middle of the node.
    GameObject& root = ui::Node(parent, std::move(name), at, size);
    const float h = size.y / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i) {
        // Dividing by bands - 1 makes the first band exactly the top colour and the last exactly
        // the bottom one. A single band would divide by zero, so it takes t = 0, the top colour.
        const float t = bands > 1 ? static_cast<float>(i) / static_cast<float>(bands - 1) : 0;
        const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                      top.b + (bottom.b - top.b) * t, 1};
        // One extra unit of height makes neighbouring bands overlap, which hides hairline gaps
        // where h is not a whole number.
        ui::Box(root, "Band", {0, size.y * 0.5f - h * (static_cast<float>(i) + 0.5f)}, {size.x, h + 1}, c, 0);
    }
}

ui::Text& Label(GameObject& parent, std::string name, std::string text, Vec2 at, Vec2 size, float fontSize,
                Color color = Color::White()) {
    return art::Label(parent, std::move(name), std::move(text), at, size, fontSize, color);
}

// Gives null when there is no runtime or the JSON cannot be loaded, so a screen can still be built
// without its animations.
std::shared_ptr<const engine::AnimatorController> MenuAnimations(std::string_view resource) {
    if (!engine::Runtime::Exists()) return nullptr;
    const std::optional<nlohmann::json> json = engine::Runtime::Current().resources().LoadJson(resource);
    if (!json) return nullptr;  // Resources has said why
    return engine::AnimatorController::FromJson(*json, resource);
}

// Adds the Animator only once a controller has been loaded; on null the object is left unchanged,
// and callers must test the result before using it.
engine::Animator* AnimateWith(GameObject& object, std::string_view resource) {
    auto controller = MenuAnimations(resource);
    if (!controller) return nullptr;
    auto& animator = object.AddComponent<engine::Animator>(std::move(controller));
    // Unscaled time keeps the menu moving while the game's time scale is zero.
    animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    return &animator;
}

// ---- islands ----

// The floating rock an island stands on: a lit ground over an underside that narrows to a point.
void Rock(GameObject& parent, Color top, Color rim, Color rock, Color rockDark) {
    // Boxes are stacked from back to front: the shadow first, then the underside from its narrow
    // tip (110 wide) up to the 420 wide block, then the edge, ground and rim. Reordering these
    // lines changes which piece covers which.
    ui::Box(parent, "Shadow", {0, -420}, {360, 50}, Color::FromHex(0x0b2d55).WithAlpha(0.35f), 25);
    ui::Box(parent, "Under3", {0, -330}, {110, 90}, rockDark, 45);
    ui::Box(parent, "Under2", {0, -265}, {250, 120}, rockDark, 60);
    ui::Box(parent, "Under1", {0, -185}, {420, 150}, rock, 75);
    ui::Box(parent, "Edge", {0, -112}, {600, 110}, rockDark, 55);
    ui::Box(parent, "Top", {0, -92}, {610, 120}, top, 60);
    ui::Box(parent, "Rim", {0, -62}, {560, 50}, rim, 25);
}

// Places up to three props in fixed slots of decreasing size. The locked island passes the
// silhouette colour as tint, so both states share one arrangement.
void Decor(GameObject& parent, const std::array<const char*, 3>& decor, Color tint) {
    constexpr std::array<Vec2, 3> kAt{{{-215, -10}, {225, -20}, {-95, -55}}};
    constexpr std::array<float, 3> kSize{140, 120, 84};
    for (std::size_t i = 0; i < decor.size(); ++i)
        if (decor[i]) ui::Icon(parent, "Decor", decor[i], kAt[i], kSize[i]).SetColor(tint);
}

// Centres the sprites on the row's middle. Two sprites use step 84 and land at -42 and 42; four
// use step 62 and land at -93, -31, 31 and 93, drawn smaller so that the crowd fits about the same
// width.
GameObject& EnemyRow(GameObject& parent, std::string name, const std::vector<const char*>& sprites) {
    GameObject& row = ui::Node(parent, std::move(name), {150, -52}, {260, 110});
    const float step = sprites.size() > 2 ? 62 : 84;
    const float first = -step * static_cast<float>(sprites.size() - 1) * 0.5f;
    for (std::size_t i = 0; i < sprites.size(); ++i)
        ui::Icon(row, "Enemy", sprites[i], {first + step * static_cast<float>(i), 0},
                 sprites.size() > 2 ? 86 : 100);
    return row;
}

// An island resolved for building: the strings are owned here, while decor and enemies hold bare
// pointers that must outlive the build, as the literals in the tables do.
struct IslandLook {
    std::string title;
    BackgroundEnum background = BackgroundEnum::Forest;
    std::string landmark;
    std::array<const char*, 3> decor{};
    std::vector<const char*> enemies;
    std::string jsonLevelData;
};

// Builds both appearances of an island, locked and unlocked, under one root and stores pointers to
// them in the element, so changing state later means toggling two nodes rather than rebuilding.
// The root's own position is left at zero because the strip's layout group places it.
MainLevelElement& BuildIsland(GameObject& strip, const IslandLook& look) {
    GameObject& root = ui::Node(strip, "Island", {0, 0}, kIslandSize);
    auto& island = root.AddComponent<MainLevelElement>();
    island.background = look.background;
    island.jsonLevelData = look.jsonLevelData;
    const GroundLook ground = GroundOf(look.background);

    GameObject& unlocked = ui::Node(root, "unlocked", {0, 40}, kIslandSize);
    ui::Box(unlocked, "Glow", {0, 20}, {620, 620}, Color::White().WithAlpha(0.16f), 310);
    Rock(unlocked, ground.top, ground.rim, ground.rock, ground.rockDark);
    ui::Icon(unlocked, "bg", look.landmark, {0, 120}, 380);
    Decor(unlocked, look.decor, Color::White());
    EnemyRow(unlocked, "Enemies", look.enemies);
    // A second row on the same spot as the island's own enemies, built inactive so that the two do
    // not overlap. Whoever shows it has to hide "Enemies".
    EnemyRow(unlocked, "EnemiesAll", {kAllEnemies.begin(), kAllEnemies.end()}).SetActive(false);

    GameObject& locked = ui::Node(root, "locked", {0, 40}, kIslandSize);
    // Same shapes and positions as the unlocked rock, but in greys, so the island does not jump
    // when its state changes.
    Rock(locked, kLockedTop, kLockedTop, kLockedRock, kSilhouette);
    ui::Icon(locked, "bg", look.landmark, {0, 120}, 380).SetColor(kSilhouette);
    Decor(locked, look.decor, kSilhouette);
    // The loop mirrors one chain sprite: at x -120 turned by -38 degrees, and at x 120 turned by
    // 38.
    for (float side : {-1.0f, 1.0f}) {
        ui::Image& chain = ui::Icon(locked, "Chain", "menu_chains", {side * 120, 80}, 260);
        chain.transform().localRotation = side * 38;
    }
    GameObject& padlock = ui::Node(locked, "Padlock", {0, 110}, {220, 220});
    ui::Box(padlock, "Back", {0, 0}, {220, 220}, Color::FromHex(0x141b2e).WithAlpha(0.55f), 110);
    ui::Icon(padlock, "Lock", "menu_lock", {0, 4}, 170);
    art::Pulse(padlock, 1.06f, 0.9f);
    // A new island starts out unlocked; the locked node stays hidden until something activates it.
    locked.SetActive(false);

    // Title and progress hang on the root, not under either state, so they stay visible whichever
    // of the two nodes is shown. Progress starts empty and is to be filled through the element's
    // pointer.
    island.title = &Label(root, "Title", look.title, {0, 445}, {680, 110}, 78, kTitle);
    island.progress = &Label(root, "Progress", "", {0, -420}, {600, 90}, 64, kCompleted);
    island.unlocked = &unlocked;
    island.locked = &locked;
    return island;
}

// Number counts from 1 and goes into both the title and the wave file: plan "Greenwood" with
// number 1 becomes "1. Greenwood" and "level1_waves.json". Renaming a wave file therefore breaks
// the link to its island.
IslandLook LookOf(const IslandPlan& plan, int number) {
    IslandLook look;
    look.title = std::to_string(number) + ". " + plan.title;
    look.background = plan.background;
    look.landmark = plan.landmark;
    look.decor = plan.decor;
    for (const char* e : plan.enemies)
        if (e) look.enemies.push_back(e);
    look.jsonLevelData = "level" + std::to_string(number) + "_waves.json";
    return look;
}

// ---- the panel ----

void Backdrop(GameObject& root) {
    // The sky reaches down to -580 and the sea up to -540. The 40 units of overlap leave no gap at
    // the horizon, and the sea, built second, covers the sky there.
    Gradient(root, "Sky", {0, 200}, {kCanvasWidth + 40, 1560}, kSkyTop, kSkyBottom, 14);
    Gradient(root, "Sea", {0, -760}, {kCanvasWidth + 40, 440}, kSeaTop, kSeaBottom, 6);
    // Light on the water.
    for (int i = 0; i < 5; ++i) {
        const float y = -600 - 70 * static_cast<float>(i);
        // Glints alternate between left and right while drifting 40 units right and shrinking by
        // 30 per row: the first is at x -180 and 260 wide, the second at x 260 and 230 wide.
        const float x = (i % 2 == 0 ? -180.0f : 220.0f) + 40 * static_cast<float>(i);
        ui::Box(root, "Glint", {x, y}, {260 - 30 * static_cast<float>(i), 14},
                Color::White().WithAlpha(0.35f), 7);
    }
    GameObject& sun = ui::Node(root, "Sun", {-300, 640}, {300, 300});
    ui::Box(sun, "Halo", {0, 0}, {420, 420}, Color::FromHex(0xfff3b0).WithAlpha(0.35f), 210);
    ui::Icon(sun, "Disc", "bg-sun", {0, 0}, 260);
    art::Pulse(sun, 1.04f, 2.4f);
}

// Makes one full-canvas layer of clouds. The main panel calls it twice, before and after the
// island strip, so that some clouds pass behind the islands and others in front.
void Clouds(GameObject& root, std::string name, const std::vector<std::array<float, 5>>& clouds) {
    GameObject& layer = ui::Node(root, std::move(name), {0, 0}, {kCanvasWidth, 1920});
    // x, y, size, drift distance, seconds
    for (const auto& c : clouds) {
        ui::Image& cloud = ui::Icon(layer, "Cloud", "bg-cloud", {c[0], c[1]}, c[2]);
        cloud.SetColor(Color::White().WithAlpha(0.92f));
        auto& looper = cloud.gameObject().AddComponent<CloudLooper>();
        looper.distance = c[3];
        looper.duration = c[4];
        // The drift distance also picks the direction: above 120 the cloud heads left, otherwise
        // right. In the back layer 160 and 140 go left and 90 goes right, so editing a distance
        // across that limit turns the cloud round.
        looper.direction = {c[3] > 120 ? -1.0f : 1.0f, 0};
    }
}

// The scroll view and its strip; returns the strip.
GameObject& IslandStrip(GameObject& root, MainUI& main) {
    GameObject& view = ui::Node(root, "LevelScroll", {0, 60}, {kCanvasWidth, 1080});
    auto& catcher = view.AddComponent<ui::Image>();
    catcher.SetColor(Color::Clear());  // catches the drags between the islands
    GameObject& strip = ui::Node(view, "Strip", {0, 0}, {kIslandSize.x, kIslandSize.y});
    // The row positions the islands in child order, which is also the order SnapToIsland counts
    // them in.
    auto& row = strip.AddComponent<ui::HorizontalLayoutGroup>();
    row.spacing = kIslandSpacing;
    // Padding lets the first and last island come to the centre without the elastic edge pulling back.
    row.padding.left = row.padding.right = (kCanvasWidth - kIslandSize.x) * 0.5f;
    row.childAlignment = ui::ChildAlignment::MiddleCenter;
    // The strip widens with its content, so an island added later by cloneIsland lengthens the
    // scroll range without further work.
    row.fitContentWidth = true;

    auto& scroll = view.AddComponent<ui::ScrollRect>();
    scroll.content = strip.GetComponent<ui::RectTransform>();
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.movementType = ui::ScrollRect::MovementType::Elastic;

    // Added after the ScrollRect on the same object because its LateUpdate has to read the
    // position the scroll view has already moved to in this frame.
    auto& snap = view.AddComponent<SnapToIsland>();
    snap.scrollRect = &scroll;
    snap.contentPanel = strip.GetComponent<ui::RectTransform>();
    snap.layoutGroup = &row;
    // The callback holds a handle rather than a reference to MainUI, so a change raised after the
    // panel is destroyed is ignored.
    snap.onNearestIndexChanged = [self = engine::Handle<MainUI>(&main)](int index) {
        if (self) self->OnSnapChanged(index);
    };
    main.snap = &snap;
    return strip;
}

}  // namespace

MainUI& BuildMainMenu(CanvasController& screens) {
    auto& main = AddScreenElement<MainUI>(screens, CanvasPanels::Main);
    main.animOpenName = std::string(screen_states::kFadeOpen);
    main.animCloseName = std::string(screen_states::kFadeClosed);
    GameObject& root = main.gameObject();
    engine::Handle<MainUI> self(&main);

    // From here on the order of calls is the stacking order: backdrop, back clouds, islands, front
    // clouds, then title and buttons on top.
    Backdrop(root);
    Clouds(root, "CloudsBack",
           {{-380, 420, 200, 160, 14}, {360, 250, 170, 90, 11}, {120, 720, 150, 140, 17}});
    GameObject& strip = IslandStrip(root, main);
    Clouds(root, "CloudsFront", {{420, -330, 260, 180, 16}, {-420, -250, 220, 100, 12}});

    const auto& plans = AuthoredIslands();
    // Levels are appended in the same order as the strip's children, so the index reported by the
    // snapping component and the index in main.levels mean the same authored island.
    for (std::size_t i = 0; i < plans.size(); ++i)
        main.levels.emplace_back(&BuildIsland(strip, LookOf(plans[i], static_cast<int>(i) + 1)));
    // Has to follow the loop, because levels.front() needs at least one island. Until sampleItem
    // is set, ItemWidth returns 0 and the snapping stays idle.
    if (SnapToIsland* snap = main.snap.Get())
        snap->sampleItem = main.levels.front()->GetComponent<ui::RectTransform>();
    main.bgSprite = kGeneratedIslandArt;
    // Makes a further island at the end of the strip. It starts from the tenth plan's look, then
    // takes background and wave data from the model; title, landmark, decor and enemies remain
    // those of plan ten until the caller changes them. The new element is not added to main.levels
    // here, and the result is null once the strip is gone.
    main.cloneIsland =
        [strip = engine::Handle<GameObject>(&strip)](const MainLevelElement& model) -> MainLevelElement* {
        if (!strip) return nullptr;
        const IslandPlan& plan = AuthoredIslands().back();
        IslandLook look = LookOf(plan, 10);
        look.background = model.background;
        look.jsonLevelData = model.jsonLevelData;
        return &BuildIsland(*strip, look);
    };

    auto& title = Label(root, "GameTitle", "GARRIVON", {0, 858}, {560, 130}, 112, kTitle);
    title.outlineWidth = 8;

    ui::Button& settings =
        art::RoundButton(root, "SettingsButton", "menu_gear", {-440, 846}, 130, art::kBlue, art::kBlueDark);
    settings.onClick.AddListener([self] {
        if (self) self->OpenSettings();
    });
    ui::Button& gold =
        art::RoundButton(root, "DevGoldButton", "coin", {180, 764}, 84, art::kGreen, art::kGreenDark);
    Label(gold.gameObject(), "Plus", "+", {30, -26}, {50, 50}, 48);
    gold.onClick.AddListener([self] {
        if (self) self->AddGoldDebug();
    });

    ui::Button& start = art::BigButton(root, "StartButton", "PLAY", "popup_play", {0, -590}, {600, 180},
                                       art::kGreen, art::kGreenDark, 96);
    start.onClick.AddListener([self] {
        if (self) self->ClickedStartLevel();
    });
    // The pulse goes on the button's parent node, so everything under that node scales together
    // with the button.
    art::Pulse(*start.gameObject().parent(), 1.04f, 0.8f);
    art::AddShine(start);
    main.startLevelBtn = &start;
    return main;
}

namespace {

struct BarButtonPlan {
    BottomBarButtons id;
    const char* name;
    const char* label;
    const char* icon;
};
// Listed from left to right as shown on screen. The id, not the position, decides where the button
// is stored and which handler it calls, so entries can be reordered freely.
constexpr std::array<BarButtonPlan, 5> kBarButtons{{
    {BottomBarButtons::Level, "LevelButton", "Map", "menu_map"},
    {BottomBarButtons::ArmoryMenu, "ArmoryButton", "Armory", "menu_armory"},
    {BottomBarButtons::Skills, "SkillsButton", "Skills", "menu_skills"},
    {BottomBarButtons::Upgrades, "UpgradesButton", "Upgrades", "menu_upgrades"},
    {BottomBarButtons::TrophyRoad, "TrophyRoadButton", "Trophies", "menu_trophy"},
}};

constexpr float kBarHeight = 250;
// The 5 has to match the number of entries in kBarButtons: 1080 / 5 gives cells of 216.
constexpr float kButtonWidth = kCanvasWidth / 5;

BottomBarButton& BarButton(GameObject& bar, const BarButtonPlan& plan, float x) {
    GameObject& root = ui::Node(bar, plan.name, {x, 0}, {kButtonWidth - 8, kBarHeight - 20});
    // A fully transparent image covers the whole cell and serves as the click target, so taps on
    // the label or beside the face count too.
    auto& hit = root.AddComponent<ui::Image>();
    hit.SetColor(Color::Clear());
    auto& button = root.AddComponent<ui::Button>();
    button.targetGraphic = &hit;
    button.disabledDesaturate = 0;

    ui::Image& face = ui::Box(root, "Face", {0, 0}, {kButtonWidth - 30, 150}, Color::FromHex(0x3f5a92), 38);
    ui::Box(face.gameObject(), "Shine", {0, 44}, {kButtonWidth - 60, 40}, Color::White().WithAlpha(0.14f),
            20);
    ui::Icon(face.gameObject(), "Icon", plan.icon, {0, 4}, 110);
    // The lock is present from the start but invisible through zero alpha, unlike the badge below,
    // which is switched off as a node.
    ui::Icon(face.gameObject(), "Lock", "menu_lock", {50, -40}, 70).SetAlpha(0);
    Label(root, "Label", plan.label, {0, -78}, {kButtonWidth - 10, 54}, 42);

    GameObject& badge = ui::Node(root, "Badge", {66, 62}, {56, 56});
    ui::Box(badge, "Rim", {0, 0}, {56, 56}, Color::White(), 28);
    ui::Box(badge, "Dot", {0, 0}, {46, 46}, art::kRed, 23);
    Label(badge, "Mark", "!", {0, 2}, {40, 44}, 40);
    art::Pulse(badge, 1.15f, 0.5f);
    badge.SetActive(false);

    auto& barButton = root.AddComponent<BottomBarButton>();
    barButton.notification = &badge;
    // Without a loaded controller the animator field keeps its default, and the button still works
    // as a plain one.
    if (engine::Animator* anim = AnimateWith(root, "Animations/BottomBarButton")) barButton.animator = anim;
    return barButton;
}

// Builds the one bubble shared by all bar buttons and hands its node and text to BottomBarUI. It
// is left inactive.
void UnlockBubble(GameObject& bar, BottomBarUI& bottomBar) {
    GameObject& bubble = ui::Node(bar, "UnlockBubble", {0, 190}, {380, 130});
    // The bubble floats above the bar, so it lets touches pass through to whatever lies beneath
    // it.
    bubble.AddComponent<ui::CanvasGroup>().blocksRaycasts = false;
    bubble.AddComponent<CanvasGroupFader>();
    ui::Image& tail = ui::Box(bubble, "Tail", {0, -54}, {48, 48}, Color::FromHex(0x141b2e), 6);
    // A square turned by 45 degrees makes the pointed tail; the body, built afterwards, covers its
    // upper part.
    tail.transform().localRotation = 45;
    GameObject& body = ui::Node(bubble, "Body", {0, 0}, {380, 120});
    ui::Box(body, "Rim", {0, 0}, {380, 120}, Color::FromHex(0x141b2e), 40);
    ui::Box(body, "Face", {0, 0}, {364, 104}, Color::FromHex(0x2a3c66), 34);
    ui::Icon(body, "Lock", "menu_lock", {-140, 2}, 70);
    auto& text = Label(body, "Text", "Unlocks lvl ", {34, 2}, {270, 90}, 52, kTitle);
    if (engine::Animator* anim = AnimateWith(bubble, "Animations/UnlockBubble"))
        anim->keepStateOnDisable = false;
    bubble.SetActive(false);
    bottomBar.unlockAtLevelNotification = &bubble;
    bottomBar.unlockAtLevelNotificationText = &text;
}

}  // namespace

BottomBarUI& BuildBottomBar(CanvasController& screens) {
    auto& bottomBar = AddScreenElement<BottomBarUI>(screens, CanvasOverlays::BottomBar);
    GameObject& root = bottomBar.gameObject();
    engine::Handle<BottomBarUI> self(&bottomBar);

    GameObject& bar = ui::Node(root, "Bar", {0, 0}, {kCanvasWidth, kBarHeight}, {0.5f, 0}, {0.5f, 0});
    // The rim accepts raycasts so that touches between the buttons stop at the bar instead of
    // reaching the screen behind it.
    ui::Box(bar, "Rim", {0, 6}, {kCanvasWidth + 20, kBarHeight + 12}, kBarRim, 0).raycastTarget = true;
    ui::Box(bar, "Face", {0, 0}, {kCanvasWidth + 20, kBarHeight}, kBarFace, 0);
    ui::Box(bar, "Shine", {0, kBarHeight * 0.5f - 8}, {kCanvasWidth, 8}, Color::White().WithAlpha(0.12f), 0);

    for (std::size_t i = 0; i < kBarButtons.size(); ++i) {
        const BarButtonPlan& plan = kBarButtons[i];
        // Centres of five equal cells around the bar's middle: -432, -216, 0, 216 and 432.
        const float x = -kCanvasWidth * 0.5f + kButtonWidth * (static_cast<float>(i) + 0.5f);
        BottomBarButton& button = BarButton(bar, plan, x);
        // Indexed by the enum's value, so the buttons container needs a slot for each id used in
        // kBarButtons.
        bottomBar.buttons[static_cast<std::size_t>(plan.id)] = &button;
        auto* clicks = button.GetComponent<ui::Button>();
        const BottomBarButtons id = plan.id;
        clicks->onClick.AddListener([self, id] {
            if (!self) return;
            switch (id) {
                case BottomBarButtons::Level:
                    self->ClickedLevel();
                    break;
                case BottomBarButtons::ArmoryMenu:
                    self->ClickedArmoryMenu();
                    break;
                case BottomBarButtons::Skills:
                    self->ClickedSkills();
                    break;
                case BottomBarButtons::Upgrades:
                    self->ClickedUpgrades();
                    break;
                case BottomBarButtons::TrophyRoad:
                    self->ClickedTrophyRoad();
                    break;
            }
        });
    }
    UnlockBubble(bar, bottomBar);
    return bottomBar;
}

void RegisterMenuContent(engine::Runtime& /*runtime*/) {
    AddMainScenePart("Menu", [](MainSceneRefs& refs) {
        // Builds only when the screen canvas is new; on a reused canvas a second pass would add
        // both panels again.
        if (!refs.newScreens) return;
        BuildMainMenu(refs.screens);
        BuildBottomBar(refs.screens);
    });
}

}  // namespace game
