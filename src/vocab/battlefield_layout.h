#pragma once
// Where the battlefield stands in the world. Every place in the main scene is derived from these
// numbers, so the units, the camera and the art agree. World units, y up, z 0 for everything in play.
//
// The rules fix four numbers: arcs land at height 23 (the ground line), support heroes are kept
// between heights 27 and 37, the radial spawn ring is 6 units around a point 2 above the tower
// target, and the camera frames its subject 1.5 units above it. The rest follows:
//
//      y 37.5 ------------------------------------------------------ top of the default view
//      y 34   horizon: sky above, the far hills of the level
//      y 27-37  support heroes (healers, summoners) keep to this band
//      y 26   centre of the spawn ring (tower target + 2); ring 6 wide, 6 / 1.3 tall
//      y 24   tower target, the castle's foot; heroes spawn 0..4 above it
//      y 23   ground line: the path in front of the castle, where arcs land
//      y 21.4 lowest point of the ring: enemies come from below as well as from the sides
//      y 17.5 ------------------------------------------------------ bottom of the default view
#include <array>

#include "engine/core/math.h"

namespace game::layout {

// Height at which an arcing shot lands.
inline constexpr float kGroundY = 23;
// The point enemies march on when no hero is in play, and the centre reference of the spawn ring.
inline constexpr engine::Vec3 kTowerTarget{0, 24, 0};
// Radius of the radial spawn ring (WaveManager::spawnRadius).
inline constexpr float kSpawnRadius = 6;
// The ring is centred this far above the tower target (fixed by the spawn rule).
inline constexpr float kRingLift = 2;
// Band of heights support heroes keep to.
inline constexpr float kSupportMinY = 27;
inline constexpr float kSupportMaxY = 37;

// EnemyManager anchors. The left one's height is the reference for spawning heroes: they appear
// within 2 units of 2 above it, so on the grass in front of the castle.
inline constexpr engine::Vec3 kLeftSpawnPoint{-9, 24, 0};
inline constexpr engine::Vec3 kRightSpawnPoint{9, 24, 0};

// Side anchors of boss groups. A side spawn is shifted by up to +4.99 along x and +2.495 along y,
// always towards +x, so the left anchors stand further out than the right ones: both sides then
// spawn 6 to 11 units from the centre, just outside the default view.
inline constexpr std::array<engine::Vec3, 2> kLeftSideAnchors{{{-11, 24, 0}, {-11, 25.5f, 0}}};
inline constexpr std::array<engine::Vec3, 2> kRightSideAnchors{{{6, 24, 0}, {6, 25.5f, 0}}};
// Exact anchors of "mixed" boss groups: left, right and below the castle.
inline constexpr std::array<engine::Vec3, 3> kMixedAnchors{{{-7.5f, 25, 0}, {7.5f, 25, 0}, {0, 19, 0}}};

// The main camera: framing offset above the ring centre, and half the visible height. At the
// portrait aspect (9:16) size 10 shows x -5.6..5.6 and y 17.5..37.5.
inline constexpr float kCameraFramingOffset = 1.5f;
inline constexpr engine::Vec3 kCameraPosition{0, kTowerTarget.y + kRingLift + kCameraFramingOffset, -10};
inline constexpr float kCameraSize = 10;

// The castle art: centred on x = 0, its foot on the tower target.
inline constexpr float kCastleSize = 7;
inline constexpr engine::Vec3 kCastlePosition{0, kTowerTarget.y + kCastleSize * 0.5f - 0.4f, 0};
// Where the tower grid hangs (the foundation cell's row sits on the castle's foot).
inline constexpr engine::Vec3 kGridAnchor{0, kTowerTarget.y, 0};

// Horizon of the level art, and how far the art reaches beyond the default view so that panning
// and zooming out never show its edge.
inline constexpr float kHorizonY = 34;
inline constexpr float kArtHalfWidth = 30;
inline constexpr float kArtBottomY = 0;
inline constexpr float kArtTopY = 60;

}  // namespace game::layout
