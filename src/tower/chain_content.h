#pragma once
// The chains' authored content: which room type unlocks which ability, the bolt and shield of
// each room type, the four abilities' actors (chariot, plane and its bomb, poison cloud, falling
// meteorite), the skill button, the ground meteorites burst on, and the scene part that puts the
// ChainManager at the tower's foot.
//
//   Magic     "Fireball Rain"   meteorites rain on the battlefield in front of the tower
//   Arena     "Chariot Charge"  two chariots charge out along the ground, left and right
//   Blood     "Poison Row"      poison clouds spread out from the tower on both sides
//   Bunker    "Air Raid"        a plane crosses the sky dropping four bombs
//   TechCore  none: its chains link and shield their heroes and are announced, and unlock nothing
#include <memory>
#include <vector>

#include "vocab/shared_types.h"

namespace engine {
class Catalog;
class GameObject;
}  // namespace engine

namespace game {

class ChainAbility;

inline constexpr const char* kChariotTemplate = "Chains/Chariot";
inline constexpr const char* kPlaneTemplate = "Chains/Plane";
inline constexpr const char* kPlaneBombTemplate = "Chains/Bomb";
inline constexpr const char* kPoisonTemplate = "Chains/Poison";
inline constexpr const char* kChainMeteorTemplate = "Chains/Meteor";
inline constexpr const char* kChainSkillButtonTemplate = "Chains/SkillButton";
// Per room-type index (ChainManager::RoomTypeIndex): "Chains/Bolt/<i>", "Chains/Shield/<i>".
inline constexpr const char* kChainBoltPrefix = "Chains/Bolt/";
inline constexpr const char* kChainShieldPrefix = "Chains/Shield/";

// The ability assets, one per room type that has one.
std::vector<std::shared_ptr<const ChainAbility>> ChainAbilityAssets();

// The ground meteorites and bombs burst on (tagged "ParticleDestroyGround"), as the scene has it.
void BuildDestroyGround(engine::GameObject& root);

// Registers the templates and adds the ChainManager and the ground to every build of the main
// scene, and the chain bar's reset to the run start (where nothing else has).
void RegisterChainContent(engine::Catalog& catalog);

}  // namespace game
