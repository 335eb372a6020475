// Cost of the persistent player values on the in-memory store: a cached read (which checks that
// the store still holds what the cache came from), a read that has to parse because the entry
// changed behind the cache, and a balance change (serialise, store, notify).
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "meta/currency.h"
#include "meta/player_data.h"

namespace {

using game::CurrencyType;
using game::PlayerData;

void BM_CachedCoinRead(benchmark::State& state) {
    engine::Runtime runtime;
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins));
}
BENCHMARK(BM_CachedCoinRead);

void BM_CachedIntRead(benchmark::State& state) {
    engine::Runtime runtime;
    PlayerData::Levels::SelectedLevelIdx.Set(3);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerData::Levels::SelectedLevelIdx.value());
}
BENCHMARK(BM_CachedIntRead);

void BM_CoinReadAfterOutsideWrite(benchmark::State& state) {
    engine::Runtime runtime;
    int amount = 0;
    for (auto _ : state) {
        runtime.preferences().SetString(
            "PlayerData:currencyContainers",
            "{\"list\":[{\"currencyType\":0,\"amount\":" + std::to_string(++amount) + "}]}");
        benchmark::DoNotOptimize(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins));
    }
}
BENCHMARK(BM_CoinReadAfterOutsideWrite);

void BM_EarnOneCoin(benchmark::State& state) {
    engine::Runtime runtime;
    for (auto _ : state) PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 1);
}
BENCHMARK(BM_EarnOneCoin);

}  // namespace
