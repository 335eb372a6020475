#pragma once
// The steps of the in-run tutorial. Default: the tutorial has not started.
namespace game {

enum class TutorialStepsEnum {
    PlaceRoom = 0,
    PlaceCharacter = 1,
    PlaceBuff = 2,
    PlaceDefeat = 3,
    Place3XCharacter = 4,
    PlaceAbilities = 5,
    ClickArmory = 6,
    ClickToDrawHero = 7,
    ClickToOpenEquip = 8,
    ClickToEquip = 9,
    Done = 10,
    Default = 999,
};

}  // namespace game
