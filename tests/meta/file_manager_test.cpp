/*
 * Tests FileManager, which saves objects as JSON text and strings unchanged, optionally encoded,
 * and loads them back. The encrypt flag of LoadFile has to match the one used in saving, as the
 * file is decoded before it is parsed. Failures do not throw: they are logged, and the caller gets
 * false, an empty string or a default object. File tests work in a TempFolder of their own.
 */
#include "meta/file_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "meta/player_data.h"
#include "meta_fixture.h"

namespace {

using game::FileManager;
using meta_testing::TempFolder;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    // Binary mode keeps line ends from being translated, so the comparison sees the exact bytes.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Three bytes become four characters, with "=" filling a short last group, so "f" gives "Zg==".
TEST(FileManagerText, EncryptionIsBase64OfAscii) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"{\"list\":[]}", "eyJsaXN0IjpbXX0="},
        {"\xc3\xa9", "Pz8="},  // one non-ASCII character of two bytes: "??"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileManager::EncryptString(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(FileManager::DecryptString(c.encoded), std::string(c.plain) == "\xc3\xa9" ? "??" : c.plain)
            << c.encoded;
    }
}

TEST(FileManagerText, TextThatIsNotBase64IsReportedAndDecryptsToNothing) {
    // Covers lengths that are not a multiple of four, foreign characters, too much padding, and
    // padding at the start or in the middle.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zm 9v", "=Zg="}) {
        engine::LogCapture log;
        EXPECT_EQ(FileManager::DecryptString(bad), "") << bad;
        EXPECT_TRUE(log.Contains("Could not decrypt: ", engine::LogLevel::Error)) << bad;
    }
}

TEST(FileManagerFiles, ObjectsRoundTripPlainAndEncrypted) {
    TempFolder folder;
    const game::DataList<game::UnlockedTalentCard> cards{{{"Common_Health", 2}, {"Epic_Regen", 0}}};
    const std::string json =
        R"({"list":[{"talentCardId":"Common_Health","level":2},{"talentCardId":"Epic_Regen","level":0}]})";
    for (bool encrypt : {false, true}) {
        const fs::path file = folder.path() / (encrypt ? "cards.sav" : "cards.json");
        ASSERT_TRUE(FileManager::SaveFile(file, cards, encrypt));
        // Encryption wraps the same JSON text; the exact comparison also pins the field order and
        // the lack of spaces.
        EXPECT_EQ(ReadAll(file), encrypt ? FileManager::EncryptString(json) : json);
        const auto loaded = FileManager::LoadFile<game::DataList<game::UnlockedTalentCard>>(file, encrypt);
        ASSERT_EQ(loaded.list.size(), 2u);
        EXPECT_EQ(loaded.list[0].talentCardId, "Common_Health");
        EXPECT_EQ(loaded.list[0].level, 2);
        EXPECT_EQ(loaded.list[1].talentCardId, "Epic_Regen");
    }
}

TEST(FileManagerFiles, AStringIsSavedAsItIsAndOverwritesTheFile) {
    TempFolder folder;
    const fs::path file = folder.path() / "note.txt";
    ASSERT_TRUE(FileManager::SaveFile(file, std::string("a much longer first text"), false));
    // The second text is shorter on purpose: a leftover tail of the first would show in the file.
    ASSERT_TRUE(FileManager::SaveFile(file, "short", false));
    EXPECT_EQ(ReadAll(file), "short");
}

TEST(FileManagerFiles, AMissingOrUnreadableFileGivesTheEmptyDefault) {
    TempFolder folder;
    using Cards = game::DataList<game::UnlockedTalentCard>;
    {
        engine::LogCapture log;
        EXPECT_TRUE(FileManager::LoadFile<Cards>(folder.path() / "none.json", false).list.empty());
        EXPECT_TRUE(log.lines().empty());  // absence is no fault
    }
    const fs::path garbage = folder.path() / "garbage.json";
    // Valid JSON whose level is text, so it is the conversion to a card that fails, not the
    // parsing.
    ASSERT_TRUE(FileManager::SaveFile(garbage, "{\"list\":[{\"level\":\"high\"}]}", false));
    engine::LogCapture log;
    EXPECT_TRUE(FileManager::LoadFile<Cards>(garbage, false).list.empty());
    EXPECT_TRUE(log.Contains("garbage.json", engine::LogLevel::Error));
    // Encrypted reading of a plain file: the decryption fails first.
    EXPECT_TRUE(FileManager::LoadFile<Cards>(garbage, true).list.empty());
    EXPECT_TRUE(log.Contains("Could not decrypt: "));
}

TEST(FileManagerFiles, AnUnwritablePathIsReported) {
    TempFolder folder;
    engine::LogCapture log;
    // The parent folders do not exist and SaveFile does not create them.
    EXPECT_FALSE(FileManager::SaveFile(folder.path() / "no" / "such" / "folder.json", "x", false));
    EXPECT_TRUE(log.Contains("Could not write", engine::LogLevel::Error));
}

TEST(FileManagerFiles, DeleteFileMakesTheFolderAndRemovesOnlyThatFile) {
    TempFolder folder;
    const fs::path dir = folder.path() / "Worlds" / "w1";
    // Succeeds although there is no file, and creates both folder levels, which the SaveFile calls
    // below depend on.
    EXPECT_TRUE(FileManager::DeleteFile(dir, "map.json"));  // nothing to delete yet
    EXPECT_TRUE(fs::is_directory(dir));
    ASSERT_TRUE(FileManager::SaveFile(dir / "map.json", "{}", false));
    ASSERT_TRUE(FileManager::SaveFile(dir / "keep.json", "{}", false));
    EXPECT_TRUE(FileManager::DeleteFile(dir, "map.json"));
    EXPECT_FALSE(fs::exists(dir / "map.json"));
    EXPECT_TRUE(fs::exists(dir / "keep.json"));
}

}  // namespace
