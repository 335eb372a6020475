/*
 * Supplies the default behaviour behind the run's slots. Each accessor returns the connected
 * implementation, or a shared fallback object when its pointer is null, so its callers need no
 * null check. The defaults defined here log, use the preferences store or keep a coin count in
 * memory.
 */
#include "run/run_seams.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"

namespace game {

namespace {

// Counted while no persistent currency is connected, so the counter still counts in this process.
int g_processCoins = 0;
bool g_warnedNoCurrency = false;

template <class Part>
Part& OrDefault(Part* part) {
    // There is one fallback per Part type, shared by all RunSeams objects and built on first use.
    // Part must be constructible without arguments, so an interface with pure virtual methods,
    // such as RunSwipeOffers, cannot go through here.
    static Part fallback;
    return part ? *part : fallback;
}

}  // namespace

void RunScreens::OpenPopup(CanvasPopups popup, std::function<void()> /*onClosed*/) {
    engine::Log::Info("Popup \"{}\" asked for; no screen controller is connected", ToString(popup));
}

int RunProgress::SelectedLevelIndex() const {
    return engine::Runtime::Current().preferences().GetInt("PlayerData:selectedLevelIdx", 0);
}

void RunProgress::SwitchSoundAndMusicOn() {
    engine::Preferences& prefs = engine::Runtime::Current().preferences();
    prefs.SetInt("PlayerData:soundEnabled", 1);
    prefs.SetInt("PlayerData:musicEnabled", 1);
}

int RunCoins::CoinBalance() const {
    return g_processCoins;
}

void RunCoins::AddCoins(int amount) {
    if (!g_warnedNoCurrency) {
        g_warnedNoCurrency = true;
        engine::Log::Warning("No coin balance is connected: coins are counted for this session only");
    }
    // The addition saturates: a count of INT_MAX - 5 plus 10 stays at INT_MAX instead of
    // overflowing.
    g_processCoins = engine::SaturatingAdd(g_processCoins, amount);
}

RunScreens& RunSeams::Screens() const {
    return OrDefault(screens);
}
RunHud& RunSeams::Hud() const {
    return OrDefault(hud);
}
RunTower& RunSeams::Tower() const {
    return OrDefault(tower);
}
RunTutorial& RunSeams::Tutorial() const {
    return OrDefault(tutorial);
}
RunAutoPlay& RunSeams::AutoPlay() const {
    return OrDefault(autoPlay);
}
RunProgress& RunSeams::Progress() const {
    return OrDefault(progress);
}
RunCoins& RunSeams::Coins() const {
    return OrDefault(coins);
}
RunRoster& RunSeams::Roster() const {
    return OrDefault(roster);
}

}  // namespace game
