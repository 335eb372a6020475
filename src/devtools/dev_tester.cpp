/*
 * Plays runs unattended, turns their results into text and offers keyboard shortcuts for testing.
 * In auto-play, Start takes the coin balance and schedules two delayed steps: spending and
 * pressing the menu's start, and raising the game speed. Picks gather in the tester while the run
 * goes on; at its end PrintTestInfo completes the data from RunSoFar with the scene's state and
 * passes it to Record. Record appends to the static Runs, from which the summary is rebuilt in
 * full, whereas coins and picks belong to one tester and so to one scene.
 */
#include "devtools/dev_tester.h"

#include <fmt/format.h>

#include <array>
#include <iostream>
#include <map>
#include <utility>

#include "cards/card_data.h"
#include "cards/card_effect_executor.h"
#include "devtools/thrifty_spender.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "framework/vorrin_helper.h"
#include "menu/main_ui.h"
#include "meta/hero_roster.h"
#include "meta/player_data.h"
#include "meta/talent_cards.h"
#include "run/balance_database.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/run_unlocks.h"
#include "run/unit_stats.h"
#include "run/wave_manager.h"
#include "screens/talent_cards_ui.h"
#include "tower/chain_manager.h"
#include "ui/canvas_controller.h"
#include "vocab/unit.h"

namespace game {

namespace {

constexpr int kShortcutCoins = 100;
// Scaled seconds after the scene's start at which the auto-player presses the menu's start.
constexpr float kMenuStartDelay = 0.1f;
constexpr int kAoeDamage = 100;
constexpr float kAoeRadius = 100;

// Every class special with the class it belongs to.
constexpr std::array<std::pair<ArenaClass, SpecialUnlock>, 6> kClassSpecials{{
    {ArenaClass::Tank, SpecialUnlock::Tank_Special},
    {ArenaClass::Healer, SpecialUnlock::Healer_Special},
    {ArenaClass::Mage, SpecialUnlock::Mage_Special},
    {ArenaClass::Melee, SpecialUnlock::Melee_Special},
    {ArenaClass::Ranged, SpecialUnlock::Ranger_Special},
    {ArenaClass::Summoner, SpecialUnlock::Summoner_Special},
}};

// Win counts for one group of runs. The bool overload leaves the room and chain counters at 0, so
// those mean something only in tallies fed with whole TestInfo records, which here are the level
// tallies.
struct Tally {
    int wins = 0;
    int runs = 0;
    int withRoom = 0;
    int withChain = 0;
    int wonWithChain = 0;
    void Add(bool won) {
        ++runs;
        wins += won ? 1 : 0;
    }
    void Add(const TestInfo& run) {
        Add(run.result);
        withRoom += run.rooms > 0 ? 1 : 0;
        withChain += run.chainOfThree ? 1 : 0;
        wonWithChain += run.chainOfThree && run.result ? 1 : 0;
    }
    double Percent() const { return Share(wins); }
    // An empty tally gives 0.0 instead of dividing by zero. The 100.0 also forces floating-point
    // division: 3 of 8 runs gives 37.5.
    double Share(int n) const { return runs > 0 ? 100.0 * n / runs : 0.0; }
};

void OpenPopup(CanvasPopups popup) {
    GameManager::seams.Screens().OpenPopup(popup, {});
}

// Opens a swipe offer's popup (CardSelectSingle or CardSelectDevil) and starts its offer; the
// popup closes when the offer is done.
void OpenSelfClosingOffer(CanvasPopups popup) {
    // This is checked before the popup opens, since without an offer nothing here would close it
    // again.
    RunSwipeOffers* offers = GameManager::seams.swipeOffers;
    if (!offers) {
        engine::Log::Info("No card offer is connected for \"{}\"", ToString(popup));
        return;
    }
    OpenPopup(popup);
    // The popup is captured by value because the callback may run after this function has
    // returned.
    auto close = [popup] { GameManager::seams.Screens().ClosePopup(popup); };
    if (popup == CanvasPopups::CardSelectDevil)
        offers->StartDevilOffer(CardType::Random, close);
    else
        offers->StartSingleOffer(CardType::Random, close);
}

// Works in two steps: the specials are entered in RunUnlocks, then passed on to the heroes already
// standing. Without a GameManager the first step still holds.
void UnlockAllClassSpecials() {
    RunUnlocks* unlocks = RunUnlocks::Existing();
    if (!unlocks) {
        engine::Log::Warning("No RunUnlocks in the scene: no special unlocked");
        return;
    }
    for (const auto& [cls, special] : kClassSpecials) unlocks->Unlock(cls, special, 1, true);
    GameManager* gm = GameManager::Existing();
    if (!gm) return;
    // Empty handles, dead heroes and heroes that do not implement IBalanceHero are passed over.
    for (const auto& hero : gm->CreatedCharacters)
        if (hero && !hero->IsDead)
            if (auto* balanced = dynamic_cast<IBalanceHero*>(hero.Get()))
                BalanceDatabase::SetSpecialUnlocks(balanced);
    engine::Log::Info("[DevTester] Every class special unlocked");
}

int Coins() {
    return PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins);
}

void PullAllTalentCards() {
    const std::shared_ptr<TalentCards> catalogue = TalentCards::Instance();
    if (!catalogue) {
        engine::Log::Warning("[DevTester] No talent catalogue: nothing to draw");
        return;
    }
    catalogue->PullAllCards();
    engine::Log::Info("[DevTester] Drew every talent card");
    // An open talent screen shows the new cards at once.
    if (TalentCardsUI* screen = CanvasController::GetPanel<TalentCardsUI>();
        screen && screen->gameObject().activeInHierarchy() && !screen->presenting())
        screen->Setup();
}

// Builds a temporary effect step and applies it through the card effect executor, so the damage
// takes the same route as a card's step.
void DealAreaDamage() {
    EffectStep step;
    step.type = EffectType::DealAOE;
    step.affectEnemies = true;
    step.value = kAoeDamage;
    step.radius = kAoeRadius;
    CardEffectExecutor::ApplyStep(step);
}

}  // namespace

// Groups the runs by level and, within a level, by the wave they ended in. "Wave 4: 1/3 wins"
// therefore means that three runs ended in wave 4 and one of them was a win, not that wave 4 was
// played three times.
std::string DevTester::BuildSummary(const std::vector<TestInfo>& runs) {
    Tally overall;
    // Ordered maps give the ascending level names and wave indices.
    std::map<std::string, std::pair<Tally, std::map<int, Tally>>> levels;
    for (const TestInfo& run : runs) {
        overall.Add(run.result);
        // The first run of a level or wave creates its empty tally through operator[].
        auto& [levelTally, waves] = levels[run.level];
        levelTally.Add(run);
        waves[run.wave].Add(run.result);
    }
    std::string text = "===== TEST SUMMARY =====\n";
    text += fmt::format("Total Runs: {}\n", overall.runs);
    text += fmt::format("Overall Winrate: {}/{} ({:.1f}%)\n", overall.wins, overall.runs, overall.Percent());
    text += "\n";
    for (const auto& [level, tallies] : levels) {
        const auto& [levelTally, waves] = tallies;
        text += fmt::format("{}: {}/{} wins ({:.1f}%)\n", level, levelTally.wins, levelTally.runs,
                            levelTally.Percent());
        const Tally& t = levelTally;
        // The chain split compares win rates with and without a chain. Of 10 runs with 4 wins, 5
        // chains and 3 wins among those, it prints 3/5 (60.0%) with a chain and 1/5 (20.0%)
        // without.
        const int noChain = t.runs - t.withChain;
        // Tally::Share divides by all runs of the tally; this one takes its own denominator, and
        // gives 0.0 when no run falls into the group.
        const auto share = [](int n, int of) { return of > 0 ? 100.0 * n / of : 0.0; };
        text += fmt::format(
            "   Built a room: {}/{} ({:.1f}%), a chain of three: {}/{} ({:.1f}%); won with a chain {}/{} "
            "({:.1f}%), without {}/{} ({:.1f}%)\n",
            t.withRoom, t.runs, t.Share(t.withRoom), t.withChain, t.runs, t.Share(t.withChain),
            t.wonWithChain, t.withChain, share(t.wonWithChain, t.withChain), t.wins - t.wonWithChain, noChain,
            share(t.wins - t.wonWithChain, noChain));
        // Inside this loop t is the wave's tally and hides the level's t above.
        for (const auto& [wave, t] : waves)
            text += fmt::format("   Wave {}: {}/{} wins ({:.1f}%)\n", wave, t.wins, t.runs, t.Percent());
    }
    text.pop_back();  // the last line's break
    return text;
}

// An empty level, as in a run recorded without a WaveManager, prints as "?". A win is tested
// before stalled, so "lost (stalled)" needs result to be false. With no picks the line ends after
// "cards".
std::string DevTester::RunLine(int number, const TestInfo& run) {
    std::string line = fmt::format(
        "Run {}: {} {} in wave {}; coins earned {}, spent {}; team {}; talents {}; cards", number,
        run.level.empty() ? "?" : run.level, run.result ? "won" : (run.stalled ? "lost (stalled)" : "lost"),
        run.wave, run.coinsEarned, run.coinsSpent, run.teamSize, run.talents);
    for (const std::string& pick : run.picks) line += " " + pick;
    return line;
}

std::string DevTester::BuildRunLines(const std::vector<TestInfo>& runs) {
    std::string text = "===== RUNS =====";
    // The break goes in front of each line, so the text ends without one.
    for (std::size_t i = 0; i < runs.size(); ++i) text += "\n" + RunLine(static_cast<int>(i) + 1, runs[i]);
    return text;
}

TestInfo DevTester::RunSoFar() const {
    TestInfo info;
    // Earnings are a difference of balances, so coins from the G shortcut count as well. With 500
    // coins, 300 spent before the start and 352 at the end, the baseline is 200 and the run earned
    // 152.
    info.coinsEarned = Coins() - coinsAtStart_;
    info.coinsSpent = coinsSpent_;
    if (const GameData* data = GameData::Existing()) info.teamSize = HeroRoster::EquippedCount(*data);
    info.talents = OwnedTalentCount();
    info.picks = picks_;
    return info;
}

// Picks keep the order in which they were made. The list is not cleared here; it starts empty with
// each new tester.
void DevTester::NotePick(const std::string& cardId, bool isLeft) {
    picks_.push_back(cardId + (isLeft ? ":L" : ":R"));
}

// Level, wave, rooms and chain are read from the live scene, so this must run before the scene is
// torn down. A missing manager leaves its fields at their defaults, and the run is still recorded.
void DevTester::PrintTestInfo(bool runStatus) {
    TestInfo info = RunSoFar();
    info.result = runStatus;
    if (const WaveManager* waves = WaveManager::Existing()) {
        info.level = waves->loadedLevel;
        info.wave = waves->currentWaveIndex;
    } else {
        engine::Log::Warning("[DevTester] No WaveManager: the run is recorded without level and wave");
    }
    if (const GameManager* gm = GameManager::Existing())
        info.rooms = static_cast<int>(gm->CreatedRooms.size());
    // Bolts are made only for chains of three or more.
    if (const ChainManager* chains = ChainManager::Existing())
        info.chainOfThree = !chains->CreatedChains.empty();
    Record(std::move(info));
    SetAutoPlaySpeedAfterDelay();
}

// The run is appended before the summary is built, so the summary includes it. From then on it is
// read through Runs.back(), because info has been moved from.
void DevTester::Record(TestInfo info) {
    Runs.push_back(std::move(info));
    const std::string summary = BuildSummary(Runs);
    engine::Log::Write(engine::LogLevel::Error, summary);
    engine::Log::Info("[DevTester] {}", RunLine(static_cast<int>(Runs.size()), Runs.back()));
    if (echoSummaryToStdout) std::cout << summary << "\n\n" << std::flush;
}

void DevTester::Start() {
    if (!isAutoPlayer) return;
    // This baseline holds when the run does not start from the menu; SpendAndPressMenuStart
    // replaces it after spending.
    coinsAtStart_ = Coins();
    SetAutoPlaySpeedAfterDelay();
    // The menu delay of 0.1 s is shorter than the 0.7 s before the speed change, so spending and
    // starting come first. The handle lets the callback do nothing if the tester is gone by then.
    if (startFromMenu)
        framework::VorrinHelper::RunAfterDelay(*this, kMenuStartDelay,
                                               [self = engine::Handle<DevTester>(this)] {
                                                   if (self) self->SpendAndPressMenuStart();
                                               });
}

void DevTester::SpendAndPressMenuStart() {
    if (GameData* data = GameData::Existing()) {
        coinsSpent_ = SpendLikeAThriftyPlayer(*data).coinsSpent;
        // The balance is taken again after spending; otherwise the coins spent would be subtracted
        // from the run's earnings.
        coinsAtStart_ = Coins();
    } else {
        engine::Log::Warning("[DevTester] No GameData: nothing is spent between runs");
    }
    PressMenuStart();
}

void DevTester::PressMenuStart() {
    // The controller is checked first, so a scene without one ends in the warning below.
    MainUI* menu = CanvasController::Existing() ? CanvasController::GetPanel<MainUI>() : nullptr;
    if (!menu || !menu->gameObject().activeInHierarchy()) {
        engine::Log::Warning("[DevTester] The menu is not up: the auto-play run cannot start");
        return;
    }
    engine::ui::Button* start = menu->startLevelBtn.Get();
    // A usable button is clicked so that the start goes through the button itself; otherwise the
    // menu's handler is called directly, and the run starts all the same.
    if (start && start->IsInteractable()) {
        start->Click();
        return;
    }
    engine::Log::Warning("[DevTester] The menu's start button is not usable; starting the selected level");
    menu->ClickedStartLevel();
}

void DevTester::SetAutoPlaySpeedAfterDelay() {
    // Normal speed needs no setting, and setting it could end an offer's freeze of the clock.
    if (autoPlaySpeed == 1) return;
    // The callback captures nothing: it reads autoPlaySpeed and looks up the GameManager when the
    // delay ends, so a value changed in the meantime is the one applied.
    framework::VorrinHelper::RunAfterDelay(*this, kSpeedDelay, [] {
        if (GameManager* gm = GameManager::Existing())
            gm->SetSpeed(autoPlaySpeed);
        else
            engine::Log::Warning("[DevTester] No GameManager: the auto-play speed is not set");
    });
}

// The key checks are independent of each other, so several keys pressed in the same frame all take
// effect.
void DevTester::Update() {
    const engine::Input& input = engine::Runtime::Current().input();
    if (input.GetKeyDown(SDLK_g)) {
        PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, kShortcutCoins);
        engine::Log::Info("[DevTester] +{} coins", kShortcutCoins);
    }
    if (input.GetKeyDown(SDLK_LEFT)) {
        IntData& level = PlayerData::Levels::SelectedLevelIdx;
        level.Set(level.value() + 1);
        engine::Log::Info("[DevTester] Selected level index {}", level.value());
    }
    if (input.GetKeyDown(SDLK_u)) OpenSelfClosingOffer(CanvasPopups::CardSelectSingle);
    if (input.GetKeyDown(SDLK_i)) OpenSelfClosingOffer(CanvasPopups::CardSelectDevil);
    if (input.GetKeyDown(SDLK_t)) UnlockAllClassSpecials();
    if (input.GetKeyDown(SDLK_r)) DealAreaDamage();
    // This opens the Victory popup alone; no run is recorded by the shortcut itself.
    if (input.GetKeyDown(SDLK_c)) OpenPopup(CanvasPopups::Victory);
    if (input.GetKeyDown(SDLK_h)) CanvasController::Open(CanvasPanels::ArmoryMenu);
    if (input.GetKeyDown(SDLK_p)) PullAllTalentCards();
}

}  // namespace game
