#pragma once
// A fresh runtime (in-memory store) per test, with helpers to read the store raw and to count
// PlayerData::OnValueChanged; and a private temporary folder for file-backed stores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs/preferences.h"
#include "meta/player_data.h"
#include "support/runtime_fixture.h"

namespace meta_testing {

// A folder of its own, removed with the object.
class TempFolder {
public:
    TempFolder() {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("garrivon-meta-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class MetaTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        subscription_ = game::PlayerData::OnValueChanged.Subscribe([this] { ++notifications; });
    }
    void TearDown() override { game::PlayerData::OnValueChanged.Unsubscribe(subscription_); }

    engine::Preferences& store() { return rt().preferences(); }
    std::string RawString(std::string_view key) { return store().GetString(key, "<absent>"); }
    bool Has(std::string_view key) { return store().HasKey(key); }

    // Times PlayerData::OnValueChanged ran since SetUp (or the last reset).
    int notifications = 0;

private:
    game::Notification::Subscription subscription_ = 0;
};

}  // namespace meta_testing
