#pragma once
// Persistent player values: PersistentData<T> (one value with a cache) and the kinds the game uses,
// BoolData, IntData, FloatData and ListData<E>; and Notification, the multicast callback through
// which displays learn that a value changed.
//
// value() reads through the cache. The store is read on first use, and again whenever the store no
// longer holds what the cache was filled from: another store (a new Runtime), or the entry written
// or deleted behind the cache's back. So a cached value never outlives its store, and direct writes
// of a key are seen by the next read. Set() puts the new value in the cache, writes it to the store
// at once (PlayerDataUtil) and then runs onValueChanged with it.
//
// Lists: value() returns the cached instance, shared by every caller. Code that changes the list
// in place must then store it with Commit() (the same as Set with that list), which writes it and
// notifies; until then the change lives in the cache only.
//
// Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/prefs/preferences.h"
#include "meta/player_data_util.h"

namespace game {

// A multicast callback without arguments. Subscribers run in the order they subscribed. While it
// runs, anyone may subscribe or unsubscribe anyone, itself included: a subscriber removed before
// its turn is skipped, one added runs from the next Invoke on. Invoke may be re-entered (a
// subscriber that writes a notifying value); the inner call runs every current subscriber once.
class Notification {
public:
    // Names one subscription; 0 is never handed out, so it can stand for "not subscribed".
    using Subscription = std::uint64_t;

    // An empty callback is refused (returns 0).
    Subscription Subscribe(std::function<void()> callback);
    // Removes the subscription; false when it is unknown (already removed, or 0).
    bool Unsubscribe(Subscription subscription);
    void Invoke();

    std::size_t subscriberCount() const { return entries_.size(); }

private:
    struct Entry {
        Subscription id = 0;
        std::function<void()> callback;
        bool removed = false;
    };
    // Shared so that an entry removed during Invoke stays alive until its loop is past it.
    std::vector<std::shared_ptr<Entry>> entries_;
    Subscription next_ = 0;
};

// What the store held for a value when its cache was filled: absent, or the stored int, float or
// string. Comparing it with the store tells whether the cache is still current.
using StoredForm = std::variant<std::monostate, int, float, std::string>;

template <class T>
class PersistentData {
public:
    using ChangeCallback = std::function<void(const T&)>;

    PersistentData(std::string aDataId, T aDefaultValue, ChangeCallback aOnValueChanged = {})
        : dataId(std::move(aDataId)),
          defaultValue(std::move(aDefaultValue)),
          onValueChanged(std::move(aOnValueChanged)),
          key_(PlayerDataUtil::Key(dataId)) {}
    virtual ~PersistentData() = default;
    PersistentData(const PersistentData&) = delete;
    PersistentData& operator=(const PersistentData&) = delete;

    const std::string dataId;       // without the "PlayerData:" prefix
    const T defaultValue;           // what value() gives while the store has no entry
    ChangeCallback onValueChanged;  // may be empty; runs after every Set / Commit

    // The store key: "PlayerData:" + dataId.
    const std::string& key() const { return key_; }

    // The value, through the cache (see the top of this file). The reference stays valid as long as
    // this object; it is the shared cached instance.
    T& value() {
        if (!hasValue_ || !CacheCurrent()) {
            value_ = GetValue();
            hasValue_ = true;
            Stamp();
        }
        return value_;
    }

    // Caches, stores, then notifies.
    void Set(T newValue) {
        value_ = std::move(newValue);
        hasValue_ = true;
        Write();
    }
    // Stores the value as value() gives it now (the cached list after an in-place change) and
    // notifies.
    void Commit() {
        value();
        Write();
    }

    // Whether the cache holds a value (it may still be refreshed by the next value()).
    bool hasValue() const { return hasValue_; }

protected:
    // Reads the value from the store (the default when absent). Called only through value().
    virtual T GetValue() = 0;
    // Writes the value to the store. Called only through Set / Commit.
    virtual void SetValue(const T& v) = 0;
    // The raw entry in `store` as it is now. Quiet, but for the store's one warning per key when
    // the entry holds another type.
    virtual StoredForm ReadStoredForm(const engine::Preferences& store) const = 0;

private:
    void Write() {
        SetValue(value_);
        Stamp();
        if (onValueChanged) onValueChanged(value_);
    }
    bool CacheCurrent() const {
        const engine::Preferences* store = PlayerDataUtil::StoreIfAny();
        if ((store ? store->serial : 0) != stampSerial_) return false;
        return !store || ReadStoredForm(*store) == stamp_;
    }
    void Stamp() {
        const engine::Preferences* store = PlayerDataUtil::StoreIfAny();
        stampSerial_ = store ? store->serial : 0;
        stamp_ = store ? ReadStoredForm(*store) : StoredForm{};
    }

    const std::string key_;
    bool hasValue_ = false;
    T value_{};
    StoredForm stamp_;
    unsigned long long stampSerial_ = 0;  // the store the cache came from; 0: none
};

namespace detail {
inline StoredForm StoredInt(const engine::Preferences& store, const std::string& key) {
    if (!store.HasKey(key)) return {};
    return store.GetInt(key, 0);
}
inline StoredForm StoredFloat(const engine::Preferences& store, const std::string& key) {
    if (!store.HasKey(key)) return {};
    return store.GetFloat(key, 0);
}
inline StoredForm StoredString(const engine::Preferences& store, const std::string& key) {
    if (!store.HasKey(key)) return {};
    return store.GetString(key, "");
}
}  // namespace detail

// A bool stored as an int; only a stored 1 reads as true.
class BoolData : public PersistentData<bool> {
public:
    using PersistentData::PersistentData;

protected:
    bool GetValue() override { return PlayerDataUtil::GetBool(dataId, defaultValue); }
    void SetValue(const bool& v) override { PlayerDataUtil::SetBool(dataId, v); }
    StoredForm ReadStoredForm(const engine::Preferences& store) const override {
        return detail::StoredInt(store, key());
    }
};

class IntData : public PersistentData<int> {
public:
    using PersistentData::PersistentData;

protected:
    int GetValue() override { return PlayerDataUtil::GetInt(dataId, defaultValue); }
    void SetValue(const int& v) override { PlayerDataUtil::SetInt(dataId, v); }
    StoredForm ReadStoredForm(const engine::Preferences& store) const override {
        return detail::StoredInt(store, key());
    }
};

class FloatData : public PersistentData<float> {
public:
    using PersistentData::PersistentData;

protected:
    float GetValue() override { return PlayerDataUtil::GetFloat(dataId, defaultValue); }
    void SetValue(const float& v) override { PlayerDataUtil::SetFloat(dataId, v); }
    StoredForm ReadStoredForm(const engine::Preferences& store) const override {
        return detail::StoredFloat(store, key());
    }
};

// The stored wrapper of a list: {"list":[...]}.
template <class E>
struct DataList {
    std::vector<E> list;
};

template <class E>
void to_json(nlohmann::ordered_json& j, const DataList<E>& d) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const E& e : d.list) {
        nlohmann::ordered_json item;
        if constexpr (std::is_enum_v<E>) {
            item = static_cast<int>(e);
        } else if constexpr (std::is_arithmetic_v<E> || std::is_same_v<E, std::string>) {
            item = e;
        } else {
            to_json(item, e);
        }
        items.push_back(std::move(item));
    }
    j = nlohmann::ordered_json::object();
    j["list"] = std::move(items);
}

// A missing "list" reads as an empty list; anything else that is not an array of readable
// elements throws.
template <class E>
void from_json(const nlohmann::json& j, DataList<E>& d) {
    if (!j.is_object()) throw std::invalid_argument("the list wrapper must be a JSON object");
    d.list.clear();
    const auto it = j.find("list");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw std::invalid_argument("\"list\" must be an array");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& item = (*it)[i];
        E& e = d.list.emplace_back();
        try {
            if constexpr (std::is_enum_v<E>) {
                if (!item.is_number_integer()) throw std::invalid_argument("must be a whole number");
                const auto n = item.get<std::int64_t>();
                if (item.is_number_unsigned() ? item.get<std::uint64_t>() > INT32_MAX
                                              : n < INT32_MIN || n > INT32_MAX)
                    throw std::invalid_argument("must be a whole number the game keeps");
                e = static_cast<E>(n);
            } else if constexpr (std::is_same_v<E, std::string>) {
                if (!item.is_string()) throw std::invalid_argument("must be a string");
                e = item.get<std::string>();
            } else if constexpr (std::is_arithmetic_v<E>) {
                if (!item.is_number()) throw std::invalid_argument("must be a number");
                e = item.get<E>();
            } else {
                from_json(item, e);
            }
        } catch (const std::exception& ex) {
            throw std::invalid_argument("list[" + std::to_string(i) + "]: " + ex.what());
        }
    }
}

// A list stored as the JSON of DataList<E>. The default is the default list wrapped in a DataList,
// so reading an absent key yields a fresh copy of it.
template <class E>
class ListData : public PersistentData<std::vector<E>> {
public:
    using Base = PersistentData<std::vector<E>>;
    using Base::Base;

protected:
    std::vector<E> GetValue() override {
        return PlayerDataUtil::GetObject(this->dataId, DataList<E>{this->defaultValue}).list;
    }
    void SetValue(const std::vector<E>& v) override {
        PlayerDataUtil::SetObject(this->dataId, DataList<E>{v});
    }
    StoredForm ReadStoredForm(const engine::Preferences& store) const override {
        return detail::StoredString(store, this->key());
    }
};

}  // namespace game
