/*
 * Sets up a built room and keeps its link with the hero living in it. The link has two sides, the
 * room's isOccupied and myCharacter and the hero's current room, and TakeHero and Vacate change
 * both together. Each frame VacateIfHeroFell looks for a fallen hero, frees the room and passes it
 * to a waiting hero of the same type, after which the chains are checked again. The rest shows or
 * hides the room's decorations, skipping those that are not there.
 */
#include "tower/room.h"

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/gradient.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "tower/chain_manager.h"
#include "units/character.h"

namespace game {

namespace {

void SetMarkerVisible(engine::SpriteRenderer* marker, bool visible) {
    if (!marker) return;
    engine::GameObject& o = marker->gameObject();
    // A marker on the room's own object can only switch its renderer.
    if (o.GetComponent<Room>())
        marker->SetEnabled(visible);
    else
        o.SetActive(visible);
}

}  // namespace

// ---- CharacterRoomHighlight ----

engine::GameObject* CharacterRoomHighlight::particleChild() const {
    const auto& children = gameObject().children();
    return children.empty() ? nullptr : children.front();
}

void CharacterRoomHighlight::ChangeColors() {
    if (engine::GameObject* child = particleChild()) child->SetActive(true);
    const Room* room = roomParent.Get();
    if (!room) return;
    const int type = static_cast<int>(room->roomType);
    // The bounds test keeps a room type without an entry in roomColors from reading past the
    // array; such a room still shows its particles, in the colours they already have.
    if (type >= 0 && type < static_cast<int>(roomColors.size())) SwitchColor(roomColors[type]);
}

void CharacterRoomHighlight::SwitchColor(engine::Color color) {
    const engine::Gradient gradient({{color, 0}, {color, 1}}, {{0, 0}, {0.5f, 0.1f}, {0, 1}});
    for (const auto& handle : highlightPS) {
        engine::ParticleSystem* ps = handle.Get();
        if (!ps) continue;
        ps->colorOverLifetimeEnabled = true;
        ps->colorOverLifetime = gradient;
    }
}

void CharacterRoomHighlight::Hide() {
    if (engine::GameObject* child = particleChild()) child->SetActive(false);
}

bool CharacterRoomHighlight::shown() const {
    const engine::GameObject* child = particleChild();
    return child && child->activeSelf();
}

// ---- Room ----

void Room::Init(const RoomData& data) {
    roomType = data.roomType;
    if (engine::SpriteRenderer* picture = image.Get())
        picture->SetSprite(data.roomSprite);
    else
        engine::Log::Warning("Room \"{}\" has no picture to show", gameObject().name);
    gameObject().SetActive(true);

    // The order is fetched before the picture is looked up, so a room without one still uses up
    // its place in the numbering. The two markers below work the same way.
    const int pictureOrder = GameData::SortingLayerRooms();
    if (engine::SpriteRenderer* picture = image.Get()) picture->sortingOrder = pictureOrder;

    if (GameManager* gm = GameManager::Instance()) gm->CreatedRooms.emplace_back(this);

    const int highlightOrder = GameData::SortingLayerRooms();
    if (engine::SpriteRenderer* marker = CharacterHighlight.Get()) marker->sortingOrder = highlightOrder;
    const int upgradeOrder = GameData::SortingLayerRooms();
    if (engine::SpriteRenderer* marker = CharacterUpgrade.Get()) marker->sortingOrder = upgradeOrder;

    roomData = data;
    CharRoomHighlight = gameObject().GetComponentInChildren<CharacterRoomHighlight>(true);
    // An authored roomParent is kept; an empty one is filled in, because ChangeColors reads the
    // room type through it.
    if (CharacterRoomHighlight* h = CharRoomHighlight.Get(); h && !h->roomParent) h->roomParent = this;
}

void Room::SetArt(std::string_view newSprite) {
    if (engine::SpriteRenderer* picture = image.Get()) picture->SetSprite(newSprite);
}

void Room::ShowCharacterHighlight() {
    if (CharacterRoomHighlight* h = CharRoomHighlight.Get()) h->ChangeColors();
}

void Room::SetCharacterHighlightVisible(bool visible) {
    SetMarkerVisible(CharacterHighlight.Get(), visible);
}
void Room::SetCharacterUpgradeVisible(bool visible) {
    SetMarkerVisible(CharacterUpgrade.Get(), visible);
}

bool Room::characterHighlightVisible() const {
    const engine::SpriteRenderer* marker = CharacterHighlight.Get();
    // Covers both ways SetMarkerVisible hides a marker: a disabled renderer and an inactive
    // object.
    return marker && marker->isActiveAndEnabled();
}

void Room::SetRoofShown(bool shown) {
    if (engine::GameObject* r = roof.Get()) r->SetActive(shown);
}

bool Room::roofShown() const {
    const engine::GameObject* r = roof.Get();
    return r && r->activeSelf();
}

void Room::TakeDamage(float amount) {
    if (GameManager* gm = GameManager::Existing()) gm->TakeDamage(amount);
}

bool Room::TakeHero(Character& hero) {
    // Only the flag is tested, so a room whose hero has fallen still refuses until
    // VacateIfHeroFell or Vacate has run. A room the hero held before is not freed here.
    if (isOccupied) return false;
    isOccupied = true;
    myCharacter = engine::Handle<Character>(&hero);
    hero.SetCurrentRoom(this);
    return true;
}

void Room::Vacate() {
    // The hero is fetched before the handle is reset, since its own side of the link must still be
    // cleared.
    Character* hero = myCharacter.Get();
    isOccupied = false;
    myCharacter.Reset();
    // A hero that already names another room keeps that link.
    if (hero && hero->currentRoom() == this) hero->SetCurrentRoom(nullptr);
}

Character* Room::WaitingHeroOf(RoomType home) {
    const GameManager* gm = GameManager::Existing();
    if (!gm) return nullptr;
    for (const engine::Handle<CharacterBase>& handle : gm->CreatedCharacters) {
        // The cast gives null for a handle whose unit is gone and for units that are not a
        // Character, so both are passed over. Among several matches, the earliest in
        // CreatedCharacters wins.
        auto* hero = dynamic_cast<Character*>(handle.Get());
        if (hero && !hero->IsDead && !hero->currentRoom() && hero->stats().myData &&
            hero->stats().myData->myRoom == home)
            return hero;
    }
    return nullptr;
}

bool Room::TakeWaitingHero() {
    // An occupied room counts as having nobody waiting, so TakeHero below cannot refuse.
    Character* hero = isOccupied ? nullptr : WaitingHeroOf(roomType);
    if (!hero) return false;
    TakeHero(*hero);
    // Runs after TakeHero, because the chain search reads the occupancy that call has just set.
    if (ChainManager* chains = ChainManager::Existing()) chains->CheckChain(*hero);
    return true;
}

void Room::VacateIfHeroFell() {
    if (!isOccupied) return;
    const Character* hero = myCharacter.Get();
    // An occupied room whose hero no longer exists is treated like one whose hero died.
    if (hero && !hero->IsDead) return;
    // Must come first: TakeWaitingHero does nothing while the room is still marked occupied.
    Vacate();
    TakeWaitingHero();
}

void Room::OnEnable() {
    if (!anim) anim = gameObject().GetComponentInChildren<engine::Animator>(true);
}

}  // namespace game
