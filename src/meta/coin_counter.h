#pragma once
// TextDataDisplayer: a UI text that shows player values and follows them, the coin counter
// placed wherever the coin balance is shown.
//
// While it is active and enabled it is subscribed to PlayerData::OnValueChanged (when
// updateOnPlayerDataChanges is set) and refreshes on every notification; each time it becomes
// active it refreshes at once; when it stops being active it unsubscribes. With no `values` it
// never touches its text, so a label can carry the component before it is configured.
//
// Refresh: with an empty formattingText the text is the first value (for Coins, the balance as a
// decimal number); otherwise formattingText with "{0}", "{1}", ... replaced by the values in
// order ("{{" and "}}" write braces). A format that does not fit the values logs an error and
// shows the values joined by spaces.
//
// When the coin amount shown grows, the label pops (a short scale punch in unscaled time, so it
// also plays in menus and while the game is frozen). Game thread only.
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "meta/persistent_data.h"

namespace game {

class TextDataDisplayer : public engine::ui::Text {
public:
    // The values a displayer can show. Only Coins has a value; any other number shows "".
    enum class Values { Coins = 0 };

    using engine::ui::Text::Text;

    std::vector<Values> values{Values::Coins};
    std::string formattingText;
    bool updateOnPlayerDataChanges = true;
    // The pop when the coin amount grows; off for labels that animate themselves.
    bool popOnIncrease = true;

    // Re-reads the values and rewrites the text (see the top of this file).
    void Refresh();
    // The text of one value ("" for anything but Coins).
    static std::string ValueText(Values value);

    // How many times Refresh ran: a change of the balance refreshes every shown counter once.
    int refreshCount() const { return refreshCount_; }
    bool subscribed() const { return subscription_ != 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Pop();

    Notification::Subscription subscription_ = 0;
    int refreshCount_ = 0;
    int shownCoins_ = 0;
    bool shownOnce_ = false;
};

// The coin counter is the displayer showing Coins alone.
using CoinCounter = TextDataDisplayer;

}  // namespace game
