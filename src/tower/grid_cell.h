#pragma once
// GridCell: one cell of the tower grid, made by GridManager::GenerateGrid from the cell template.
// It knows its grid coordinates, whether a room stands on it (and which), and shows the
// "valid build target" highlight. Its box collider takes the pointer clicks that build the card
// being placed (GameManager::CurrentPlacingCard); the collider is switched off once a room stands
// on the cell.
//
// The highlight is backgroundImage: a sprite renderer on its own child object; showing and hiding
// the highlight activates and deactivates that object, so its decorations follow it.
//
// Cells only go from free to occupied, never back. Owned by the scene (children of the grid's
// parent); game thread only.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "vocab/room_data.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class BoxCollider2D;
}  // namespace engine

namespace game {

class Room;

// Grid coordinates: x = column, y = row, both from 0; row 0 is the top row.
struct GridPos {
    int x = 0;
    int y = 0;
    bool operator==(const GridPos&) const = default;
};

class GridCell : public engine::Component {
public:
    // Seconds of the appear animation played by Init and by an animated highlight.
    static constexpr float kAppearDuration = 0.3f;

    // The room data carried by the card object being placed. The card code fills it in; empty, or
    // a card that carries no room, makes a click build nothing (the card is still destroyed).
    inline static std::function<const RoomData*(engine::GameObject& card)> roomDataOfCard;

    GridPos position;
    bool isOccupied = false;
    engine::Handle<Room> roomInCell;
    // The highlight; shown only while the cell is highlighted as a valid build target.
    engine::Handle<engine::SpriteRenderer> backgroundImage;

    // Stores pos, plays the appear animation over 0.3 s and hides the highlight.
    void Init(GridPos pos);
    // Scale 0, the highlight's alpha forced to 1 (colour kept), then the scale tweened to 1 over
    // `duration` (ease-out-back) in unscaled time, so it plays while an offer holds time still.
    void AnimateIn(float duration);
    // Shows the highlight when isValid is set, hides it otherwise; `animate` replays AnimateIn(0.3).
    void Highlight(bool isValid, bool animate);
    // Hides the highlight, and the markers of the room standing on the cell.
    void ClearHighlight();
    bool highlighted() const;

    // The cell's click: with a card being placed, builds the card's room here (RoomPlacer) and
    // destroys the card, built or not. Without one, nothing happens.
    void OnPointerClick();

    // The cell's click collider, or null when the template has none.
    engine::BoxCollider2D* clickCollider() const;
};

}  // namespace game
