#pragma once
// ChainCreated: the announcement of a new chain (popup ChainCreated = 15). A banner in the home room
// type's colour with its room picture, turning rays and a shine behind it, and the words "Chain
// created with <type> characters". It does not freeze the game; it pops in, stays `timer` seconds
// of real time and closes itself.
//
// A chain usually forms while a card offer is up (the hero was just placed from it), and opening a
// popup closes the one shown, so ShowWhenFree waits until no popup is shown before it opens this
// one. Game thread only.
#include <array>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "ui/ui_element_base.h"
#include "vocab/shared_types.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class CanvasController;
struct CharacterData;

class ChainCreated : public UI_Popup {
public:
    float timer = 1.8f;  // seconds shown, real time
    engine::Handle<engine::ui::Image> bannerImage;
    engine::Handle<engine::ui::Image> shineImage;
    engine::Handle<engine::ui::Image> raysImage;
    engine::Handle<engine::ui::Text> text;
    // Indexed by ChainManager::RoomTypeIndex.
    std::array<std::string, 6> bannerSprites{};
    std::array<engine::Color, 6> newColor{};

    // Banner, colours and words for the hero's home room type; aCount is not shown.
    void Init(const CharacterData& aData, int aCount);
    void Init(RoomType home);

    // Opens the announcement for `home` as soon as no popup is shown (at once when none is).
    static void ShowWhenFree(RoomType home);

protected:
    void OnShow() override;
    void OnHide() override;

private:
    engine::Routine CloseAfterTimer();
};

ChainCreated& AddChainCreatedPopup(CanvasController& screens);

}  // namespace game
