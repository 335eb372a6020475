/*
 * Serves the run's stored numbers, the lookups in the authored lists and the hero roster. The
 * static accessors go straight to the preferences store, while the lookups scan the member lists
 * from the front and take the first match. Loading and saving the roster is handed to the roster
 * interface in GameManager::seams, which receives this whole object.
 */
#include "run/game_data.h"

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "run/game_manager.h"

namespace game {

namespace {
engine::Preferences& Store() {
    return engine::Runtime::Current().preferences();
}
}  // namespace

float GameData::CurrentHealth() {
    return Store().GetFloat(kCurrentHealthKey, 0);
}
void GameData::SetCurrentHealth(float value) {
    Store().SetFloat(kCurrentHealthKey, value);
}
float GameData::MaxHealth() {
    return Store().GetFloat(kMaxHealthKey, 0);
}
void GameData::SetMaxHealth(float value) {
    Store().SetFloat(kMaxHealthKey, value);
}
float GameData::EnemyHealthBoostPerWin() {
    return Store().GetFloat(kEnemyHealthBoostKey, 1);
}
void GameData::SetEnemyHealthBoostPerWin(float value) {
    Store().SetFloat(kEnemyHealthBoostKey, value);
}
int GameData::currentUnlockIndex() {
    return Store().GetInt(kCurrentUnlockIndexKey, 0);
}
void GameData::SetCurrentUnlockIndex(int value) {
    Store().SetInt(kCurrentUnlockIndexKey, value);
}

int GameData::SortingLayerCharacters() {
    // Keep the result when it is needed twice: a second call gives the next number, 501 and then
    // 502.
    return ++sortingLayerCharacters_;
}
int GameData::SortingLayerRooms() {
    return ++sortingLayerRooms_;
}

// The result does not own the data; it points at what the list entry holds. Null entries are
// skipped.
const CharacterData* GameData::GetCharacterData(std::string_view aName) const {
    for (const CharacterDataPtr& data : allCharacters)
        if (data && data->Name == aName) return data.get();
    return nullptr;
}

int GameData::HeroLevel(std::string_view aName) const {
    for (const PlayerCharacterState& s : myHeroStates)
        if (s.characterName == aName) return s.level;
    return 1;
}

const RoomData* GameData::GetRoomData(RoomType aType) const {
    for (const RoomDataPtr& data : allRooms)
        if (data && data->roomType == aType) return data.get();
    return nullptr;
}

std::string GameData::GetCardBackground(RoomType aType) const {
    const RoomData* room = GetRoomData(aType);
    return room ? room->CardBackground : std::string();
}

void GameData::Load() {
    GameManager::seams.Roster().LoadRoster(*this);
}

void GameData::Save() {
    GameManager::seams.Roster().SaveRoster(*this);
}

// Call Load first, as GameManager::Start does: a roster not yet loaded is empty too, and would be
// seeded and saved as if this were a first start.
bool GameData::SeedRosterIfEmpty() {
    if (!myHeroStates.empty()) return false;
    for (const CharacterDataPtr& data : allCharacters) {
        if (!data) continue;
        PlayerCharacterState state;
        state.characterName = data->Name;
        state.level = 1;
        state.status = data->StartingHero ? HeroStatus::Equipped : HeroStatus::Locked;
        myHeroStates.push_back(std::move(state));
    }
    // Reached with an empty roster only when allCharacters has no usable entry. Nothing is saved
    // then, so a later start with data can still seed.
    if (myHeroStates.empty()) {
        engine::Log::Warning("No hero data: the hero roster stays empty");
        return false;
    }
    Save();
    return true;
}

}  // namespace game
