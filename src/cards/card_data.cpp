/*
 * Turns authored card JSON into card records and turns card data back into short display strings.
 * Reading runs top down: the card reader fills its plain fields, then hands the unlock lists and
 * the two sides to helpers, and a side passes its entries on to the step reader. A bad field
 * raises an AssetFieldError, with the side's key added as context on the way out. The display
 * methods change nothing; the icon lookup alone depends on shared state, namely the current
 * GameData and the card library.
 */
#include "cards/card_data.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "cards/card_library.h"
#include "run/game_data.h"
#include "vocab/asset_fields.h"

namespace game {

namespace af = asset_fields;

// With no precision given, to_chars writes the shortest digits that read back as the same float.
// Non-finite values and zero are handled first, so the magnitude test sees ordinary numbers:
// 1500000 prints as plain digits, while 1e20 falls outside the fixed range and prints as 1e+20.
std::string FormatShortNumber(float v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    if (v == 0) return "0";  // also for -0
    char buf[64];
    const float mag = std::fabs(v);
    // Plain digits across the range a card can show; exponents only for extreme values.
    const auto format = mag >= 1e-5f && mag < 1e15f ? std::chars_format::fixed : std::chars_format::general;
    const auto res = std::to_chars(buf, buf + sizeof buf, v, format);
    // to_chars adds no terminating zero, so the string is cut at the returned end pointer.
    return std::string(buf, res.ptr);
}

namespace {

// "+2 Tank": sign, absolute amount, space, class name.
std::string SignedAmount(char sign, int amount, ArenaClass cls) {
    // The sign comes from the caller, not from the amount: '-' with -3 still gives "-3". Widening
    // before taking the absolute value keeps the lowest int from overflowing.
    const long long magnitude = std::llabs(static_cast<long long>(amount));
    return std::string(1, sign) + std::to_string(magnitude) + " " + std::string(ToString(cls));
}

}  // namespace

std::string EffectStep::GetAmountAndType() const {
    switch (type) {
        case EffectType::Spawn:
        case EffectType::Revive:
        case EffectType::Duplicate:
            return SignedAmount('+', amount, targetClass);
        case EffectType::Kill:
        case EffectType::RemoveRandom:
            return SignedAmount('-', amount, targetClass);
        case EffectType::UnlockSpecial: {
            std::string text = "Unlock " + std::string(ToString(specialUnlock));
            if (targetClass != ArenaClass::Any) text += " " + std::string(ToString(targetClass));
            // The suffix follows usePercent and is dropped for a zero magnitude. With usePercent
            // set and percent 0 there is no suffix, whatever value holds; with it clear, the
            // default value of 1 shows as " (1)".
            if (usePercent && percent != 0)
                text += " (" + FormatShortNumber(percent) + "%)";
            else if (!usePercent && value != 0)
                text += " (" + std::to_string(value) + ")";
            return text;
        }
        default:
            return {};
    }
}

std::string EffectStep::GetSpriteIcon() const {
    // The first entry of the class decides, even if its sprite name is empty. Null entries are
    // skipped.
    if (const GameData* data = GameData::Existing())
        for (const CharacterDataPtr& hero : data->allCharacters)
            if (hero && hero->myCharacterClass == targetClass) return hero->characterSprite;
    if (targetClass != ArenaClass::Any) return {};
    const std::shared_ptr<CardLibrary> library = CardLibrary::Instance();
    return library ? library->RandomCharacterIcon : std::string();
}

SpecialUnlock CardData::UpgradeSpecial() const {
    // front() on an empty list is undefined, hence both tests. The step's type is not checked; a
    // first step that sets no special yields the default None.
    if (!left || left->steps.empty()) return SpecialUnlock::None;
    return left->steps.front().specialUnlock;
}

std::string CardData::SideText(bool isLeft) const {
    // A side that exists but has an empty uiText returns the empty text, not the dash.
    const std::optional<EffectBundle>& side = isLeft ? left : right;
    return side ? side->uiText : std::string(kMissingSideText);
}

// ---- reading ----

namespace {

// Exclusive upper bounds for enums written as numbers: with 19 specials, 0 to 18 are accepted.
// They must stay in step with the enums, or a new last value is refused in its numeric form.
constexpr int kArenaClassCount = 7;
constexpr int kEffectTypeCount = 15;
constexpr int kSpecialUnlockCount = 19;

void ReadSpecialList(const nlohmann::json& j, const char* key, std::vector<SpecialUnlock>& out) {
    const nlohmann::json* v = af::Find(j, key);
    if (!v) return;
    if (!v->is_array()) throw af::AssetFieldError(std::string(key) + " must be an array");
    // Entries collect in a local list, so a bad one throws before out is touched. A missing key
    // keeps the old list, while an empty array replaces it with an empty one.
    std::vector<SpecialUnlock> items;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        const nlohmann::json& e = (*v)[i];
        std::optional<SpecialUnlock> s;
        if (e.is_string()) {
            s = ParseSpecialUnlock(e.get<std::string>());
            if (!s) throw af::AssetFieldError(where + ": unknown name \"" + e.get<std::string>() + "\"");
        } else if (e.is_number_integer()) {
            const long long n = e.get<long long>();
            // The range test has to come before the cast, which would accept a number that names
            // no special.
            if (n < 0 || n >= kSpecialUnlockCount)
                throw af::AssetFieldError(where + ": " + std::to_string(n) + " is not a known value");
            s = static_cast<SpecialUnlock>(n);
        } else {
            throw af::AssetFieldError(where + " must be a name or a number");
        }
        items.push_back(*s);
    }
    out = std::move(items);
}

void ReadBundle(const nlohmann::json& j, const char* key, std::optional<EffectBundle>& out) {
    const nlohmann::json* v = af::Find(j, key);
    if (!v) return;
    af::InContext(key, [&] {
        af::RequireObject(*v);
        // Filling a fresh bundle means a side replaces what out held instead of merging with it,
        // and a failed read leaves out as it was.
        EffectBundle bundle;
        from_json(*v, bundle);
        out = std::move(bundle);
    });
}

}  // namespace

void from_json(const nlohmann::json& j, EffectStep& out) {
    af::RequireObject(j, "an effect step");
    af::ReadEnum(j, "type", out.type, &ParseEffectType, kEffectTypeCount);
    af::Read(j, "affectEnemies", out.affectEnemies);
    af::ReadEnum(j, "targetClass", out.targetClass, &ParseArenaClass, kArenaClassCount);
    af::Read(j, "amount", out.amount);
    af::Read(j, "value", out.value);
    af::Read(j, "radius", out.radius);
    af::Read(j, "percent", out.percent);
    af::Read(j, "usePercent", out.usePercent);
    af::Read(j, "randomPick", out.randomPick);
    af::Read(j, "uiHint", out.uiHint);
    af::ReadEnum(j, "specialUnlock", out.specialUnlock, &ParseSpecialUnlock, kSpecialUnlockCount);
    af::Read(j, "applyToAllOfClass", out.applyToAllOfClass);
}

void from_json(const nlohmann::json& j, EffectBundle& out) {
    af::RequireObject(j, "an effect bundle");
    af::Read(j, "uiText", out.uiText);
    af::ReadList(j, "steps", out.steps, [](const nlohmann::json& e, EffectStep& s) { from_json(e, s); });
}

// Fields are written straight into out, so a throw halfway leaves the earlier ones changed; use
// the card only after a normal return.
void from_json(const nlohmann::json& j, CardData& out) {
    af::RequireObject(j, "a card");
    af::Read(j, "cardId", out.cardId);
    // Testing after the read catches both an empty string and, for a freshly made card, a missing
    // key.
    if (out.cardId.empty()) throw af::AssetFieldError("cardId must be a non-empty string");
    af::Read(j, "displayName", out.displayName);
    af::Read(j, "iconLeft", out.iconLeft);
    af::Read(j, "iconRight", out.iconRight);
    af::ReadEnum(j, "RequiredClassToSpawn", out.RequiredClassToSpawn, &ParseArenaClass, kArenaClassCount);
    ReadSpecialList(j, "RequiredUnlocks", out.RequiredUnlocks);
    ReadSpecialList(j, "BlocksAvalibility", out.BlocksAvalibility);
    ReadBundle(j, "left", out.left);
    ReadBundle(j, "right", out.right);
}

}  // namespace game
