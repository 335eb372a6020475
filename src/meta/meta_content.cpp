/*
 * Connects the run and the sound manager to the stored player data, and builds the coin badge. The
 * adapter classes hold no state: each call is forwarded to PlayerData or the talent card
 * functions, so a changed setting or balance is seen at the next call. RegisterMetaContent points
 * the class-level seams at static instances of these adapters and registers BuildCoinCounter as
 * the template's builder.
 */
#include "meta/meta_content.h"

#include "engine/render/layers.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "feedback/sound_manager.h"
#include "meta/coin_counter.h"
#include "meta/currency.h"
#include "meta/hero_roster_store.h"
#include "meta/player_data.h"
#include "meta/talent_cards.h"
#include "run/game_manager.h"

namespace game {

namespace {

constexpr engine::Vec2 kBadgeSize{330, 110};
constexpr float kIconSize = 92;

// Reuses a RectTransform the object already has and adds one only when it is missing. With equal
// anchors, size is the actual size; with anchors apart, it is added to the span between them, so
// negative values shrink the rect.
engine::ui::RectTransform& Place(engine::GameObject& o, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                                 engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size) {
    engine::ui::RectTransform* rect = o.GetComponent<engine::ui::RectTransform>();
    if (!rect) rect = &o.AddComponent<engine::ui::RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return *rect;
}

}  // namespace

void BuildCoinCounter(engine::GameObject& root) {
    // Only a root without a parent is put on the UI layer here; under a parent it keeps the layer
    // it has.
    if (!root.parent()) root.layer = engine::Layers::UI;
    Place(root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kBadgeSize);
    // A dark, rounded backing so the gold reads on any background.
    auto& backing = root.AddComponent<engine::ui::Image>();
    backing.SetColor(engine::Color{0.11f, 0.09f, 0.2f, 0.82f});
    // Half the height, 110 / 2 = 55, turns the short sides into half circles.
    backing.cornerRadius = kBadgeSize.y / 2;
    // Off for the backing, the coin and the text alike, so the badge doesn't catch pointer input.
    backing.raycastTarget = false;

    engine::Scene& scene = root.scene();
    engine::GameObject& icon = engine::ui::CreateUiObject(scene, "Icon", &root);
    // Centred 55 from the left edge, the middle of the rounded end; at 92 wide the coin covers x 9
    // to 101.
    Place(icon, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {kBadgeSize.y / 2, 0}, {kIconSize, kIconSize});
    auto& art = icon.AddComponent<engine::ui::Image>("coin");
    art.preserveAspect = true;
    art.raycastTarget = false;

    // The width is 330 - 140 = 190 and the centre lies at 165 + 48 = 213, which gives 118 to 308;
    // the height is 110 - 16 = 94.
    engine::GameObject& amount = engine::ui::CreateUiObject(scene, "Amount", &root);
    // Stretched over the badge from a little after the coin (x 118) to 22 short of its right edge (x 308).
    Place(amount, {0, 0}, {1, 1}, {0.5f, 0.5f}, {48, 0}, {-140, -16});
    auto& counter = amount.AddComponent<TextDataDisplayer>("", 64.0f, engine::Color::FromHex(0xFFD54A));
    counter.alignment = engine::ui::HorizontalAlign::Left;
    counter.autoSize = true;
    // The lower limit for auto-sizing; with wrapping off, a long balance has to fit on one line.
    counter.minFontSize = 28;
    counter.wrap = false;
    counter.outlineWidth = 4;
    counter.outlineColor = engine::Color{0.23f, 0.12f, 0.02f, 1};
    counter.shadowOffset = {0, -4};
    counter.raycastTarget = false;
}

namespace {

// What the run reads of the player's progress, from the store.
class PlayerProgress final : public RunProgress {
public:
    int SelectedLevelIndex() const override { return PlayerData::Levels::SelectedLevelIdx.value(); }
    void SwitchSoundAndMusicOn() override {
        // Each Set stores its value and notifies on its own, so OnValueChanged runs twice per
        // call.
        PlayerData::Settings::SoundEnabled.Set(true);
        PlayerData::Settings::MusicEnabled.Set(true);
    }
    std::vector<std::string> UnlockedTalentCardNames() const override {
        // The game:: qualifier is needed: the bare name would find this member and call itself
        // without end.
        return game::UnlockedTalentCardNames();
    }
    HeroTalentBonus TalentBonus() const override { return HeroTalentBonusOf(GetUnlockedTalentCards()); }
};

class PlayerSoundSwitches final : public SoundSwitches {
public:
    bool SoundEnabled() const override { return PlayerData::Settings::SoundEnabled.value(); }
    bool MusicEnabled() const override { return PlayerData::Settings::MusicEnabled.value(); }
};

// The persistent coin balance.
class PlayerCoins final : public RunCoins {
public:
    int CoinBalance() const override { return PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins); }
    void AddCoins(int amount) override {
        PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, amount);
    }
};

}  // namespace

void RegisterMetaContent(engine::Runtime& runtime) {
    HeroRosterStore::Install();

    // The seams hold bare pointers, so the adapters are static and outlive any one runtime. A
    // later call reuses the same objects and registers the template in that runtime's catalog.
    static PlayerProgress progress;
    static PlayerCoins coins;
    GameManager::seams.progress = &progress;
    GameManager::seams.coins = &coins;
    static PlayerSoundSwitches soundSwitches;
    SoundManager::switches = &soundSwitches;

    runtime.catalog().RegisterTemplate(kCoinCounterTemplate, BuildCoinCounter);
}

}  // namespace game
