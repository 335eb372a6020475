#pragma once
// The run's shared experience pool. Kills pay into it and a passive trickle adds a share of the
// current threshold every second of play; each time the pool reaches its threshold the run levels
// up and the threshold grows (x1.5, halves to even). The run HUD listens to the two events and
// turns each level-up into a card offer.
//
// One per game scene (framework::Singleton): the pool starts afresh with every run because a run
// ends by reloading the scene. Game thread only; the events are raised synchronously.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "framework/singleton.h"

namespace game {

// A list of callbacks raised together, in subscription order.
//
// Raising takes a snapshot of the list: a callback subscribed during a raise is first called by the
// next raise; a callback unsubscribed during a raise (by itself or by an earlier one) is not called
// again, not even later in the same raise. A callback bound to an owner is skipped and dropped once
// the owner is destroyed, so a listener that forgets to unsubscribe cannot be called dead.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;
    // Names one subscription; 0 is never a valid id.
    using Id = std::uint64_t;

    Id Subscribe(Callback callback) { return Add(std::move(callback), nullptr); }
    Id Subscribe(const engine::Object& owner, Callback callback) { return Add(std::move(callback), &owner); }
    // Unknown or already removed ids are ignored.
    void Unsubscribe(Id id) {
        for (auto& e : entries_)
            if (e->id == id) e->removed = true;
        Prune();
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += Live(*e) ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        // Entries are shared so that a removal during the raise is seen through the snapshot.
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& e : snapshot)
            if (Live(*e)) e->callback(args...);
        Prune();
    }

private:
    struct Entry {
        Id id = 0;
        Callback callback;
        bool owned = false;
        std::shared_ptr<engine::LifeToken> owner;
        bool removed = false;
    };
    static bool Live(const Entry& e) { return !e.removed && (!e.owned || (e.owner && e.owner->alive)); }

    Id Add(Callback callback, const engine::Object* owner) {
        auto e = std::make_shared<Entry>();
        e->id = ++lastId_;
        e->callback = std::move(callback);
        e->owned = owner != nullptr;
        if (owner) e->owner = owner->Life();
        entries_.push_back(std::move(e));
        return lastId_;
    }
    void Prune() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !Live(*e); });
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    Id lastId_ = 0;
};

class PlayerXPSystem : public framework::Singleton<PlayerXPSystem> {
public:
    static constexpr int kStartLevel = 1;
    static constexpr int kStartThreshold = 50;
    // A frame longer than this counts as this long for the trickle (seconds).
    static constexpr float kMaxTrickleDelta = 0.05f;
    // The threshold stops growing here (some 44 levels in): half the int range, so that a pool
    // below the threshold takes a gain of up to the other half without overflowing.
    static constexpr int kMaxThreshold = INT_MAX / 2;

    int currentXP = 0;                    // experience collected towards the next level
    int currentLevel = kStartLevel;       // the run's level ("Lv. " on the HUD)
    int xpToNextLevel = kStartThreshold;  // threshold of the current level
    float xpScaling = 1.5f;               // threshold growth per level
    float xpPerSecond = 5;                // passive trickle, percent of the threshold per second
    float xpBuffer = 0;                   // fractional trickle not yet paid out

    // (currentXP, xpToNextLevel): raised on every change of the pool.
    Event<int, int> OnXPChanged;
    // (currentXP, xpToNextLevel, currentLevel): raised at each level-up with the values from before it.
    Event<int, int, int> OnLevelUp;

    // Adds `amount` to the pool, raises OnXPChanged, then levels up as long as the pool reaches the
    // threshold (one large gain can give several level-ups). A negative amount is refused with a
    // warning: the pool only grows.
    void GainXP(int amount);
    // One level-up: OnLevelUp with the old values, the surplus carries over, the level rises, the
    // threshold grows, OnXPChanged with the new values, and the log line "Level Up! New Level: N".
    void LevelUp();
    // Level 1, threshold 50, an empty pool and buffer; raises OnXPChanged(0, 50).
    void ResetXP();

    // The passive trickle: while the run is not paused (framework::PauseState, which the
    // GameManager drives with its isPaused flag), adds xpPerSecond % of the threshold per second of
    // scaled time, each frame counted at most kMaxTrickleDelta; whole points go to GainXP.
    void Update() override;
};

}  // namespace game
