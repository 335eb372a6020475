/*
 * Works out which portrait goes where from the number of equipped heroes alone, without touching
 * the roster or the scene. Heroes, locked portraits and empty ones are placed in that order, and
 * the order matters: once slots 3 to 5 hold their locked pairs, the search for a roomy slot can
 * only land in the open ones.
 */
#include "screens/armory/armory_slots.h"

namespace game {

namespace {

// The first slot holding fewer than two portraits, or -1.
int FirstRoomySlot(const ArmorySlotLayout& layout) {
    for (int i = 0; i < ArmorySlotLayout::kSlots; ++i)
        if (layout.slots[static_cast<std::size_t>(i)].size() < ArmorySlotLayout::kPositionsPerSlot) return i;
    return -1;
}

}  // namespace

ArmorySlotLayout LayOutArmorySlots(int equippedCount) {
    ArmorySlotLayout layout;
    for (int hero = 0; hero < equippedCount; ++hero) {
        const int slot = FirstRoomySlot(layout);
        if (slot < 0) {
            layout.unplaced.push_back(hero);
            continue;
        }
        layout.slots[static_cast<std::size_t>(slot)].push_back({ArmoryPortraitKind::Hero, hero});
        layout.gemHero[static_cast<std::size_t>(slot)] = hero;
    }
    for (int round = 0; round < 2; ++round)
        for (int slot = ArmorySlotLayout::kOpenSlots; slot < ArmorySlotLayout::kSlots; ++slot)
            layout.slots[static_cast<std::size_t>(slot)].push_back({ArmoryPortraitKind::Locked, -1});
    // With 4 heroes, slots 0 and 1 are full, so missing takes the values 4 and 5 and both empties
    // go to slot 2.
    for (int missing = equippedCount;
         missing < ArmorySlotLayout::kOpenSlots * ArmorySlotLayout::kPositionsPerSlot; ++missing) {
        const int slot = FirstRoomySlot(layout);
        if (slot < 0) break;
        layout.slots[static_cast<std::size_t>(slot)].push_back({ArmoryPortraitKind::Empty, -1});
    }
    return layout;
}

}  // namespace game
