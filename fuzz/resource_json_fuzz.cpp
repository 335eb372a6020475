// libFuzzer target: the readers of the authored data assets (heroes, rooms, cards, the balance
// table, abilities, animations, icons), each fed the same JSON the way the resource loader does.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "cards/card_data.h"
#include "cards/card_library.h"
#include "cards/upgrade_icons.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "meta/currency_icons.h"
#include "vocab/hero_unlock_progression.h"
#include "run/balance_database.h"
#include "vocab/room_data.h"
#include "units/attack_ability.h"
#include "vocab/character_data.h"

namespace {

template <class T>
void Load(engine::Resources& resources, const nlohmann::json& json) {
    resources.RegisterJson("Fuzz/Asset", json);
    (void)resources.LoadAsset<T>("Fuzz/Asset");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::Configure("", false);
        return true;
    }();
    (void)quiet;
    // The same reading the resource loader gives a file: any JSON fault is one error, never a throw.
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return 0;
    engine::Resources resources("");
    Load<game::CharacterData>(resources, json);
    Load<game::RoomData>(resources, json);
    Load<game::AttackAbilityAsset>(resources, json);
    Load<game::HeroUnlockProgression>(resources, json);
    Load<game::CardData>(resources, json);
    Load<game::CardLibrary>(resources, json);
    Load<game::BalanceDatabase>(resources, json);
    Load<game::CurrencyIcons>(resources, json);
    Load<game::UnlockIconsAndText>(resources, json);
    (void)engine::AnimatorController::FromJson(json, "fuzz");
    return 0;
}
