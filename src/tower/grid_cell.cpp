/*
 * Runs one grid cell's look and its click. Init places the cell in its hidden-highlight state and
 * starts the appear animation, which Highlight can replay. A click takes the card from
 * GameManager, asks roomDataOfCard for its room, passes that to RoomPlacer, and then uses up the
 * card.
 */
#include "tower/grid_cell.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "run/game_manager.h"
#include "tower/room.h"
#include "tower/room_placer.h"

namespace game {

namespace {

void SetHighlightShown(engine::SpriteRenderer* highlight, bool shown) {
    if (!highlight) return;
    engine::GameObject& o = highlight->gameObject();
    // The highlight normally has its own child object; on the cell itself only the renderer goes.
    if (o.GetComponent<GridCell>()) {
        // Deactivating the cell's own object would take its click handling away along with the
        // highlight.
        highlight->SetEnabled(shown);
        return;
    }
    o.SetActive(shown);
}

}  // namespace

void GridCell::Init(GridPos pos) {
    position = pos;
    AnimateIn(kAppearDuration);
    SetHighlightShown(backgroundImage.Get(), false);
}

void GridCell::AnimateIn(float duration) {
    engine::GameObject& self = gameObject();
    self.transform().localScale = {0, 0, 1};
    if (engine::SpriteRenderer* bg = backgroundImage.Get()) bg->SetColor(bg->color().WithAlpha(1));
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    // An earlier scale tween would otherwise keep writing the same scale as the new one.
    tweens.KillTweensOf(&self);
    tweens.Scale(self, engine::Vec3{1, 1, 1}, duration).SetEase(engine::Ease::OutBack).SetUpdate(true);
}

void GridCell::Highlight(bool isValid, bool animate) {
    SetHighlightShown(backgroundImage.Get(), isValid);
    if (animate) AnimateIn(kAppearDuration);
}

void GridCell::ClearHighlight() {
    SetHighlightShown(backgroundImage.Get(), false);
    if (Room* room = roomInCell.Get()) {
        room->SetCharacterHighlightVisible(false);
        room->SetCharacterUpgradeVisible(false);
        if (CharacterRoomHighlight* h = room->CharRoomHighlight.Get()) h->Hide();
    }
}

bool GridCell::highlighted() const {
    const engine::SpriteRenderer* bg = backgroundImage.Get();
    if (!bg) return false;
    // Covers both ways of hiding: a deactivated child object and a disabled renderer each read as
    // not highlighted.
    return bg->isActiveAndEnabled();
}

void GridCell::OnPointerClick() {
    GameManager* gm = GameManager::Existing();
    if (!gm) return;
    engine::GameObject* card = gm->CurrentPlacingCard.Get();
    if (!card) return;
    // The function is tested first because calling an empty std::function throws; an unset one is
    // treated like a card without a room.
    const RoomData* data = roomDataOfCard ? roomDataOfCard(*card) : nullptr;
    if (!data) {
        engine::Log::Warning("The card \"{}\" being placed carries no room; nothing is built", card->name);
    } else if (RoomPlacer* placer = RoomPlacer::Instance()) {
        placer->TryPlaceRoom(*data, position);
    }
    // The card goes whether or not the room could be built.
    card->scene().Destroy(*card);
    // Clearing the handle ends placing mode, so a following click finds no card and returns early.
    gm->CurrentPlacingCard.Reset();
}

engine::BoxCollider2D* GridCell::clickCollider() const {
    return GetComponent<engine::BoxCollider2D>();
}

}  // namespace game
