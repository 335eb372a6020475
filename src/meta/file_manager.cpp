/*
 * Writes and reads whole files as byte strings, with Base64 as an optional step on each side.
 * SaveText encodes before it opens the file, and LoadText decodes once the whole file is in
 * memory; the templates in the header add JSON on top. Decoding is split in two: DecodeBase64
 * checks the form and reports a reason, and DecryptString logs it and reduces the bytes to ASCII.
 * The file system queries take an error code, so their failures do not throw.
 */
#include "meta/file_manager.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace game {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value 0 to 63 of a Base64 character, the inverse of kAlphabet; -1 for anything else,
// including '=', which the caller handles as padding.
int DecodeDigit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes strict padded Base64 (whitespace is not allowed); the reason in `error` when it is not.
std::optional<std::string> DecodeBase64(std::string_view s, std::string& error) {
    if (s.size() % 4 != 0) {
        error = "the length " + std::to_string(s.size()) + " is not a multiple of 4";
        return std::nullopt;
    }
    std::string out;
    out.reserve(s.size() / 4 * 3);
    for (std::size_t i = 0; i < s.size(); i += 4) {
        const bool last = i + 4 == s.size();
        std::array<int, 4> d{};
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s[i + static_cast<std::size_t>(k)];
            // '=' is accepted just in the last two places of the final group. Once one is seen,
            // any other character is refused, so "QQ=A" fails at position 3.
            if (c == '=' && last && k >= 2) {
                d[static_cast<std::size_t>(k)] = 0;
                ++padding;
                continue;
            }
            if (padding > 0 || (d[static_cast<std::size_t>(k)] = DecodeDigit(c)) < 0) {
                error = "invalid character at position " + std::to_string(i + static_cast<std::size_t>(k));
                return std::nullopt;
            }
        }
        // Four 6-bit digits make 24 bits, cut into three bytes; each '=' drops one byte. "QUI="
        // gives 16, 20, 8, 0 and then the bytes 65 and 66, "AB".
        const unsigned v = (static_cast<unsigned>(d[0]) << 18) | (static_cast<unsigned>(d[1]) << 12) |
                           (static_cast<unsigned>(d[2]) << 6) | static_cast<unsigned>(d[3]);
        out += static_cast<char>((v >> 16) & 0xff);
        if (padding < 2) out += static_cast<char>((v >> 8) & 0xff);
        if (padding < 1) out += static_cast<char>(v & 0xff);
    }
    return out;
}

}  // namespace

bool FileManager::SaveText(const std::filesystem::path& path, std::string_view text, bool encrypt) {
    const std::string content = encrypt ? EncryptString(text) : std::string(text);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        engine::Log::Error("Could not write \"{}\": {}", path.string(), std::strerror(errno));
        return false;
    }
    return true;
}

std::optional<std::string> FileManager::LoadText(const std::filesystem::path& path, bool decrypt) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || !in.is_open()) {
        engine::Log::Error("Could not read \"{}\": {}", path.string(), std::strerror(errno));
        return std::nullopt;
    }
    // Text that fails to decode comes back as an empty string, not nullopt, so a caller sees it as
    // a file that was read.
    return decrypt ? DecryptString(text) : text;
}

std::string FileManager::EncryptString(std::string_view s) {
    std::string out;
    out.reserve((s.size() + 2) / 3 * 4);
    auto ascii = [&](std::size_t i) -> unsigned {
        // char may be signed: without this cast a byte above 127 could be negative and pass the
        // test below.
        const auto c = static_cast<unsigned char>(s[i]);
        return c < 128 ? c : static_cast<unsigned>('?');
    };
    // Three bytes become four digits. One byte left over fills two digits and "==", two fill three
    // and "=": "A" becomes "QQ==".
    for (std::size_t i = 0; i < s.size(); i += 3) {
        const std::size_t left = s.size() - i;
        const unsigned v =
            (ascii(i) << 16) | (left > 1 ? ascii(i + 1) << 8 : 0u) | (left > 2 ? ascii(i + 2) : 0u);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

std::string FileManager::DecryptString(std::string_view s) {
    std::string error;
    std::optional<std::string> bytes = DecodeBase64(s, error);
    if (!bytes) {
        engine::Log::Error("Could not decrypt: " + error);
        return {};
    }
    for (char& c : *bytes)
        if (static_cast<unsigned char>(c) > 127) c = '?';
    return *bytes;
}

bool FileManager::DeleteFile(const std::filesystem::path& path, std::string_view fileName) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        engine::Log::Error("Could not create the folder \"{}\": {}", path.string(), ec.message());
        return false;
    }
    const std::filesystem::path file = path / std::filesystem::path(std::string(fileName));
    // A file that is not there counts as deleted.
    if (!std::filesystem::exists(file, ec)) return true;
    std::filesystem::remove(file, ec);
    if (ec) {
        engine::Log::Error("Could not delete \"{}\": {}", file.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace game
