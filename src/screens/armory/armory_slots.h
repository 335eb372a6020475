#pragma once
// Where the armory puts its small portraits: six slots of two positions (twelve in all), the first
// three open and the last three locked. Each slot wears a gem showing the room type of a hero in
// it.
//
// Placement, for the equipped heroes in roster order:
//   1. each hero takes the first slot holding fewer than two portraits; with none left it gets no
//      position (the screen lists it with the heroes on the bench instead, so it never vanishes);
//   2. the locked slots (3, 4, 5) receive one locked portrait each, and then one more each,
//      however full they are;
//   3. while fewer than six heroes are equipped, one empty portrait per missing hero goes into the
//      first slot holding fewer than two.
// A slot's gem shows the room of the last hero placed in it, or the empty gem.
#include <array>
#include <vector>

namespace game {

enum class ArmoryPortraitKind { Hero, Empty, Locked };

struct ArmorySlotPortrait {
    ArmoryPortraitKind kind = ArmoryPortraitKind::Empty;
    int hero = -1;  // Hero: the index in the equipped list
};

struct ArmorySlotLayout {
    static constexpr int kSlots = 6;
    static constexpr int kOpenSlots = 3;
    static constexpr int kPositionsPerSlot = 2;
    static constexpr int kPositions = kSlots * kPositionsPerSlot;

    std::array<std::vector<ArmorySlotPortrait>, kSlots> slots;
    // Per slot, the equipped index whose room the gem shows; -1 for the empty gem.
    std::array<int, kSlots> gemHero{-1, -1, -1, -1, -1, -1};
    // Equipped indices that found no position, in roster order.
    std::vector<int> unplaced;
};

ArmorySlotLayout LayOutArmorySlots(int equippedCount);

}  // namespace game
