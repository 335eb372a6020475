/*
 * Stores one replaceable callback in a function-local static, built on first use, and calls it
 * afresh for each IsPaused.
 */
#include "framework/pause_state.h"

#include <utility>

namespace framework {

namespace {
std::function<bool()>& Query() {
    static std::function<bool()> query;
    return query;
}
}  // namespace

void PauseState::SetQuery(std::function<bool()> query) {
    Query() = std::move(query);
}

bool PauseState::IsPaused() {
    const std::function<bool()>& query = Query();
    return query && query();
}

}  // namespace framework
