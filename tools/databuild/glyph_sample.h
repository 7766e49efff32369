// One training or test sample of a character: a font's glyph printed the way card text
// reaches the reader (size, stroke weight, paper and ink levels, blur, sensor noise),
// binarised and scaled into the 48 x 48 work image by the engine's own code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/char_image.h"
#include "databuild/glyph_render.h"
#include "ocr/features/feature_record.h"

namespace qxdata {

// The 48 x 48 character image the feature extractors read, 0 or 1 per byte.
struct WorkBitmap {
    std::array<uint8_t, qx::kWorkImageSide * qx::kWorkImageSide> pixels{};
    // Width and height of the ink box it was scaled from.
    int boxWidth = 0;
    int boxHeight = 0;
};

// How one sample is printed and scanned.
struct PrintStyle {
    DrawStyle draw;
    int paper = 225;        // background gray level
    int ink = 40;           // gray level of solid ink
    double blur = 0.6;      // Gaussian sigma in pixels
    double noise = 2.5;     // sigma of the gray noise
    uint32_t seed = 1;      // of the noise
};

// Prints the glyph onto gray paper with a margin; nullopt when the font lacks it.
struct GrayPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};
std::optional<GrayPicture> printGlyph(GlyphRenderer& renderer, char32_t codePoint, const PrintStyle& style);

// The picture as the readers see it: binarised, cut to its ink and normalised. Nullopt
// when it holds no ink or the engine refuses the box.
std::optional<WorkBitmap> normalisePicture(const GrayPicture& picture,
                                           qxtools::BoxPolicy policy = qxtools::BoxPolicy::Square);
// The picture in the engine's gray image record.
qxtools::ImagePtr grayImageOf(const GrayPicture& picture);

// Writes the picture as an 8-bit gray BMP file; false when the file cannot be written.
bool writeGrayBmp(const GrayPicture& picture, const std::string& path);

}  // namespace qxdata
