#pragma once
// Strict readers for the fields of authored data assets (heroes, rooms, the balance table).
//
// Every field is optional: a missing or null field keeps the value it had. A field of the wrong
// type, an unknown enum name or a bad colour throws AssetFieldError whose message names the field
// path ("passiveBuffs[1].type: unknown name \"Atack\""), so engine::Resources reports the asset
// with that line and skips it instead of loading half of it.
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace game::asset_fields {

class AssetFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws unless `j` is an object; `what` names it in the message (empty: the message is "must be an
// object", for InContext to prefix).
void RequireObject(const nlohmann::json& j, std::string_view what = {});

void Read(const nlohmann::json& j, const char* key, std::string& out);
void Read(const nlohmann::json& j, const char* key, float& out);
void Read(const nlohmann::json& j, const char* key, int& out);  // whole numbers; 3.0 reads as 3
void Read(const nlohmann::json& j, const char* key, bool& out);
void Read(const nlohmann::json& j, const char* key, std::vector<std::string>& out);
// "#RRGGBB", "#RRGGBBAA", or an array [r, g, b] / [r, g, b, a] of components in [0, 1].
void Read(const nlohmann::json& j, const char* key, engine::Color& out);

// The field if present and not null, else nullptr. Never throws.
const nlohmann::json* Find(const nlohmann::json& j, const char* key);

// An enum written as its name ("Tank") or as its number (0 .. count-1).
template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out, std::optional<E> (*parse)(std::string_view),
              int count) {
    const nlohmann::json* v = Find(j, key);
    if (!v) return;
    if (v->is_string()) {
        const std::string name = v->get<std::string>();
        if (std::optional<E> e = parse(name)) {
            out = *e;
            return;
        }
        throw AssetFieldError(std::string(key) + ": unknown name \"" + name + "\"");
    }
    if (v->is_number_integer()) {
        const long long n = v->get<long long>();
        if (n >= 0 && n < count) {
            out = static_cast<E>(n);
            return;
        }
        throw AssetFieldError(std::string(key) + ": " + std::to_string(n) + " is not a known value");
    }
    throw AssetFieldError(std::string(key) + " must be a name or a number");
}

// Runs `read` with `context` ("characterArchetypes[2]") put in front of any field error it throws.
template <class F>
void InContext(const std::string& context, F&& read) {
    try {
        read();
    } catch (const AssetFieldError& e) {
        const std::string_view message = e.what();
        throw AssetFieldError(context + (message.starts_with("must") ? " " : ".") + std::string(message));
    }
}

// Reads an array field element by element with `readOne(element, out)`; replaces `out` only when
// the field is present. Each element error names its index.
template <class T, class F>
void ReadList(const nlohmann::json& j, const char* key, std::vector<T>& out, F&& readOne) {
    const nlohmann::json* v = Find(j, key);
    if (!v) return;
    if (!v->is_array()) throw AssetFieldError(std::string(key) + " must be an array");
    std::vector<T> items;
    items.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) {
        InContext(std::string(key) + "[" + std::to_string(i) + "]", [&] {
            const nlohmann::json& element = (*v)[i];
            RequireObject(element);
            readOne(element, items.emplace_back());
        });
    }
    out = std::move(items);
}

}  // namespace game::asset_fields
