/*
 * Keeps one program-wide list of screens waiting to be shown, the front one being next in line or
 * already up. Enqueue ties an item to its element by putting a hook among the element's close
 * actions and the item in the list at the same end. When the element runs that hook, Complete
 * takes the item out and shows the new front.
 */
#include "ui/ui_queue.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace game {

namespace {

std::vector<std::shared_ptr<UIQueue::QueuedItem>>& Items() {
    static std::vector<std::shared_ptr<UIQueue::QueuedItem>> items;
    return items;
}

// Runs the callback from a copy: showing may change the queue that holds it.
void Show(const std::shared_ptr<UIQueue::QueuedItem>& item) {
    // An empty callback tests false, so such an item shows nothing, yet it stays in the list.
    if (UIQueue::Callback open = item->openUI) open();
}

}  // namespace

const std::vector<std::shared_ptr<UIQueue::QueuedItem>>& UIQueue::queue() {
    return Items();
}

bool UIQueue::HasQueue() {
    return !Items().empty();
}

void UIQueue::AddToQueue(UI_ElementBase& element, Callback openUI) {
    Enqueue(element, std::move(openUI), false);
}

void UIQueue::InsertFirst(UI_ElementBase& element, Callback openUI) {
    Enqueue(element, std::move(openUI), true);
}

void UIQueue::Enqueue(UI_ElementBase& element, Callback openUI, bool first) {
    auto item =
        std::make_shared<QueuedItem>(QueuedItem{std::move(openUI), engine::Handle<UI_ElementBase>(&element)});
    // The hook holds the item weakly: a cleared queue leaves nothing alive behind it.
    Callback hook = [weak = std::weak_ptr<QueuedItem>(item)] {
        // Fails to lock once the list has let go of the item. While it succeeds, held keeps the
        // item alive as Complete erases it.
        if (auto held = weak.lock()) Complete(held);
    };
    auto& items = Items();
    if (first) {
        element.onCloseQueueAction.insert(element.onCloseQueueAction.begin(), std::move(hook));
        items.insert(items.begin(), item);
    } else {
        element.onCloseQueueAction.push_back(std::move(hook));
        items.push_back(item);
    }
    // A size of 1 means the list was empty before, so no earlier item is left whose closing would
    // show this one.
    if (items.size() == 1) Show(item);
}

void UIQueue::Complete(const std::shared_ptr<QueuedItem>& item) {
    auto& items = Items();
    if (items.empty() || items.front() != item) engine::Log::Error("Completing UI Queue out of order!!!!");
    // Searches the whole list, so an item that was not at the front is still removed after the
    // error is logged.
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) items.erase(it);
    if (!items.empty()) Show(items.front());
}

void UIQueue::ClearQueue() {
    auto& items = Items();
    for (const auto& item : items)
        if (UI_ElementBase* element = item->uiElement.Get()) element->onCloseQueueAction.clear();
    items.clear();
}

}  // namespace game
