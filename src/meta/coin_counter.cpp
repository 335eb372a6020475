/*
 * Keeps a label in step with player data: while enabled it listens for value changes, rebuilds its
 * text, and gives a short scale pop when the coin amount has risen. The last shown amount is
 * remembered between refreshes for that comparison.
 */
#include "meta/coin_counter.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "meta/player_data.h"

namespace game {

namespace {

constexpr float kPopScale = 1.25f;
constexpr float kPopUp = 0.08f;
constexpr float kPopDown = 0.18f;

}  // namespace

std::string TextDataDisplayer::ValueText(Values value) {
    switch (value) {
        case Values::Coins:
            return std::to_string(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins));
    }
    return {};
}

void TextDataDisplayer::Refresh() {
    if (values.empty()) return;
    ++refreshCount_;
    std::vector<std::string> shown;
    shown.reserve(values.size());
    for (Values v : values) shown.push_back(ValueText(v));

    // Without a format only the first value is shown; the rest are ignored.
    if (formattingText.empty()) {
        SetText(shown.front());
    } else {
        fmt::dynamic_format_arg_store<fmt::format_context> args;
        // Values go in as strings, so a numeric specifier such as {:d} throws and ends in the
        // fallback below, which joins the values with spaces.
        for (const std::string& s : shown) args.push_back(s);
        try {
            SetText(fmt::vformat(formattingText, args));
        } catch (const fmt::format_error& e) {
            engine::Log::Error(
                "TextDataDisplayer on \"{}\": the format \"{}\" does not fit its {} value(s): {}",
                gameObject().name, formattingText, values.size(), e.what());
            SetText(fmt::format("{}", fmt::join(shown, " ")));
        }
    }

    bool showsCoins = false;
    for (Values v : values) showsCoins = showsCoins || v == Values::Coins;
    if (!showsCoins) return;
    const int coins = PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins);
    // The first refresh never pops, having nothing to compare with. After that 100 to 150 pops,
    // 150 to 120 does not, and 120 to 130 pops again.
    if (shownOnce_ && coins > shownCoins_ && popOnIncrease) Pop();
    shownCoins_ = coins;
    shownOnce_ = true;
}

void TextDataDisplayer::Pop() {
    if (!engine::Runtime::Exists()) return;
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    engine::GameObject& object = gameObject();
    // Only the pop belongs to this component, so other tweens of the label are left alone.
    tweens.KillTweensOf(this);
    // Starting from scale 1 keeps quick successive pops from building on a half-grown label.
    object.transform().localScale = {1, 1, 1};
    tweens.Sequence()
        .Append(tweens.Scale(object, kPopScale, kPopUp).SetEase(engine::Ease::OutQuad))
        .Append(tweens.Scale(object, 1.0f, kPopDown).SetEase(engine::Ease::OutBack))
        .SetTarget(this)
        .SetUpdate(true);
}

void TextDataDisplayer::OnEnable() {
    // Zero means "not subscribed", which prevents a second subscription.
    if (updateOnPlayerDataChanges && subscription_ == 0) {
        subscription_ =
            PlayerData::OnValueChanged.Subscribe([self = engine::Handle<TextDataDisplayer>(this)] {
                if (self) self->Refresh();
            });
    }
    // Values may have changed while the label was disabled, so it catches up at once.
    Refresh();
}

void TextDataDisplayer::OnDisable() {
    PlayerData::OnValueChanged.Unsubscribe(subscription_);
    subscription_ = 0;
    // A pop cut short would leave the label large.
    if (engine::Runtime::Exists() && engine::Runtime::Current().tweens().KillTweensOf(this) > 0)
        gameObject().transform().localScale = {1, 1, 1};
}

}  // namespace game
