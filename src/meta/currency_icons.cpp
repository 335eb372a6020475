/*
 * Looks up a currency's art, writes its glyph tag and fills the icon list from JSON. The lookups
 * share GetIcon, where the first matching entry wins. Init hands the same entries to the text
 * sprite table, so the index in a glyph tag and the registered index come from one field; it needs
 * the list to be filled first.
 */
#include "meta/currency_icons.h"

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "vocab/asset_fields.h"

namespace game {

// The pointer is into currencyIcons, so it can go stale when the list is changed.
const CurrencyIcon* CurrencyIcons::GetIcon(CurrencyType type) const {
    for (const CurrencyIcon& icon : currencyIcons)
        if (icon.currencyType == type) return &icon;
    return nullptr;
}

std::string CurrencyIcons::GetSprite(CurrencyType type) const {
    const CurrencyIcon* icon = GetIcon(type);
    return icon ? icon->sprite : std::string();
}

std::string CurrencyIcons::GetGlyphMarkup(CurrencyType type) const {
    int index = -1;
    // An entry decides even when its index is negative: coins with spriteIdx -1 yield the empty
    // string, and the fallback is for coins with no entry at all.
    if (const CurrencyIcon* icon = GetIcon(type)) {
        index = icon->spriteIdx;
    } else if (type == CurrencyType::Coins) {
        index = kCoinSpriteIdx;
    }
    return index < 0 ? std::string() : "<sprite=" + std::to_string(index) + ">";
}

void CurrencyIcons::Init() {
    for (const CurrencyIcon& icon : currencyIcons) {
        if (icon.spriteIdx < 0 || icon.sprite.empty()) {
            engine::Log::Warning("CurrencyIcons: the icon of currency {} has no glyph index or sprite",
                                 static_cast<int>(icon.currencyType));
            // An incomplete entry is passed over and the rest are still registered.
            continue;
        }
        engine::ui::TextSprites::Set(icon.spriteIdx, icon.sprite);
    }
}

void from_json(const nlohmann::json& j, CurrencyIcons& icons) {
    asset_fields::RequireObject(j, "CurrencyIcons");
    asset_fields::ReadList(
        j, "currencyIcons", icons.currencyIcons, [](const nlohmann::json& e, CurrencyIcon& out) {
            int type = static_cast<int>(out.currencyType);
            asset_fields::Read(e, "currencyType", type);
            if (type != static_cast<int>(CurrencyType::Coins))
                throw asset_fields::AssetFieldError("currencyType: " + std::to_string(type) +
                                                    " is not a known currency");
            out.currencyType = static_cast<CurrencyType>(type);
            asset_fields::Read(e, "spriteIdx", out.spriteIdx);
            asset_fields::Read(e, "sprite", out.sprite);
        });
    asset_fields::Read(j, "energyIcon", icons.energyIcon);
    asset_fields::Read(j, "rewardBGCurrency", icons.rewardBGCurrency);
    asset_fields::Read(j, "rewardBGUnlockablePerk", icons.rewardBGUnlockablePerk);
    asset_fields::Read(j, "rewardBGOther", icons.rewardBGOther);
    asset_fields::Read(j, "unlockablePerkUIMaterial", icons.unlockablePerkUIMaterial);
    asset_fields::Read(j, "spriteFile", icons.spriteFile);
}

}  // namespace game
