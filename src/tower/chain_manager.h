#pragma once
// ChainManager: finds chains of heroes on the tower and runs the abilities they unlock (a scene
// singleton).
//
// A chain is a set of rooms joined side by side whose heroes share a home room type
// (CharacterData::myRoom; the rooms' own types do not count). CheckChain floods out from a room
// through its four neighbours, in `directions` order. A chain of two only writes its log line. In
// a chain of three or more every side-by-side pair not linked before gets a bolt (ChainPrefab of
// the type, a LightningConnector) and a shield marker over each of its two heroes (ShieldPrefab),
// and the type's ability is registered once (a ChainSkillUI button in the skill bar). When the
// chain holds three heroes or more, its middle hero (in detection order) shows "CHAIN CREATED!",
// "ChainCreated" sounds and every hero of it is marked PartOfChain; onChainCreated is raised when
// fewer than three of them were chained before (a new chain, not one that grew). Detecting the
// same chain again adds no bolt, shield or ability.
//
// Each frame every registered ability counts down in scaled time; at 0 it plays
// "ActivateSpecialAbility", fires (ChainAbility::Activate) and starts again from its cooldown. A
// new ability first fires 0.5 s after it was registered.
//
// Chains last the run: nothing removes them but RemoveChain, which no step of the run calls. Game
// thread only.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "framework/singleton.h"
#include "tower/grid_cell.h"
#include "vocab/shared_types.h"

namespace game {

class ChainAbility;
class ChainSkillUI;
class Character;
class LightningConnector;
struct CharacterData;

class ChainManager : public framework::Singleton<ChainManager> {
public:
    static constexpr float kFirstFiringSeconds = 0.5f;

    struct ActiveChain {
        std::shared_ptr<const ChainAbility> ability;
        float cooldownTimer = kFirstFiringSeconds;
        engine::Handle<ChainSkillUI> uiDisplay;
    };

    // Raised for a chain of three or more heroes: a hero of the chain and how many there are.
    // The screens show the ChainCreated announcement from it. Empty: skipped.
    inline static std::function<void(const CharacterData& hero, int count)> onChainCreated;

    // ---- authored ----
    // Catalog templates per room-type index (RoomTypeIndex): the bolt, and the shield marker.
    std::array<std::string, 6> ChainPrefab{};
    std::array<std::string, 6> ShieldPrefab{};
    // The ability assets; at most one per room type counts (the first).
    std::vector<std::shared_ptr<const ChainAbility>> abilities;
    // Neighbour offsets, in the order the flood and the linking walk them.
    static constexpr std::array<GridPos, 4> directions{{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};

    // ---- state ----
    std::vector<engine::Handle<LightningConnector>> CreatedChains;
    std::map<RoomType, ActiveChain> activeChains;

    // The chain through the room the hero lives in. A hero without a room or data: nothing.
    void CheckChain(const Character& aChar);
    // The flood search from startPos for heroes whose home room is myRoomType; the start cell is
    // taken as it is. Two or more positions go to OnChainDetected. Returns the positions found,
    // breadth-first from the start.
    std::vector<GridPos> CheckChain(GridPos startPos, RoomType myRoomType);
    void OnChainDetected(const std::vector<GridPos>& chain);

    // The type's ability asset, or null.
    std::shared_ptr<const ChainAbility> GetAbilityFor(RoomType type) const;
    // Once per room type: the button, and the timer at kFirstFiringSeconds. A null ability: nothing.
    void RegisterChain(RoomType roomType, std::shared_ptr<const ChainAbility> ability);
    // Locks the type's button and forgets its ability.
    void RemoveChain(RoomType roomType);
    // Whether some bolt already joins the two heroes (either way round).
    bool CheckChainExists(const engine::GameObject* t1, const engine::GameObject* t2) const;

    void Update() override;

    // Magic 1, Arena 2, TechCore 3, Blood 4, Bunker 5, anything else 0: the index of the per-type
    // template arrays here and of the announcement's banners.
    static int RoomTypeIndex(RoomType type);

private:
    void Link(Character& h1, Character& h2, int typeIndex);
};

}  // namespace game
