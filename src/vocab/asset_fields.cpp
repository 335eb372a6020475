/*
 * Reads optional typed fields out of parsed JSON. Each Read overload looks its key up through Find
 * and leaves the output as it was when the key is absent or null, so callers set their defaults
 * beforehand. A value of the wrong kind throws an AssetFieldError that names the key, and the
 * output is written only once the whole value has passed its checks.
 */
#include "vocab/asset_fields.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace game::asset_fields {

using nlohmann::json;

namespace {

[[noreturn]] void Fail(const char* key, const char* expected) {
    throw AssetFieldError(std::string(key) + " must be " + expected);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The '#' is optional. Each digit shifts the value by four bits, so "#FF8000" becomes 0xFF8000,
// and eight digits, the last two being alpha, exactly fill the 32 bits.
std::optional<engine::Color> ParseHexColor(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : text) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return engine::Color::FromHex(v, text.size() == 8);
}

}  // namespace

void RequireObject(const json& j, std::string_view what) {
    if (j.is_object()) return;
    throw AssetFieldError(what.empty() ? std::string("must be an object")
                                       : std::string(what) + " must be an object");
}

// A value that is not an object counts as having no fields; RequireObject is the call that rejects
// it. The pointer leads into j and is valid only while j lives unchanged.
const json* Find(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

void Read(const json& j, const char* key, std::string& out) {
    const json* v = Find(j, key);
    if (!v) return;
    if (!v->is_string()) Fail(key, "a string");
    out = v->get<std::string>();
}

void Read(const json& j, const char* key, float& out) {
    const json* v = Find(j, key);
    if (!v) return;
    if (!v->is_number()) Fail(key, "a number");
    const double d = v->get<double>();
    // Written as a negated comparison so that NaN fails too.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) Fail(key, "a number within the float range");
    out = static_cast<float>(d);
}

void Read(const json& j, const char* key, int& out) {
    const json* v = Find(j, key);
    if (!v) return;
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    double d = 0;
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // signed 64-bit range would wrap there.
    if (v->is_number_unsigned()) {
        d = static_cast<double>(v->get<std::uint64_t>());
    } else if (v->is_number_integer()) {
        d = static_cast<double>(v->get<std::int64_t>());
    } else if (v->is_number_float() && std::floor(v->get<double>()) == v->get<double>()) {
        // Authoring tools sometimes write 3.0 for 3; anything with a fraction is a mistake.
        d = v->get<double>();
    } else {
        Fail(key, "a whole number");
    }
    // Wrapped into an int, a number would read (and be written back) as another one.
    if (!(d >= kMin && d <= kMax)) {
        throw AssetFieldError(std::string(key) + ": " + v->dump() +
                              " is beyond the whole numbers the game keeps");
    }
    out = static_cast<int>(d);
}

void Read(const json& j, const char* key, bool& out) {
    const json* v = Find(j, key);
    if (!v) return;
    if (!v->is_boolean()) Fail(key, "true or false");
    out = v->get<bool>();
}

void Read(const json& j, const char* key, std::vector<std::string>& out) {
    const json* v = Find(j, key);
    if (!v) return;
    if (!v->is_array()) Fail(key, "an array of strings");
    // The finished list replaces the old one rather than extending it, so an empty array clears
    // it.
    std::vector<std::string> items;
    for (const json& e : *v) {
        if (!e.is_string()) Fail(key, "an array of strings");
        items.push_back(e.get<std::string>());
    }
    out = std::move(items);
}

void Read(const json& j, const char* key, engine::Color& out) {
    const json* v = Find(j, key);
    if (!v) return;
    if (v->is_string()) {
        if (std::optional<engine::Color> c = ParseHexColor(v->get<std::string>())) {
            out = *c;
            return;
        }
        Fail(key, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        // Alpha stays 1 when only three numbers are given: [1, 0.5, 0] is an opaque orange.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v->size(); ++i) {
            const json& e = (*v)[i];
            if (!e.is_number() || e.get<double>() < 0 || e.get<double>() > 1)
                Fail(key, "an array of 3 or 4 numbers in [0, 1]");
            c[i] = e.get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return;
    }
    Fail(key, "a colour \"#RRGGBB\" or an array of 3 or 4 numbers in [0, 1]");
}

}  // namespace game::asset_fields
