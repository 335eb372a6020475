#pragma once
// Room: one room built on the tower grid (made by RoomPlacer::TryPlaceRoom from the room type's
// template, as a child of its cell). Enemies can attack it (IEnemyTarget), but the damage goes to
// GameManager::TakeDamage, which ignores it: rooms are never destroyed. isOccupied and myCharacter
// link the room to the hero living in it; the chain detector reads them. A hero that falls leaves
// its room free, so another hero of its type can move in: one waiting without a room, or a later
// one (a card, a revive, a re-rolled team).
//
// CharacterRoomHighlight: the decoration below a room that lights up in the room type's colour
// when a dragged hero card belongs to the room. Its first child holds the particles and is hidden
// until used.
//
// Markers (CharacterHighlight, CharacterUpgrade) are sprite renderers on their own child objects;
// showing and hiding a marker activates and deactivates that object.
//
// Owned by the scene; game thread only.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "vocab/room_data.h"
#include "vocab/unit.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Character;
class Room;

class CharacterRoomHighlight : public engine::Component {
public:
    // Indexed by RoomType value, Magic to Bunker; Generic keeps the particles' own colours.
    std::array<engine::Color, 5> roomColors{};
    engine::Handle<Room> roomParent;
    std::vector<engine::Handle<engine::ParticleSystem>> highlightPS;

    // Shows the particle child; rooms of the five coloured types switch to their colour.
    void ChangeColors();
    // Every particle system still alive: colour over lifetime on, `color` at both ends, alpha 0 at
    // time 0, 0.5 at 0.1 and 0 at 1.
    void SwitchColor(engine::Color color);
    // Hides the particle child again (the placement previews are cleared).
    void Hide();
    bool shown() const;

private:
    engine::GameObject* particleChild() const;
};

class Room : public RoomBase {
public:
    RoomType roomType = RoomType::Magic;
    // The cell coordinates the room stands on (whole numbers).
    engine::Vec2 gridPosition;
    engine::Handle<engine::SpriteRenderer> image;
    engine::Handle<engine::GameObject> contentPoint;
    bool isOccupied = false;
    engine::Handle<Character> myCharacter;
    engine::Handle<engine::SpriteRenderer> CharacterHighlight;
    engine::Handle<engine::SpriteRenderer> CharacterUpgrade;
    RoomData roomData;  // a copy: the room outlives nothing it was built from
    engine::Handle<engine::Animator> anim;
    engine::Handle<CharacterRoomHighlight> CharRoomHighlight;
    // The roof over the room, worn while no room stands on top of it. Optional.
    engine::Handle<engine::GameObject> roof;

    // Sets up a freshly built room: type, picture, active; then the picture, the highlight marker
    // and the upgrade marker take the next three room drawing orders (GameData::SortingLayerRooms)
    // and the room adds itself to GameManager::CreatedRooms between the first and the other two.
    void Init(const RoomData& data);
    // Replaces the room's picture.
    void SetArt(std::string_view newSprite);
    // Lights the room's CharacterRoomHighlight in the room type's colour.
    void ShowCharacterHighlight();

    // Marker visibility (see the header comment). Missing markers are skipped.
    void SetCharacterHighlightVisible(bool visible);
    void SetCharacterUpgradeVisible(bool visible);
    bool characterHighlightVisible() const;
    void SetRoofShown(bool shown);
    bool roofShown() const;

    // Links the hero and the room both ways (isOccupied, myCharacter, the hero's currentRoom).
    // False, changing nothing, when the room already has a living hero.
    bool TakeHero(Character& hero);
    // Frees the room: no hero, and the hero's currentRoom cleared when it names this room.
    void Vacate();
    // A free room takes the first living hero in play of its type that has no room, and the
    // chains are looked for through it. False when the room is taken or nobody waits.
    bool TakeWaitingHero();
    // That hero, or null.
    static Character* WaitingHeroOf(RoomType home);
    // A hero that fell leaves its room free for the next one (a waiting hero moves in at once):
    // checked each frame, and by whoever looks for a free room within the frame of a fall.
    void VacateIfHeroFell();
    void Update() override { VacateIfHeroFell(); }

    // ---- IEnemyTarget ----
    bool isDead() const override { return dead_; }
    // Forwarded to GameManager::TakeDamage: the tower's health does not decide a run.
    void TakeDamage(float amount) override;

    void OnEnable() override;

private:
    bool dead_ = false;  // never set by the game
};

}  // namespace game
