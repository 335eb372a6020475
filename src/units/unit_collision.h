#pragma once
// Contact categories of the colliders of units and shots. Units (enemies, heroes, summons) make no
// contacts with one another, and a shot makes none with its own side: nothing listens to those
// overlaps (units keep apart by their own separation rules, a shot flies through its own side), and
// in a dense crowd Box2D would spend most of its step making and updating them. Overlap queries
// still see every collider.
#include <cstdint>

#include "engine/physics/collider_2d.h"

namespace game::unit_collision {

constexpr std::uint16_t kEnemy = 0x0002;
constexpr std::uint16_t kAlly = 0x0004;  // heroes and summons
constexpr std::uint16_t kMeetsNoUnit = 0xffff & ~(kEnemy | kAlly);
constexpr std::uint16_t kMeetsAllButEnemies = 0xffff & ~kEnemy;  // enemy shots
constexpr std::uint16_t kMeetsAllButAllies = 0xffff & ~kAlly;    // hero shots

constexpr engine::Collider2D::Filter kEnemyFilter{kEnemy, kMeetsNoUnit};
constexpr engine::Collider2D::Filter kAllyFilter{kAlly, kMeetsNoUnit};

}  // namespace game::unit_collision
