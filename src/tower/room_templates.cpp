#include "tower/room_templates.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/particle_preset.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "feedback/glow_spot.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "tower/chain_skill_ui.h"
#include "tower/grid_manager.h"
#include "tower/room.h"
#include "tower/room_placer.h"
#include "vocab/battlefield_layout.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;

// Drawing orders on the Default layer: above the castle (0), below the rooms' own orders (101 on,
// handed out by GameData::SortingLayerRooms) for the frame, far above them for the particles.
constexpr int kCellSlotOrder = 2;
constexpr int kCellFillOrder = 96;
constexpr int kCellOutlineOrder = 97;
constexpr int kRoomGlowOrder = 48;
constexpr int kRoomRoofOrder = 54;  // over its own walls, under the pictures (101 on)
constexpr float kRoofWidth = kCellSize * 1.1f;
constexpr float kRoofHeight = kCellSize * 0.55f;
constexpr float kRoofOverlap = kCellSize * 0.12f;
constexpr int kRoomBlockOrder = 50;
constexpr int kRoomStonesOrder = 51;
constexpr int kRoomWindowOrder = 52;
constexpr std::string_view kEffects = "Effects/Tower";  // the rooms' particle presets

constexpr Color kValidGreen{0.35f, 1.0f, 0.45f, 1};
constexpr Color kHeroGold{1.0f, 0.84f, 0.3f, 1};

SpriteRenderer& Sprite(GameObject& parent, const char* name, const char* sprite, float size, Color color,
                       int order, Vec3 at = {}) {
    GameObject& o = parent.scene().CreateObject(name, &parent);
    o.transform().localPosition = at;
    auto& r = o.AddComponent<SpriteRenderer>(sprite, Vec2{size, size});
    r.SetColor(color);
    r.sortingOrder = order;
    return r;
}

// A slow breathing of a marker's scale, in unscaled time: markers show while time stands still.
void Breathe(GameObject& o, float to, float seconds) {
    engine::Runtime::Current()
        .tweens()
        .Scale(o, Vec3{to, to, 1}, seconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
}

Color Darker(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// The rising motes of a room lit for a hero card; their colour is the room type's (SwitchColor).
engine::ParticleSystem& BuildHighlightParticles(GameObject& parent) {
    auto& ps = engine::AddChildParticles(parent, "Particles", kEffects, "RoomHighlight");
    ps.gameObject().SetActive(false);  // hidden until used
    return ps;
}

}  // namespace

Color RoomTypeColor(RoomType type) {
    switch (type) {
        case RoomType::Magic:
            return {0.66f, 0.42f, 1.0f, 1};
        case RoomType::Arena:
            return {1.0f, 0.62f, 0.2f, 1};
        case RoomType::TechCore:
            return {0.3f, 0.86f, 1.0f, 1};
        case RoomType::Blood:
            return {0.96f, 0.22f, 0.28f, 1};
        case RoomType::Bunker:
            return {0.56f, 0.82f, 0.34f, 1};
        case RoomType::Generic:
            break;
    }
    return {0.95f, 0.86f, 0.66f, 1};
}

void BuildGridCell(GameObject& root) {
    // The slot: a faint outline whose size sets the grid pitch.
    auto& slot = root.AddComponent<SpriteRenderer>("tower_outline", Vec2{kCellSize, kCellSize});
    slot.SetColor({1, 1, 1, 0.07f});
    slot.sortingOrder = kCellSlotOrder;
    root.AddComponent<engine::BoxCollider2D>().SetSize({kCellSize, kCellSize});
    auto& cell = root.AddComponent<GridCell>();

    // The "valid" highlight: a green outline over a soft green fill that breathes.
    SpriteRenderer& outline =
        Sprite(root, "Highlight", "tower_outline", kCellSize * 0.94f, kValidGreen, kCellOutlineOrder);
    SpriteRenderer& fill = Sprite(outline.gameObject(), "Fill", "tower_block", kCellSize * 0.8f,
                                  kValidGreen.WithAlpha(0.3f), kCellFillOrder);
    Breathe(fill.gameObject(), 0.86f, 0.55f);
    auto& glow =
        outline.gameObject().scene().CreateObject("Glow", &outline.gameObject()).AddComponent<GlowSpot>();
    glow.size = {kCellSize * 1.5f, kCellSize * 1.5f};
    glow.color = kValidGreen.WithAlpha(0.35f);
    glow.sortingOrder = kCellFillOrder - 1;
    cell.backgroundImage = &outline;
}

void BuildRoom(GameObject& root, RoomType type) {
    engine::Scene& scene = root.scene();
    auto& room = root.AddComponent<Room>();
    room.roomType = type;
    const Color tint = RoomTypeColor(type);

    // A storey of the tower: stone walls filling the cell, a dark window frame lit from inside in
    // the room's colour with the room's furnishing in it, and a red roof flying the room's pennant.
    Sprite(root, "Block", "tower_block", kCellSize, {0.36f, 0.32f, 0.42f, 1}, kRoomBlockOrder);
    Sprite(root, "Stones", "tower_stones", kCellSize, {0.86f, 0.82f, 0.8f, 1}, kRoomStonesOrder);
    Sprite(root, "WindowFrame", "tower_block", kCellSize * 0.74f, {0.3f, 0.2f, 0.16f, 1}, kRoomWindowOrder);
    Sprite(root, "Window", "tower_block", kCellSize * 0.64f, Darker(tint, 0.8f), kRoomWindowOrder);
    SpriteRenderer& picture =
        Sprite(root, "Picture", "", kCellSize * 0.58f, Color::White(), kRoomWindowOrder + 1);
    room.image = &picture;

    // The roof's eaves overlap the walls a little; the triangle fills only the middle of its art.
    GameObject& roof = scene.CreateObject("Roof", &root);
    roof.transform().localPosition = {0, kCellSize * 0.5f - kRoofOverlap + kRoofHeight * 0.5f, 0};
    roof.AddComponent<SpriteRenderer>("tower_roof", Vec2{kRoofWidth / 0.44f, kRoofHeight / 0.375f})
        .sortingOrder = kRoomRoofOrder;
    Sprite(roof, "Pennant", "tower_pennant", kCellSize * 0.32f, tint, kRoomRoofOrder,
           {kCellSize * 0.08f, kRoofHeight * 0.5f + kCellSize * 0.12f, 0});
    room.roof = &roof;

    // The marker of a room that can take a hero: a soft golden glow around a golden outline.
    SpriteRenderer& highlight =
        Sprite(root, "CharacterHighlight", "tower_outline", kCellSize * 1.04f, kHeroGold, 0);
    auto& halo = scene.CreateObject("Glow", &highlight.gameObject()).AddComponent<GlowSpot>();
    halo.size = {kCellSize * 1.7f, kCellSize * 1.7f};
    halo.color = kHeroGold.WithAlpha(0.45f);
    halo.sortingOrder = kRoomGlowOrder;
    Breathe(highlight.gameObject(), 1.06f, 0.6f);
    highlight.gameObject().SetActive(false);
    room.CharacterHighlight = &highlight;

    SpriteRenderer& upgrade = Sprite(root, "CharacterUpgrade", "tower_upgrade", kCellSize * 0.36f,
                                     {0.55f, 1, 0.35f, 1}, 0, {kCellSize * 0.32f, kCellSize * 0.32f, 0});
    upgrade.gameObject().SetActive(false);
    room.CharacterUpgrade = &upgrade;

    GameObject& content = scene.CreateObject("ContentPoint", &root);
    content.transform().localPosition = {0, -kCellSize * 0.12f, 0};
    room.contentPoint = &content;

    GameObject& below = scene.CreateObject("CharacterRoomHighlight", &root);
    below.transform().localPosition = {0, -kCellSize * 0.42f, 0};
    auto& decoration = below.AddComponent<CharacterRoomHighlight>();
    for (int i = 0; i < 5; ++i)
        decoration.roomColors[static_cast<std::size_t>(i)] = RoomTypeColor(static_cast<RoomType>(i));
    decoration.roomParent = &room;
    decoration.highlightPS.emplace_back(&BuildHighlightParticles(below));
}

void BuildRoomPlacementDust(GameObject& root) {
    // Unscaled: rooms are built while an offer holds the time scale at 0.
    engine::AddParticles(root, kEffects, "RoomPlacementDust");
}

namespace {

// The tower in the main scene: the grid hangs on the castle with its foundation cell at the
// castle's foot and its centre column on the castle's axis; a soft light under the castle is the
// range that grows when the tower widens.
void AddTowerToScene(MainSceneRefs& refs) {
    engine::Scene& scene = refs.scene;
    GameObject& cells = scene.CreateObject("Cells", &refs.gridAnchor);
    cells.transform().localPosition = {-GridManager::centerX * kCellSize, kCellSize * 0.5f, 0};

    GameObject& range = scene.CreateObject("TowerRange", &refs.gridAnchor);
    range.transform().localPosition = {0, 0.2f, 0};
    auto& light = range.AddComponent<GlowSpot>();
    light.size = {layout::kCastleSize * 1.25f, 1.8f};
    light.color = {1, 0.9f, 0.6f, 0.22f};
    light.sortingOrder = -4;

    auto& grid = scene.CreateObject("GridManager").AddComponent<GridManager>();
    grid.cellPrefab = kGridCellTemplate;
    grid.gridParent = &cells;
    grid.rangeObj = &range;

    auto& placer = scene.CreateObject("RoomPlacer").AddComponent<RoomPlacer>();
    placer.placementParticlesPrefab = kRoomPlacementTemplate;
}

// The tower of the scene as the run starts it: a fresh grid and an empty chain ability bar.
class TowerSeams final : public RunTower {
public:
    void GenerateGrid() override {
        engine::Scene& scene = engine::Runtime::Current().scene();
        GridManager* grid = GridManager::Existing();
        if (!grid && scene.FindObjectOfType<GridManager>()) grid = GridManager::Instance();
        if (grid)
            grid->GenerateGrid();
        else
            engine::Log::Warning("No tower grid in the scene: the run has no rooms");
    }
    void ResetChainBar() override {
        if (ChainSkillUIBar* bar = ChainSkillUIBar::Find()) bar->Reset();
    }
};

}  // namespace

void RegisterTowerContent(engine::Catalog& catalog) {
    catalog.RegisterTemplate(kGridCellTemplate, BuildGridCell);
    catalog.RegisterTemplate(kRoomPlacementTemplate, BuildRoomPlacementDust);
    for (int i = 0; i < 6; ++i) {
        const auto type = static_cast<RoomType>(i);
        catalog.RegisterTemplate(std::string(kRoomTemplatePrefix) + std::string(ToString(type)),
                                 [type](GameObject& root) { BuildRoom(root, type); });
    }
    AddMainScenePart("Tower", AddTowerToScene);
    static TowerSeams tower;
    if (!GameManager::seams.tower) GameManager::seams.tower = &tower;
}

}  // namespace game
