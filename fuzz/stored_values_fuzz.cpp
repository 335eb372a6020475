// libFuzzer target: the decoders of the player's stored values (coins, talent cards, bottom-bar
// buttons, the hero roster) and of the encoded files, fed raw stored text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "meta/file_manager.h"
#include "meta/hero_roster_store.h"
#include "meta/persistent_data.h"
#include "meta/player_data.h"
#include "meta/player_data_util.h"

namespace {

template <class W>
void Decode(std::string_view text) {
    std::string error;
    if (auto value = game::PlayerDataUtil::ParseJson<W>(text, error)) {
        // What reads back must write and read again the same way.
        const std::string again = game::PlayerDataUtil::ToJson(*value);
        if (!game::PlayerDataUtil::ParseJson<W>(again, error)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One in-memory store for the whole run, as the game has one.
    static std::unique_ptr<engine::Runtime> runtime = [] {
        engine::Log::Configure("", false);
        return std::make_unique<engine::Runtime>();
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Decode<game::DataList<game::CurrencyContainer>>(text);
    Decode<game::DataList<game::UnlockedTalentCard>>(text);
    Decode<game::DataList<game::BottomBarButtons>>(text);
    Decode<game::HeroStatesWrapper>(text);

    // Through the store, as the game reads them at start: damaged text is kept aside, never lost.
    engine::Preferences& store = runtime->preferences();
    store.DeleteAll();
    store.SetString(game::HeroRosterStore::kKey, text);
    (void)game::HeroRosterStore::Load(game::HeroRosterStore::HeroExists{});
    store.SetString(game::PlayerData::Currency::CurrencyContainers.key(), text);
    (void)game::PlayerData::Currency::CurrencyContainers.value();

    (void)game::FileManager::DecryptString(text);
    return 0;
}
