#pragma once
// Fonts for UI texts, on SDL2_ttf. Loaded fonts are shared per (file, pixel size) and kept for the
// process's life; SDL_ttf is started on first use. Game thread only.
//
// The default font is the game font (fonts/LilitaOne.woff in the asset folder), else the first of
// the League Spartan files, else any TrueType font found under /usr/share/fonts. When no font can
// be opened, texts still lay out with estimated metrics (one warning) and draw nothing.
#include <SDL_ttf.h>

#include <string>
#include <string_view>

#include "engine/ui/text_layout.h"

namespace engine::ui {

class FontLibrary {
public:
    // The path of the default font, searched once; empty when none exists.
    static const std::string& DefaultFontPath();
    // Replaces the default font for texts whose font is empty (the game may ship its own).
    static void SetDefaultFontPath(std::string path);

    // The font at a pixel size (clamped to 1..512); an empty path means the default. Null when the
    // file cannot be opened (logged once per path).
    static TTF_Font* Get(std::string_view path, int pixelSize);
};

// Measures with a real font, or estimates when the font cannot be opened.
class FontMeasurer : public TextMeasurer {
public:
    explicit FontMeasurer(std::string path) : path_(std::move(path)) {}

    float Width(std::string_view utf8, float size, bool bold, bool italic) const override;
    float LineHeight(float size) const override;
    float Ascent(float size) const override;

    // Sets the style on the shared font object before measuring or rendering with it.
    static void ApplyStyle(TTF_Font* font, bool bold, bool italic, int outline);

private:
    std::string path_;
};

}  // namespace engine::ui
