/*
 * Gathers the authored units into one UnitContent. LoadUnitContent reads the hero list, then the
 * room list, prefixes each entry with the list's own folder and loads the assets one by one, so a
 * bad entry costs only itself. The unlock order comes last because it is resolved against the
 * finished hero vector. The two lookups scan those vectors from the front, which makes list order
 * decide between rooms of the same type.
 */
#include "game/unit_content.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace game {

namespace {

// The entries of a list resource {"<key>": ["a", "b"]}; an unreadable list logs one error and
// yields none, a non-string entry is skipped with an error.
std::vector<std::string> ReadList(engine::Resources& resources, std::string_view name, const char* key) {
    std::vector<std::string> entries;
    std::optional<nlohmann::json> json = resources.LoadJson(name);
    if (!json) return entries;  // Resources has said why
    // For JSON that is not an object, `it` becomes end(), and the condition below tests
    // is_object() again before it dereferences the iterator.
    auto it = json->is_object() ? json->find(key) : json->end();
    if (!json->is_object() || it == json->end() || !it->is_array()) {
        engine::Log::Error("{} must hold an object with an array \"{}\" of asset names", name, key);
        return entries;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& e = (*it)[i];
        // The type test must come first, since get<std::string>() throws on another JSON type. An
        // empty entry is refused because it would leave only the folder as the resource name.
        if (!e.is_string() || e.get<std::string>().empty()) {
            engine::Log::Error("{}: {}[{}] must be an asset name; skipped", name, key, i);
            continue;
        }
        entries.push_back(e.get<std::string>());
    }
    return entries;
}

// Keeps the slash so an entry can be appended directly: "Characters/AllCharacters" gives
// "Characters/", and a name without a slash gives an empty prefix.
std::string FolderOf(std::string_view listName) {
    const std::size_t slash = listName.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(listName.substr(0, slash + 1));
}

}  // namespace

CharacterDataPtr UnitContent::GetCharacterData(std::string_view name) const {
    auto it = std::find_if(allCharacters.begin(), allCharacters.end(),
                           [name](const CharacterDataPtr& c) { return c->Name == name; });
    return it == allCharacters.end() ? nullptr : *it;
}

RoomDataPtr UnitContent::GetRoomData(RoomType type) const {
    auto it = std::find_if(allRooms.begin(), allRooms.end(),
                           [type](const RoomDataPtr& r) { return r->roomType == type; });
    return it == allRooms.end() ? nullptr : *it;
}

UnitContent LoadUnitContent(engine::Resources& resources) {
    UnitContent content;

    const std::string heroFolder = FolderOf(kCharacterListResource);
    std::set<std::string, std::less<>> names;
    for (const std::string& entry : ReadList(resources, kCharacterListResource, "characters")) {
        CharacterDataPtr hero = resources.LoadAsset<CharacterData>(heroFolder + entry);
        if (!hero) continue;  // reported by Resources with the field at fault
        // insert().second is false when the name is already in the set, so the earliest entry in
        // the list keeps it.
        if (!names.insert(hero->Name).second) {
            engine::Log::Error("{}{}: a hero named \"{}\" already exists; skipped", heroFolder, entry,
                               hero->Name);
            continue;
        }
        content.allCharacters.push_back(std::move(hero));
    }

    const std::string roomFolder = FolderOf(kRoomListResource);
    std::set<RoomType> types;
    for (const std::string& entry : ReadList(resources, kRoomListResource, "rooms")) {
        RoomDataPtr room = resources.LoadAsset<RoomData>(roomFolder + entry);
        if (!room) continue;
        if (!types.insert(room->roomType).second)
            engine::Log::Warning("{}{}: another room of type {} comes first and is the one used", roomFolder,
                                 entry, ToString(room->roomType));
        content.allRooms.push_back(std::move(room));
    }

    if (std::shared_ptr<const HeroUnlockProgression> progression =
            resources.LoadAsset<HeroUnlockProgression>(kHeroUnlockResource)) {
        // The loaded asset is const and shared, so Resolve works on the content's own copy. If
        // loading failed, unlockProgression keeps its default value.
        content.unlockProgression = *progression;
        content.unlockProgression.Resolve(content.allCharacters);
    }
    return content;
}

}  // namespace game
