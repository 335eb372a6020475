/*
 * Resolves a font path and a pixel size to a shared TTF_Font and measures text with it. The
 * Library object behind Lib() holds the default path, the open fonts and the paths that failed,
 * and FontLibrary fills it on demand. FontMeasurer keeps just a path and calls FontLibrary::Get
 * for each measurement. Callers may ask for fractional sizes but fonts are opened at whole ones,
 * so results are scaled from the opened size, or estimated when no font opens.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/resources/shipped_paths.h"

namespace engine::ui {

namespace {

namespace fs = std::filesystem;

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

struct Library {
    // Kept apart from defaultPath because an empty path is also a valid result: without the flag,
    // a machine with no fonts would be searched and warned about on every call.
    bool searched = false;
    std::string defaultPath;
    std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts;
    std::set<std::string> failed;  // paths already reported
};

Library& Lib() {
    static Library lib;
    return lib;
}

// The static initialiser runs once, so a failed start is logged once, not retried, and makes every
// later Get return null.
bool StartTtf() {
    static bool ok = [] {
        if (TTF_WasInit() > 0 || TTF_Init() == 0) return true;
        Log::Error("SDL_ttf could not start: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

std::string FirstFontIn(const fs::path& dir, bool preferBold) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {};
    std::vector<std::string> found;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string ext = it->path().extension().string();
        if (ext == ".ttf" || ext == ".otf") found.push_back(it->path().string());
    }
    // Directory iteration order is unspecified; sorting makes the same set of files give the same
    // choice.
    std::sort(found.begin(), found.end());
    if (preferBold)
        for (const std::string& f : found)
            if (f.find("Bold") != std::string::npos && f.find("Oblique") == std::string::npos) return f;
    return found.empty() ? std::string{} : found.front();
}

std::string SearchDefault() {
    std::error_code ec;
    fs::path game = fs::path(Shipped().assetDir) / "fonts" / "LilitaOne.woff";
    if (fs::is_regular_file(game, ec)) return game.string();
    if (std::string f = FirstFontIn("/usr/share/fonts/truetype/league-spartan", true); !f.empty()) return f;
    if (std::string f = FirstFontIn("/usr/share/fonts/truetype/dejavu", true); !f.empty()) return f;
    return FirstFontIn("/usr/share/fonts", true);
}

}  // namespace

const std::string& FontLibrary::DefaultFontPath() {
    Library& lib = Lib();
    if (!lib.searched) {
        lib.searched = true;
        lib.defaultPath = SearchDefault();
        if (lib.defaultPath.empty()) Log::Warning("No font found for UI texts; texts will not be drawn");
    }
    return lib.defaultPath;
}

void FontLibrary::SetDefaultFontPath(std::string path) {
    Library& lib = Lib();
    lib.searched = true;
    lib.defaultPath = std::move(path);
}

TTF_Font* FontLibrary::Get(std::string_view path, int pixelSize) {
    std::string file = path.empty() ? DefaultFontPath() : std::string(path);
    if (file.empty() || !StartTtf()) return nullptr;
    // Clamped before the key is built, so requests for 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    Library& lib = Lib();
    auto key = std::make_pair(file, pixelSize);
    auto it = lib.fonts.find(key);
    if (it != lib.fonts.end()) return it->second.get();
    // Failures are recorded by file alone: once a file fails at one size, no new size of it is
    // tried, while sizes already open are still found above.
    if (lib.failed.count(file)) return nullptr;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f) {
        Log::Error("Could not open font \"{}\": {}", file, TTF_GetError());
        lib.failed.insert(file);
        return nullptr;
    }
    // The map owns the font and nothing erases entries, so callers may keep the returned pointer
    // but must not close it.
    lib.fonts.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(f));
    return f;
}

// The font object is shared by all users of the same file and size, so it still carries the last
// user's style. The comparisons avoid needless setter calls, which flush SDL_ttf's glyph cache.
void FontMeasurer::ApplyStyle(TTF_Font* font, bool bold, bool italic, int outline) {
    int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    if (TTF_GetFontStyle(font) != style) TTF_SetFontStyle(font, style);
    if (TTF_GetFontOutline(font) != outline) TTF_SetFontOutline(font, outline);
}

float FontMeasurer::Width(std::string_view utf8, float size, bool bold, bool italic) const {
    if (utf8.empty()) return 0;
    TTF_Font* f = FontLibrary::Get(path_, RoundToInt(size));
    if (!f) {
        // Estimated: about half an em per character (continuation bytes do not count).
        int chars = 0;
        // For example, "née" is four bytes but three characters, so at size 20 it is estimated at
        // 3 * 20 * 0.55 = 33.
        for (char c : utf8) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return chars * size * 0.55f;
    }
    ApplyStyle(f, bold, italic, 0);
    // A string_view need not end in a null byte, which TTF_SizeUTF8 relies on.
    std::string s(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    // Measured at a whole pixel size; scale to the fractional size asked for.
    int px = std::clamp(RoundToInt(size), 1, 512);
    // At size 20.4 the font is opened at 20, so a measured width of 100 becomes 102. The divisor
    // must repeat the clamp in Get, or sizes above 512 would come out wrong.
    return static_cast<float>(w) * size / static_cast<float>(px);
}

float FontMeasurer::LineHeight(float size) const {
    TTF_Font* f = FontLibrary::Get(path_, RoundToInt(size));
    if (!f) return size * 1.2f;
    int px = std::clamp(RoundToInt(size), 1, 512);
    return static_cast<float>(TTF_FontLineSkip(f)) * size / static_cast<float>(px);
}

float FontMeasurer::Ascent(float size) const {
    TTF_Font* f = FontLibrary::Get(path_, RoundToInt(size));
    if (!f) return size * 0.95f;
    int px = std::clamp(RoundToInt(size), 1, 512);
    return static_cast<float>(TTF_FontAscent(f)) * size / static_cast<float>(px);
}

}  // namespace engine::ui
