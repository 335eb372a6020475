/*
 * Builds the main scene in code and provides the registration and level checks around it.
 * BuildMainScene is the path to follow: cameras, screen canvas, battlefield and managers come
 * first, then the managers' fields receive the anchors, content and template names, and
 * RunMainSceneParts finally hands the wired set to the other subsystems. The launch level sits in
 * one static string that SetLaunchLevel writes and a later build reads. Enemy and effect templates
 * are found by name in the catalog, so they have to be registered before a scene is built.
 */
#include "game/main_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/particle_preset.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "feedback/feedback_manager.h"
#include "feedback/glow_spot.h"
#include "game/backgrounds.h"
#include "game/game.h"
#include "game/unit_content.h"
#include "run/character_manager.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/gold_coin.h"
#include "run/player_xp_system.h"
#include "run/run_unlocks.h"
#include "run/ui_manager.h"
#include "run/wave_manager.h"
#include "ui/canvas_controller.h"
#include "ui/controller_screens.h"
#include "units/enemy_templates.h"
#include "vocab/battlefield_layout.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

// The templates a wave file may name: the game's enemies, and the default ones.
bool IsEnemyTemplate(std::string_view name) {
    // A name passes if FindEnemyLook knows it or if it is the default or placeholder template.
    // BuildMainScene gives this test to the WaveManager and LevelFileIsPlayable uses it too, so a
    // new kind of enemy must pass here to be accepted in both places.
    return FindEnemyLook(name) != nullptr || name == kDefaultEnemyTemplate ||
           name == kPlaceholderEnemyTemplate;
}

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

// The string is created on the first call, so it is ready whenever SetLaunchLevel or LaunchLevel
// is first used, and it outlives the scenes: a level set once applies to each later build until it
// is replaced or cleared.
std::string& LaunchLevelStorage() {
    static std::string level;
    return level;
}

// The enemy spawned while the enemy content provides no default enemy: it takes its place in the
// run's lists and looks like an enemy, and does nothing else.
class PlaceholderEnemy : public EnemyBase {
public:
    // Ignores the wave's multipliers and reward. It changes the scale relative to its current
    // value, so it must run once per object: a second call would turn the enemy round again and
    // grow it from 1.3 to 1.69.
    void Initialize(float /*hpMultiplier*/, float /*speedMultiplier*/, float /*damageMultiplier*/,
                    int /*xpRewardOverride*/) override {
        engine::GameObject& self = gameObject();
        // Without an EnemyManager the enemy is neither listed nor turned, but it still gets its
        // size and its bob.
        if (EnemyManager* enemies = EnemyManager::Existing()) {
            enemies->AddEnemy(*this);
            // Face the tower.
            if (enemies->TowerTargetPosition().x < transform().position().x)
                self.transform().localScale.x = -self.transform().localScale.x;
        }
        // Scales the root, so body and shadow grow together. Multiplying keeps the sign set by the
        // turn above: an x scale of -1 becomes -1.3.
        self.transform().localScale = self.transform().localScale * 1.3f;
        // The child is found by the name that BuildPlaceholderEnemy gives it, so the two must stay
        // the same. Moving this child alone leaves the shadow on the ground. The delay comes from
        // the x position and lies between 0 and 0.3 s: x = 0 starts at once, x = 0.5 after almost
        // 0.3 s.
        if (GameObject* sprites = self.FindChild("Sprites")) {
            for (auto* r : sprites->GetComponentsInChildren<engine::SpriteRenderer>(true))
                r->sortingOrder = draw_order::DepthOrder(transform().position().y);
            // A little idle bob, out of step between enemies.
            engine::Runtime::Current()
                .tweens()
                .MoveLocal(*sprites, sprites->transform().localPosition + Vec3{0, 0.12f, 0}, 0.45f)
                .SetDelay(0.3f * std::fabs(std::sin(transform().position().x * 3.1f)))
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
        }
    }

    // Takes the enemy off the list that Initialize put it on. The manager may be gone first when
    // the scene is torn down, hence the null test.
    void OnDestroy() override {
        if (EnemyManager* enemies = EnemyManager::Existing()) enemies->RemoveEnemy(this);
    }
};

// The body's sorting order is left open here because it depends on where the enemy is spawned;
// PlaceholderEnemy::Initialize sets it from the y position.
void BuildPlaceholderEnemy(GameObject& root) {
    Scene& scene = root.scene();
    root.AddComponent<PlaceholderEnemy>();
    GameObject& shadow = scene.CreateObject("Shadow", &root);
    shadow.transform().localPosition = {0, -0.55f, 0};
    auto& glow = shadow.AddComponent<GlowSpot>();
    glow.size = {1.3f, 0.45f};
    glow.color = {0, 0, 0, 0.35f};
    glow.blend = engine::BlendMode::Alpha;
    glow.sortingLayer = engine::SortingLayer::Game;
    glow.sortingOrder = draw_order::kGroundShadows;
    GameObject& sprites = scene.CreateObject("Sprites", &root);
    auto& body = sprites.AddComponent<engine::SpriteRenderer>("enemy-placeholder", Vec2{1.3f, 1.3f});
    body.sortingLayer = engine::SortingLayer::Game;
}

void BuildHeroPlacementBurst(GameObject& root) {
    // Unscaled: it plays while an offer holds the time scale at 0.
    engine::AddParticles(root, "Effects/Scene", "HeroPlacementBurst");
}

// `at` is set as a position in the scene, not as an offset from the parent, so the layout
// constants can be passed unchanged. The scene owns the object; callers keep only references or
// pointers to it.
GameObject& Anchor(Scene& scene, GameObject& parent, std::string name, Vec3 at) {
    GameObject& o = scene.CreateObject(std::move(name), &parent);
    o.transform().SetPosition(at);
    return o;
}

// Gives a manager its own named object and returns the component, so that BuildMainScene can fill
// in its fields later.
template <class T>
T& Manager(Scene& scene, const char* name) {
    return scene.CreateObject(name).AddComponent<T>();
}

// The castle at the centre of the battlefield, with its shadow and a waving banner.
void BuildCastle(Scene& scene) {
    GameObject& tower = scene.CreateObject("Tower");
    tower.transform().localPosition = layout::kCastlePosition;
    GameObject& shadow = scene.CreateObject("Shadow", &tower);
    // Placed by scene position, so the shadow lies 0.1 above the tower target whatever position
    // the castle itself is given.
    shadow.transform().SetPosition({0, layout::kTowerTarget.y + 0.1f, 0});
    auto& glow = shadow.AddComponent<GlowSpot>();
    glow.size = {layout::kCastleSize * 1.15f, 1.6f};
    glow.color = {0, 0, 0, 0.35f};
    glow.blend = engine::BlendMode::Alpha;
    glow.sortingOrder = -5;
    GameObject& art = scene.CreateObject("Castle", &tower);
    auto& castle =
        art.AddComponent<engine::SpriteRenderer>("castle", Vec2{layout::kCastleSize, layout::kCastleSize});
    castle.sortingOrder = 0;
    // The castle breathes a little, so the scene never looks frozen.
    engine::Runtime::Current()
        .tweens()
        .Scale(art, Vec3{1.0f, 1.015f, 1}, 1.6f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// The run's coin counter, top right, rendered by the UI camera.
GameObject& BuildCoinCounter(Scene& scene, engine::Camera& uiCamera, UIManager& ui) {
    engine::ui::Canvas& canvas =
        engine::ui::CreateCanvas(scene, "CoinCounterCanvas", draw_order::kCoinCounter);
    canvas.worldCamera = &uiCamera;
    canvas.SetSortingLayerName("UI");
    GameObject& root = canvas.gameObject();

    GameObject& pill = engine::ui::CreateUiObject(scene, "CoinPill", &root);
    auto* pillRect = pill.GetComponent<engine::ui::RectTransform>();
    // Anchor and pivot are both the top right corner, so the pill keeps its distance from that
    // corner at any canvas width: its right edge is 28 in and its top edge 150 down.
    pillRect->SetAnchors({1, 1}, {1, 1});
    pillRect->SetPivot({1, 1});
    pillRect->SetAnchoredPosition({-28, -150});
    pillRect->SetSizeDelta({270, 92});
    auto& back = pill.AddComponent<engine::ui::Image>();
    back.SetColor({0.12f, 0.1f, 0.2f, 0.72f});
    // Half the height of 92, which makes the ends of the pill full half circles. Change the two
    // together.
    back.cornerRadius = 46;
    back.raycastTarget = false;

    GameObject& icon = engine::ui::CreateUiObject(scene, "CoinIcon", &pill);
    auto* iconRect = icon.GetComponent<engine::ui::RectTransform>();
    // Measured from the middle of the pill's left edge. With centred pivots the icon covers 12 to
    // 92 and the label below 92 to 252 of the pill's 270, so they meet without overlapping.
    iconRect->SetAnchors({0, 0.5f}, {0, 0.5f});
    iconRect->SetAnchoredPosition({52, 0});
    iconRect->SetSizeDelta({80, 80});
    auto& iconImage = icon.AddComponent<engine::ui::Image>("coin");
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;

    GameObject& label = engine::ui::CreateUiObject(scene, "GoldLabel", &pill);
    auto* labelRect = label.GetComponent<engine::ui::RectTransform>();
    labelRect->SetAnchors({0, 0.5f}, {0, 0.5f});
    labelRect->SetAnchoredPosition({172, 0});
    labelRect->SetSizeDelta({160, 80});
    auto& text = label.AddComponent<engine::ui::Text>("0", 58);
    text.outlineWidth = 4;
    text.outlineColor = {0.25f, 0.12f, 0.02f, 1};
    text.shadowOffset = {0, -4};
    // Lets a long amount shrink from 58 down to 30 to fit the label's width of 160.
    text.autoSize = true;
    text.minFontSize = 30;
    text.raycastTarget = false;

    // The UIManager works on these objects through the pointers set here, so it must exist before
    // this function is called.
    ui.goldLabel = &text;
    ui.canvasRoot = &root;

    // The small coins a kill throws: they scatter, then home in on the pill's coin and bounce it.
    // Drawn by the UI camera over the HUD, so they fly into the counter rather than under the bar.
    GameObject& coins = scene.CreateObject("CoinBurst");
    // The main camera leaves the UI layer out and the UI camera draws nothing else, so this layer
    // decides which of them shows the coins.
    coins.layer = engine::Layers::UI;
    engine::AddParticles(coins, "Effects/Scene", "CoinBurst");
    auto& homing = coins.AddComponent<LerpParticles>();
    // The target is the icon and not the pill, so that the coins land on the picture of the coin
    // and the bounce scales just that. The 0.6 s delay leaves the time for them to scatter first.
    homing.particleDestination = &icon;
    homing.scaleOnParticleDestination = true;
    homing.useLocalparticlePosition = true;
    homing.particleDelayBeforeLerp = 0.6f;
    homing.viewCamera = &uiCamera;
    ui.coinBurst = &homing;
    return root;
}

}  // namespace

void SetLaunchLevel(std::string level) {
    LaunchLevelStorage() = std::move(level);
}
const std::string& LaunchLevel() {
    return LaunchLevelStorage();
}

void BuildMainScene(Scene& scene) {
    namespace L = layout;

    // Cameras first: they are enabled before the managers wake, so the GameManager finds them.
    GameObject& camObject = scene.CreateObject("Main Camera");
    camObject.tag = "MainCamera";
    camObject.transform().localPosition = L::kCameraPosition;
    auto& mainCam = camObject.AddComponent<engine::Camera>();
    mainCam.orthographicSize = L::kCameraSize;
    mainCam.backgroundColor = engine::Color::FromHex(0x8fd0f7);
    // The two culling masks split the scene: this camera draws all but the UI layer, the other one
    // draws that layer alone, so nothing is drawn twice.
    mainCam.cullingMask = engine::kAllButUI;
    // As a child at offset zero it follows each move of the main camera, and with the same size
    // both show the same area.
    GameObject& uiCamObject = scene.CreateObject("UI Camera", &camObject);
    uiCamObject.transform().localPosition = {0, 0, 0};
    auto& uiCam = uiCamObject.AddComponent<engine::Camera>();
    uiCam.orthographicSize = L::kCameraSize;
    uiCam.cullingMask = engine::LayerBit(engine::Layers::UI);
    // Clearing nothing and drawing at depth 1, after the main camera, puts the UI over the
    // finished world picture. Any other clear would wipe out the battlefield.
    uiCam.clear = engine::CameraClear::Nothing;
    uiCam.depth = 1;

    // The screen canvas next: its controller's creation work (no screen animation counted yet)
    // must come before the GameManager's start-up opens the first screens.
    const bool newScreens = CanvasController::Existing() == nullptr;
    // newScreens has to be read before this call, since a controller exists afterwards in either
    // case. The scene parts use the flag to add their screens only to a canvas that is new.
    CanvasController& screens = CreateScreenCanvas(scene);
    // Made up front: the big moments that shake the screen may come from inside a physics step.
    FeedbackManager::Instance();

    // The battlefield.
    GameObject& backgrounds = scene.CreateObject("LevelBackgrounds");
    const std::vector<GameObject*> levels = BuildLevelBackgrounds(scene, &backgrounds);
    BuildCastle(scene);
    GameObject& gridAnchor = scene.CreateObject("TowerGrid");
    gridAnchor.transform().localPosition = L::kGridAnchor;

    GameObject& anchors = scene.CreateObject("EnemyAnchors");
    // The anchors are empty objects that mark places; the managers receive pointers to them
    // further down, so they must stay in the scene as long as the managers do.
    GameObject& leftSpawn = Anchor(scene, anchors, "leftSpawnPoint", L::kLeftSpawnPoint);
    GameObject& rightSpawn = Anchor(scene, anchors, "rightSpawnPoint", L::kRightSpawnPoint);
    GameObject& towerTarget = Anchor(scene, anchors, "towerTarget", L::kTowerTarget);

    GameObject& container = scene.CreateObject("Container");

    // The managers, each on its own object.
    auto& gameManager = Manager<GameManager>(scene, "GameManager");
    // The references are kept where fields are filled in below. RunUnlocks and PlayerXPSystem need
    // nothing from this function, so their references are dropped.
    auto& gameData = Manager<GameData>(scene, "GameData");
    auto& characters = Manager<CharacterManager>(scene, "CharacterManager");
    auto& enemies = Manager<EnemyManager>(scene, "EnemyManager");
    auto& waves = Manager<WaveManager>(scene, "WaveManager");
    auto& ui = Manager<UIManager>(scene, "UIManager");
    Manager<RunUnlocks>(scene, "RunUnlocks");
    Manager<PlayerXPSystem>(scene, "PlayerXPSystem");

    gameManager.Container = &container;
    for (GameObject* level : levels) gameManager.LevelBackgrounds.emplace_back(level);
    // An empty launch level leaves the GameManager's own defaults alone, which gives the normal
    // start through the menu.
    if (const std::string& launch = LaunchLevel(); !launch.empty()) {
        gameManager.DevMode_StartInGame = true;
        gameManager.DevMode_SkipTutorial = true;
        gameManager.levelToAutostart = launch;
    }
    // A negative index turns into a huge unsigned number, so the single comparison below rejects
    // both ends of the range. It also covers an empty list of backgrounds.
    const auto shown = static_cast<std::size_t>(gameManager.startBackground);
    if (shown < levels.size()) levels[shown]->SetActive(true);

    if (engine::Runtime::Exists()) {
        UnitContent content = LoadUnitContent(engine::Runtime::Current().resources());
        gameData.allCharacters = std::move(content.allCharacters);
        gameData.allRooms = std::move(content.allRooms);
        gameData.unlockProgression = std::move(content.unlockProgression);
    }

    // Only the name is handed over; RegisterRunTemplates puts the template of that name in the
    // catalog.
    characters.placementParticles = kHeroPlacementTemplate;

    enemies.leftSpawnPoint = &leftSpawn;
    enemies.rightSpawnPoint = &rightSpawn;
    enemies.towerTarget = &towerTarget;

    waves.spawnRadius = L::kSpawnRadius;
    // Each group of spawn points takes its length from its layout array, so adding an anchor there
    // is enough. The index makes the names distinct: LeftSide_0, LeftSide_1 and so on.
    for (std::size_t i = 0; i < L::kLeftSideAnchors.size(); ++i)
        waves.leftSpawnPoints.emplace_back(
            &Anchor(scene, anchors, "LeftSide_" + std::to_string(i), L::kLeftSideAnchors[i]));
    for (std::size_t i = 0; i < L::kRightSideAnchors.size(); ++i)
        waves.rightSpawnPoints.emplace_back(
            &Anchor(scene, anchors, "RightSide_" + std::to_string(i), L::kRightSideAnchors[i]));
    for (std::size_t i = 0; i < L::kMixedAnchors.size(); ++i)
        waves.mixedSpawnPoints.emplace_back(
            &Anchor(scene, anchors, "Mixed_" + std::to_string(i), L::kMixedAnchors[i]));
    // Decided once per build from what the catalog holds at that moment. Enemy content registered
    // later takes effect with the next load of the scene.
    waves.defaultEnemyTemplate = scene.catalog().FindTemplate(kDefaultEnemyTemplate)
                                     ? kDefaultEnemyTemplate
                                     : kPlaceholderEnemyTemplate;
    waves.isEnemyTemplate = IsEnemyTemplate;

    GameObject& canvasRoot = BuildCoinCounter(scene, uiCam, ui);

    // Comes last because the parts may use anything wired above. The struct is a local made of
    // references, so a part should take what it needs from it and not keep its address.
    MainSceneRefs refs{scene,      camObject,   uiCamObject, container, gridAnchor,
                       canvasRoot, gameManager, screens,     newScreens};
    RunMainSceneParts(refs);
}

int RunLevelHeadless(engine::Runtime& runtime, double seconds) {
    constexpr double kFrame = 1.0 / 60.0;
    const double start = runtime.time().time();
    // The cap counts frames, not time. For 2 s it is 120 * 10 + 10 = 1210, so a run slowed to half
    // speed still finishes in about 240 frames, while a stopped clock ends at 1210. The max keeps
    // a negative length from giving a negative cap; the loop then runs no frame at all.
    const long long cap = static_cast<long long>(std::ceil(std::max(seconds, 0.0) / kFrame)) * 10 + 10;
    long long frames = 0;
    while (runtime.time().time() - start < seconds && frames < cap) {
        runtime.Step(kFrame);
        ++frames;
    }
    // Measured against `start` because the runtime's clock may already have advanced before this
    // call.
    const double played = runtime.time().time() - start;
    if (played < seconds)
        engine::Log::Warning(
            "Game time stood still: stopped after {} frames with {:.2f} s of {:.2f} s played", frames, played,
            seconds);
    // The scene may have no WaveManager at this point; the line then reports wave 0 of 0.
    const WaveManager* waves = WaveManager::Existing();
    engine::Log::Info("Played {:.2f} s of game time in {} frames; wave {} of {}", played, frames,
                      waves ? waves->currentWaveIndex : 0, waves ? waves->WaveCount() : 0);
    return 0;
}

bool LevelFileIsPlayable(engine::Runtime& runtime, const std::string& level) {
    // Joining paths with `/` drops the left side when the right one is absolute, which is how both
    // kinds of level name work here.
    const std::string path = (std::filesystem::path(runtime.resources().dataDir()) / level).string();
    const std::optional<WaveWrapper> parsed = LoadWaveFile(path, level);
    // A file that fails to load stops here. The predicate is true for a name that is in the
    // catalog without being an enemy; a name the catalog does not know gives false. The catalog
    // must therefore be filled before the check means anything.
    return parsed && CheckEnemyTemplates(*parsed, level, [&](std::string_view key) {
               return runtime.catalog().FindTemplate(key) && !IsEnemyTemplate(key);
           });
}

void RegisterMainScene(engine::Catalog& catalog) {
    catalog.RegisterScene(kMainSceneName, [](Scene& scene) { BuildMainScene(scene); });
}

void RegisterRunTemplates(engine::Catalog& catalog) {
    RegisterGoldCoinTemplate(catalog);
    catalog.RegisterTemplate(kPlaceholderEnemyTemplate, BuildPlaceholderEnemy);
    catalog.RegisterTemplate(kHeroPlacementTemplate, BuildHeroPlacementBurst);
}

// `seams` is static and so shared by all scenes. It stores a plain pointer, so whatever is
// connected must outlive the scenes that use it.
void RegisterMainSceneContent(engine::Catalog& catalog) {
    RegisterMainScene(catalog);
    RegisterRunTemplates(catalog);
    // The screens a test has put in place stay.
    if (!GameManager::seams.screens) GameManager::seams.screens = &ControllerScreens();
}

}  // namespace game
