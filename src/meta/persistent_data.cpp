#include "meta/persistent_data.h"

#include <algorithm>

namespace game {

Notification::Subscription Notification::Subscribe(std::function<void()> callback) {
    if (!callback) return 0;
    auto entry = std::make_shared<Entry>();
    entry->id = ++next_;
    entry->callback = std::move(callback);
    entries_.push_back(std::move(entry));
    return entries_.back()->id;
}

bool Notification::Unsubscribe(Subscription subscription) {
    if (subscription == 0) return false;
    const auto it =
        std::find_if(entries_.begin(), entries_.end(),
                     [subscription](const std::shared_ptr<Entry>& e) { return e->id == subscription; });
    if (it == entries_.end()) return false;
    (*it)->removed = true;  // a running Invoke holds it and skips it
    entries_.erase(it);
    return true;
}

void Notification::Invoke() {
    // A snapshot: subscribers added while this runs wait for the next Invoke.
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const std::shared_ptr<Entry>& entry : snapshot) {
        if (!entry->removed) entry->callback();
    }
}

}  // namespace game
