// Pages drawn for the pre-processing tests: lines of block characters at a known skew,
// blots and specks, rasterised into packed or byte-binary images; and measures of what
// came back (the slope of the text lines, where the ink is).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "image/image_record.h"

namespace pretest {

// Inclusive pixel box.
struct Box {
    int x0, y0, x1, y1;
};

struct Drawing {
    std::vector<Box> strokes;
    Drawing() = default;
    Drawing(std::initializer_list<Box> boxes) : strokes(boxes) {}
    void add(const Box& b) { strokes.push_back(b); }
    void add(const Drawing& other) { strokes.insert(strokes.end(), other.strokes.begin(), other.strokes.end()); }
};

struct TextLayout {
    int left = 40, top = 40;
    int lines = 4, perLine = 8;
    int charW = 24, charH = 30, stroke = 4;
    int charGap = 12, lineGap = 50;
};

// Lines of characters, an H and a framed box by turns.
Drawing textLines(const TextLayout& layout);

// The drawing rasterised into a w x h image of the kind (packed or byte binary), turned
// by `degrees` about the page centre: positive degrees make the text rise to the right.
qx::ImagePtr drawPage(int w, int h, const Drawing& drawing, double degrees = 0, int kind = QX_IMAGE_PACKED);

bool ink(const TMastImage& image, int x, int y);
long inkCount(const TMastImage& image);
long inkIn(const TMastImage& image, const Box& box);

// The slope in degrees of the text lines found as bands of the row projection (positive
// rising to the right), fitted over every ink pixel of each band and averaged over the
// bands of at least minRows rows.
double textSlopeDegrees(const TMastImage& image, int minRows = 10);
// The bands of rows holding ink, as (first, last) pairs.
std::vector<std::pair<int, int>> inkBands(const TMastImage& image);

// A byte raster from text art: '#' is ink (value `inkValue`), anything else 0.
struct Cells {
    std::vector<std::vector<unsigned char>> bytes;
    std::vector<unsigned char*> rows;
    explicit Cells(const std::vector<std::string>& art, unsigned char inkValue = 1);
    Cells(int w, int h);
    unsigned char** table() { return rows.data(); }
    int width() const { return static_cast<int>(bytes[0].size()); }
    int height() const { return static_cast<int>(bytes.size()); }
    void fill(const Box& b, unsigned char value = 1);
    std::vector<std::string> art() const;
};

}  // namespace pretest
