#pragma once
// UIQueue: shows queued screen elements one after another, each once the one before has closed.
//
//   UIQueue::AddToQueue(*CanvasController::GetPopup<VictoryPopUp>(),
//                       [] { CanvasController::Open(CanvasController::Popups::Victory); });
//
// Each queued item holds the element and the callback that shows it. Queuing adds a hook to the
// element's onCloseQueueAction; the element runs it when it next finishes closing, which completes
// the item and shows the next one. The queue is static: one for the whole program, empty at start.
// Items hold their elements by Handle. Game thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "ui/ui_element_base.h"

namespace game {

class UIQueue {
public:
    using Callback = std::function<void()>;

    struct QueuedItem {
        Callback openUI;                           // shows the element
        engine::Handle<UI_ElementBase> uiElement;  // the element shown
    };

    // Appends an item; shows it at once when it is the only one.
    static void AddToQueue(UI_ElementBase& element, Callback openUI);
    // Puts an item first; shows it at once only when it is the only one (an item already showing
    // is not interrupted: this one shows next).
    static void InsertFirst(UI_ElementBase& element, Callback openUI);
    // True while the queue holds an item.
    static bool HasQueue();
    // Drops every queued item and the pending hooks of their elements.
    static void ClearQueue();

    // The items, first to show first.
    static const std::vector<std::shared_ptr<QueuedItem>>& queue();

private:
    static void Enqueue(UI_ElementBase& element, Callback openUI, bool first);
    // An item's element has closed: remove it and show the next. Logs "Completing UI Queue out of
    // order!!!!" when the item was not the first.
    static void Complete(const std::shared_ptr<QueuedItem>& item);
};

}  // namespace game
