#pragma once
// CurrencyIcons: the authored art of the currencies, a singleton data asset loaded from the named
// resource "CurrencyIcons" on first use (framework/singleton_asset.h), and the colour-markup helpers
// of prices and bars.
//
//   {"currencyIcons": [{"currencyType": 0, "spriteIdx": 9, "sprite": "coin"}],
//    "energyIcon": "...", "rewardBGCurrency": "...", "rewardBGUnlockablePerk": "...",
//    "rewardBGOther": "...", "unlockablePerkUIMaterial": "...", "spriteFile": "..."}
// Sprites are sprite names as the texture cache knows them; every field is optional. A field of the
// wrong type makes the asset unreadable (an error line, and Instance() yields null).
//
// On load, each icon's sprite is given to the text sprite table at its spriteIdx, so that
// "<sprite=N>" in a text draws it. Game thread only.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "framework/singleton_asset.h"
#include "meta/colour_markup.h"
#include "vocab/shared_types.h"

namespace game {

struct CurrencyIcon {
    CurrencyType currencyType = CurrencyType::Coins;
    int spriteIdx = 9;   // the currency's glyph in the text sprite sheet
    std::string sprite;  // its sprite
};

class CurrencyIcons : public framework::SingletonAssetCustom<CurrencyIcons> {
public:
    // The coin glyph's index, used when the asset has no entry for coins.
    static constexpr int kCoinSpriteIdx = 9;

    std::vector<CurrencyIcon> currencyIcons;
    std::string energyIcon;
    std::string rewardBGCurrency;
    std::string rewardBGUnlockablePerk;
    std::string rewardBGOther;
    std::string unlockablePerkUIMaterial;
    std::string spriteFile;  // the text sprite sheet

    // The first entry of that currency, or null.
    const CurrencyIcon* GetIcon(CurrencyType type) const;
    // Its sprite; empty when the currency has no entry.
    std::string GetSprite(CurrencyType type) const;
    // "<sprite=N>" for the currency's glyph; coins without an entry use glyph 9, another currency
    // without one yields the empty string.
    std::string GetGlyphMarkup(CurrencyType type) const;

    // Registers the glyphs with the text sprite table.
    void Init() override;

    static std::string ColorToColorCode(engine::Color colour) { return game::ColorToColorCode(colour); }
    static std::string AddColor(std::string_view colorCode, std::string_view s) {
        return game::AddColor(colorCode, s);
    }
    static std::string AddColor(engine::Color colour, std::string_view s) {
        return game::AddColor(colour, s);
    }
};

void from_json(const nlohmann::json& j, CurrencyIcons& icons);

}  // namespace game
