#pragma once
// GameData: the authored lists of the game scene (heroes, rooms, ...), the hero roster, and the
// façade of the run keys kept in the preferences store.
//
// The run keys are read and written through class-level accessors; every read goes to the store
// (nothing is cached), so two scenes, or a scene and a test, always agree. The sorting counters are
// class-level too and never reset while the process runs.
//
// One GameData per game scene (a scene singleton). Game thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/singleton.h"
#include "vocab/character_data.h"
#include "vocab/hero_unlock_progression.h"
#include "vocab/room_data.h"
#include "vocab/shared_types.h"

namespace game {

// One hero of the roster: who, whether it is locked, unlocked or equipped, and its upgrade level.
struct PlayerCharacterState {
    std::string characterName;
    HeroStatus status = HeroStatus::Locked;
    int level = 1;
};

class GameData : public framework::Singleton<GameData> {
public:
    // Preferences keys of the run state.
    static constexpr std::string_view kCurrentHealthKey = "CurrentHealth";
    static constexpr std::string_view kMaxHealthKey = "MaxHealth";
    static constexpr std::string_view kEnemyHealthBoostKey = "EnemyHealthBoostPerWin";
    static constexpr std::string_view kCurrentUnlockIndexKey = "currentUnlockIndex";

    // The effect a hit carries to an enemy: written by projectiles, read by the enemy it hits.
    struct ProjectileEffects {
        ProjectileEffectEnum myType = ProjectileEffectEnum::Normal;
        float myValue = 0;  // the effect's magnitude (for Lifesteal: the share of the enemy's maxHP)
    };

    // Authored lists, filled by the scene builder from the unit content (game/unit_content.h).
    // Every hero's data; the order is the roster order.
    std::vector<CharacterDataPtr> allCharacters;
    // Every room type's data; the first of a type is the one used.
    std::vector<RoomDataPtr> allRooms;
    // The order and price of hero unlocks.
    HeroUnlockProgression unlockProgression;
    // The hero roster, loaded and saved through the persistent player data (see Load/Save).
    std::vector<PlayerCharacterState> myHeroStates;

    // ---- run keys (class-level; every read goes to the store) ----
    static float CurrentHealth();  // default 0
    static void SetCurrentHealth(float value);
    static float MaxHealth();  // default 0
    static void SetMaxHealth(float value);
    static float EnemyHealthBoostPerWin();  // default 1
    static void SetEnemyHealthBoostPerWin(float value);
    static int currentUnlockIndex();  // default 0
    static void SetCurrentUnlockIndex(int value);

    // ---- sorting counters: each read increments first and returns the new value ----
    // Summoned units take one value each (from 501 on); rooms take three (from 101 on).
    static int SortingLayerCharacters();
    static int SortingLayerRooms();

    // The first entry of allCharacters whose Name equals aName exactly, or null.
    const CharacterData* GetCharacterData(std::string_view aName) const;
    // The upgrade level of the hero's roster state; 1 when the roster holds no state of that name.
    int HeroLevel(std::string_view aName) const;
    // The first entry of allRooms of that type, or null.
    const RoomData* GetRoomData(RoomType aType) const;
    // The CardBackground of that same room; empty when there is none.
    std::string GetCardBackground(RoomType aType) const;

    // The roster's persistence (RunRoster).
    void Load();
    void Save();

    // A first start: when the roster is empty, one state per entry of allCharacters in order, level
    // 1, Equipped for starting heroes and Locked for the rest; then the roster is saved. Returns
    // whether it seeded.
    bool SeedRosterIfEmpty();

private:
    inline static int sortingLayerCharacters_ = 500;
    inline static int sortingLayerRooms_ = 100;
};

}  // namespace game
