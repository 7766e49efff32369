// Drawing one character of a font as an 8-bit coverage bitmap, the raw material of every
// template: FreeType renders the outline at the pixel size asked for, optionally made
// bolder first, so that one font yields the stroke weights that print and scanning give.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qxdata {

// A font face of a file; a collection (.ttc) holds several faces, told apart by index.
struct FontFace {
    std::string name;   // short name used in reports and for holding a face out
    std::string file;
    int index = 0;
};

// Coverage 0 (paper) to 255 (ink), row by row; empty when the font has no such glyph.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// How one glyph is drawn.
struct DrawStyle {
    int pixelSize = 32;     // em size in pixels
    int emboldenSixtyFourths = 0;  // outline widened by this many 1/64 pixel, on both axes
};

class GlyphRenderer {
public:
    // Opens the face; throws std::runtime_error when FreeType cannot.
    explicit GlyphRenderer(const FontFace& face);
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    // True when the face maps the code point to a glyph of its own.
    bool has(char32_t codePoint) const;
    // The glyph's coverage bitmap, cropped to its drawn pixels; empty when the face has
    // no glyph for the code point or the glyph draws nothing.
    Coverage draw(char32_t codePoint, const DrawStyle& style);

    const FontFace& face() const { return face_; }

private:
    struct Library;
    FontFace face_;
    std::unique_ptr<Library> ft_;
};

}  // namespace qxdata
