#pragma once
// Whether the run is paused, as the pause-aware waits see it: the GameManager's isPaused flag.
//
// The framework cannot know the GameManager, so the GameManager installs a query when it wakes,
// reading its own flag through a Handle (so that a destroyed manager reads as "not paused"), and
// clears it (SetQuery({})) when it goes. With no query installed the game counts as running.
// This pause is the run's own flag; the global time scale is a separate mechanism. Game thread only.
#include <functional>

namespace framework {

class PauseState {
public:
    PauseState() = delete;

    // Replaces the query; an empty one means "never paused".
    static void SetQuery(std::function<bool()> query);
    // The query's answer, or false when none is installed.
    static bool IsPaused();
};

}  // namespace framework
