/*
 * Checks how FindShippedPaths chooses between an install found relative to the executable's folder
 * and the fallback pair it is given. The fixture builds a small folder tree under the system's
 * temporary directory, empties it before a test and deletes it after. The fallback folders are not
 * created, only compared as the strings passed in.
 */
#include "engine/resources/shipped_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ShippedPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and neighbouring tests out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("garrivon_shipped_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "usr" / "bin");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    const ShippedPaths buildTree_{"/build/tree/data", "/build/tree/assets"};
};

TEST_F(ShippedPathsTest, InstalledPrefixBesideTheExecutableWins) {
    fs::create_directories(root_ / "usr" / "share" / "garrivon" / "data");
    fs::create_directories(root_ / "usr" / "share" / "garrivon" / "assets");
    // SDL hands the executable's folder over with a trailing slash.
    const ShippedPaths found = FindShippedPaths((root_ / "usr" / "bin").string() + "/", buildTree_);
    // The temporary directory may itself be reached through a symbolic link, hence the canonical
    // form. It needs an existing path, so the folders have to be created first.
    const fs::path share = fs::canonical(root_ / "usr" / "share" / "garrivon");
    EXPECT_EQ(fs::path(found.dataDir), share / "data");
    EXPECT_EQ(fs::path(found.assetDir), share / "assets");
}

TEST_F(ShippedPathsTest, IncompleteOrMissingInstallFallsBackToTheBuildTree) {
    struct Case {
        const char* what;
        std::vector<std::string> folders;  // created under usr/share/garrivon
    };
    const Case cases[] = {
        {"nothing installed", {}},
        {"data without art", {"data"}},
        {"art without data", {"assets"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, "art without data" would still find the data folder of the case before it
        // and see a complete install.
        fs::remove_all(root_ / "usr" / "share");
        for (const std::string& f : c.folders)
            fs::create_directories(root_ / "usr" / "share" / "garrivon" / f);
        const ShippedPaths found = FindShippedPaths(root_ / "usr" / "bin", buildTree_);
        EXPECT_EQ(found.dataDir, buildTree_.dataDir);
        EXPECT_EQ(found.assetDir, buildTree_.assetDir);
    }
    SCOPED_TRACE("executable folder unknown");
    EXPECT_EQ(FindShippedPaths({}, buildTree_).dataDir, buildTree_.dataDir);
}

}  // namespace
