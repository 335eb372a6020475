/*
 * Keeps the hero roster as JSON text in the preferences store and turns it back into states. There
 * are two ways to read: the strict from_json functions throw on the first bad field, while Load
 * goes through ReadStoredState, which repairs a bad status or level and gives up just the entries
 * it cannot name. When damage was found, Load hands the raw text to KeepDamaged before it returns,
 * because the next Save overwrites the entry. Install gives GameManager an adapter that leads the
 * run to the GameData overloads.
 */
#include "meta/hero_roster_store.h"

#include <string>

#include "engine/core/log.h"
#include "meta/player_data_util.h"
#include "run/game_manager.h"
#include "vocab/asset_fields.h"

namespace game {

namespace {

// Accepts each number from Locked to Equipped, so it holds only while those two are the ends of
// HeroStatus and the enum has no gaps between them.
bool KnownStatus(int n) {
    return n >= static_cast<int>(HeroStatus::Locked) && n <= static_cast<int>(HeroStatus::Equipped);
}

// Reads one stored state, repairing what can be repaired. False when the state has no usable name;
// `problem` says what was wrong (empty when nothing was).
bool ReadStoredState(const nlohmann::json& j, PlayerCharacterState& out, std::string& problem) {
    problem.clear();
    if (!j.is_object()) {
        problem = "not an object";
        return false;
    }
    // The name comes first and in its own try block: without it the entry can't be tied to a hero,
    // so a failure here ends the read instead of being repaired.
    try {
        asset_fields::Read(j, "characterName", out.characterName);
    } catch (const std::exception& e) {
        problem = e.what();
        return false;
    }
    if (out.characterName.empty()) {
        problem = "characterName is missing";
        return false;
    }
    try {
        int status = static_cast<int>(HeroStatus::Locked);
        asset_fields::Read(j, "status", status);
        // Thrown and caught within this block, so an unknown number gets the same repair as a
        // value of the wrong type.
        if (!KnownStatus(status))
            throw asset_fields::AssetFieldError("status: " + std::to_string(status) + " is unknown");
        out.status = static_cast<HeroStatus>(status);
    } catch (const std::exception& e) {
        problem = std::string(e.what()) + " (kept as Locked)";
        out.status = HeroStatus::Locked;
    }
    try {
        asset_fields::Read(j, "level", out.level);
        if (out.level < 1)
            throw asset_fields::AssetFieldError("level: " + std::to_string(out.level) + " is below 1");
    } catch (const std::exception& e) {
        // Appends to what the status check may have left, so one entry can report both faults,
        // parted by "; ". A stored level of 0 gives "level: 0 is below 1 (kept at level 1)".
        problem += (problem.empty() ? "" : "; ") + std::string(e.what()) + " (kept at level 1)";
        out.level = 1;
    }
    return true;
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const PlayerCharacterState& s) {
    // ordered_json keeps insertion order, so the stored text lists the fields in the order they
    // are assigned here.
    j = nlohmann::ordered_json::object();
    j["characterName"] = s.characterName;
    j["status"] = static_cast<int>(s.status);
    j["level"] = s.level;
}

void from_json(const nlohmann::json& j, PlayerCharacterState& s) {
    asset_fields::RequireObject(j, "a hero state");
    asset_fields::Read(j, "characterName", s.characterName);
    int status = static_cast<int>(s.status);
    asset_fields::Read(j, "status", status);
    // Checked before the assignment, so a rejected number leaves s.status as it was, though
    // characterName has already been read by then.
    if (!KnownStatus(status))
        throw asset_fields::AssetFieldError("status: " + std::to_string(status) + " is unknown");
    s.status = static_cast<HeroStatus>(status);
    asset_fields::Read(j, "level", s.level);
}

void to_json(nlohmann::ordered_json& j, const HeroStatesWrapper& w) {
    nlohmann::ordered_json states = nlohmann::ordered_json::array();
    for (const PlayerCharacterState& s : w.heroStates) {
        nlohmann::ordered_json item;
        to_json(item, s);
        states.push_back(std::move(item));
    }
    j = nlohmann::ordered_json::object();
    j["heroStates"] = std::move(states);
}

void from_json(const nlohmann::json& j, HeroStatesWrapper& w) {
    asset_fields::RequireObject(j, "the hero roster");
    asset_fields::ReadList(j, "heroStates", w.heroStates,
                           [](const nlohmann::json& e, PlayerCharacterState& out) { from_json(e, out); });
}

void HeroRosterStore::Save(const std::vector<PlayerCharacterState>& states) {
    engine::Preferences* store = PlayerDataUtil::Store();
    if (!store) return;
    store->SetString(kKey, PlayerDataUtil::ToJson(HeroStatesWrapper{states}));
    store->Flush();
}

std::vector<PlayerCharacterState> HeroRosterStore::Load(const HeroExists& heroExists) {
    std::vector<PlayerCharacterState> states;
    engine::Preferences* store = PlayerDataUtil::Store();
    if (!store || !store->HasKey(kKey)) return states;
    // Not text at all: kept aside and reported like any damaged roster.
    if (PlayerDataUtil::SetAsideIfNotKind(kKey, engine::Preferences::Kind::String)) return states;
    // Kept unparsed until the end, since both KeepDamaged calls below need the text exactly as it
    // was stored.
    const std::string text = store->GetString(kKey, "");

    // With exceptions off, malformed text yields a discarded value, which the first check below
    // turns into a fault.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    const char* fault = nullptr;
    // Points into j, so j must stay alive and unchanged until the loop is done.
    const nlohmann::json* list = nullptr;
    if (j.is_discarded()) {
        fault = "not valid JSON";
    } else if (!j.is_object()) {
        // A missing or null "heroStates" sets neither list nor fault; it ends in the quiet return
        // below, without a backup or an error.
        fault = "not a JSON object";
    } else if (auto it = j.find("heroStates"); it != j.end() && !it->is_null()) {
        if (it->is_array())
            list = &*it;
        else
            fault = "heroStates is not a list";
    }
    if (fault) {
        const std::string backup = PlayerDataUtil::KeepDamaged(kKey, text);
        engine::Log::Error(
            "Damaged hero roster under \"{}\" ({}): starting from an empty roster{}", kKey, fault,
            backup.empty() ? std::string() : "; the stored text is kept under \"" + backup + "\"");
        return states;
    }
    if (!list) return states;  // a roster without a list: nothing to load

    bool damaged = false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        PlayerCharacterState state;
        std::string problem;
        const bool usable = ReadStoredState((*list)[i], state, problem);
        // Not the same as !usable: an entry with level 0 is repaired and stays in the roster, yet
        // still marks the text as damaged.
        if (!problem.empty()) {
            damaged = true;
            engine::Log::Error("Damaged hero state {} under \"{}\": {}{}", i, kKey, problem,
                               usable ? "" : " (dropped)");
        }
        if (!usable) continue;
        // A hero removed from the game since the save: dropped here, gone from the store at the next Save.
        if (heroExists && !heroExists(state.characterName)) continue;
        states.push_back(std::move(state));
    }
    // Done after the loop, so the whole text is backed up once, however many entries were damaged.
    if (damaged) {
        const std::string backup = PlayerDataUtil::KeepDamaged(kKey, text);
        if (!backup.empty()) engine::Log::Error("The damaged hero roster is kept under \"{}\"", backup);
    }
    return states;
}

void HeroRosterStore::Save(const GameData& data) {
    Save(data.myHeroStates);
}

// The lambda's reference to data is used only while the inner Load runs. The assignment replaces
// the old roster in every case, so a missing store or entry leaves myHeroStates empty.
void HeroRosterStore::Load(GameData& data) {
    data.myHeroStates =
        Load([&data](std::string_view name) { return data.GetCharacterData(name) != nullptr; });
}

namespace {

class StoredRoster final : public RunRoster {
public:
    void LoadRoster(GameData& data) override { HeroRosterStore::Load(data); }
    void SaveRoster(const GameData& data) override { HeroRosterStore::Save(data); }
};

}  // namespace

void HeroRosterStore::Install() {
    // Static because the seam keeps a bare pointer to it; a repeated Install sets the same object
    // again.
    static StoredRoster roster;
    GameManager::seams.roster = &roster;
}

}  // namespace game
