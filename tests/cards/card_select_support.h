#pragma once
// Driving the three-card offer as a player does: opening it through the screen canvas and the run
// seam, finding the dealt cards and the tower on screen, and dragging with injected pointer events.
#include <functional>
#include <vector>

#include "cards/card.h"
#include "cards/card_select.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime.h"
#include "engine/ui/ui.h"
#include "run/game_manager.h"
#include "ui/canvas_controller.h"

namespace card_select_testing {

// Seconds from Init until the cards are face up and the skip button shows.
inline constexpr double kDealSeconds = 1.5;

inline game::CardSelect* Popup() {
    return game::CanvasController::GetPopup<game::CardSelect>();
}

// Opens the popup and starts the offer as the HUD does; `completions` counts the callback.
inline void OpenOffer(game::CardType cardType, int* completions = nullptr) {
    game::CanvasController::Open(game::CanvasController::Popups::CardSelect);
    game::GameManager::seams.threeCardOffer->StartThreeCardOffer(cardType, [completions] {
        if (completions) ++*completions;
    });
}

inline std::vector<game::Card*> Cards() {
    std::vector<game::Card*> out;
    if (game::CardSelect* popup = Popup())
        for (const auto& card : popup->CardGameObjects)
            if (card) out.push_back(card.Get());
    return out;
}

// The first dealt card of a kind, or null.
inline game::Card* FirstCard(bool room) {
    for (game::Card* card : Cards())
        if (room ? card->IsRoom() : card->IsCharacter()) return card;
    return nullptr;
}

// Canvas space (y up) to pointer pixels (y down).
inline engine::Vec2 ToScreen(engine::Vec2 canvas) {
    return {canvas.x, engine::ui::Canvas::kReferenceSize.y - canvas.y};
}

// The centre of the card's face on screen.
inline engine::Vec2 ScreenOf(const game::Card& card) {
    const auto& children = card.gameObject().children();
    const auto* content =
        children.size() > 1 ? children[1]->GetComponent<engine::ui::RectTransform>() : nullptr;
    const auto* rect = content ? content : card.rectTransform.Get();
    return ToScreen(rect->GetWorldRect().center());
}

inline engine::Vec2 ScreenOfWorld(engine::Vec3 world) {
    return engine::Camera::Main()->WorldToScreen(world);
}

// Presses on `from`, moves in steps to `to` and holds there past the glide; releases when asked.
inline void Drag(engine::Runtime& rt, const std::function<void(int)>& step, engine::Vec2 from,
                 engine::Vec2 to, bool release = true) {
    using engine::PointerAction;
    rt.input().InjectPointer(PointerAction::Down, from);
    step(1);
    for (int i = 1; i <= 6; ++i) {
        rt.input().InjectPointer(PointerAction::Move, from + (to - from) * (static_cast<float>(i) / 6));
        step(1);
    }
    step(20);  // past the 0.2 s glide
    rt.input().InjectPointer(PointerAction::Move, to + engine::Vec2{1, 0});
    step(1);
    rt.input().InjectPointer(PointerAction::Move, to);
    step(1);
    if (!release) return;
    rt.input().InjectPointer(PointerAction::Up, to);
    step(1);
}

}  // namespace card_select_testing

#include "engine/core/log.h"
#include "run/game_data.h"
#include "tower/tower_fixture.h"

namespace card_select_testing {

// The game scene in the menu with a fresh tower grid and plenty of energy, and the offer's
// popup on the screen canvas.
class CardSelectTest : public tower_testing::TowerTest {
protected:
    void SetUp() override {
        TowerTest::SetUp();
        Step(20);  // the cells' appear animation
    }
    // Opens the offer and waits until the cards are face up.
    void Deal(game::CardType cardType) {
        OpenOffer(cardType, &completions);
        StepSeconds(kDealSeconds);
    }
    void DragTo(const game::Card& card, engine::Vec2 screen, bool release = true) {
        Drag(
            rt(), [this](int n) { Step(n); }, ScreenOf(card), screen, release);
    }
    engine::Vec2 ScreenOfCell(int x, int y) {
        return ScreenOfWorld(grid().GetCellAt({x, y})->transform().position());
    }
    game::RoomDataPtr RoomOf(game::RoomType type) {
        for (const auto& room : game::GameData::Existing()->allRooms)
            if (room->roomType == type) return room;
        return nullptr;
    }
    // Builds the room of that type's authored data.
    game::Room* BuildRoom(game::RoomType type, int x, int y) {
        return placer().TryPlaceRoom(*RoomOf(type), {x, y});
    }
    // Equips exactly the named heroes (the rest unlocked).
    void Equip(std::initializer_list<const char*> names) {
        auto& states = game::GameData::Existing()->myHeroStates;
        for (auto& s : states) s.status = game::HeroStatus::Unlocked;
        for (const char* name : names) {
            bool found = false;
            for (auto& s : states)
                if (s.characterName == name) s.status = game::HeroStatus::Equipped, found = true;
            if (!found) states.push_back({name, game::HeroStatus::Equipped, 1});
        }
    }
    bool PopupShown() { return Popup() && Popup()->gameObject().activeSelf(); }

    int completions = 0;
    engine::LogCapture log;
};

}  // namespace card_select_testing
