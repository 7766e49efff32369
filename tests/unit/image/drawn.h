// Small drawn pictures for the image tests: '#' is ink, '.' background.
#pragma once

#include <string>
#include <vector>

#include "image/image_record.h"

namespace drawn {

using Picture = std::vector<std::string>;

// The ImagePtr takes over the raw pointer that IMG_Create fills in, so callers never free the
// image themselves.
inline qx::ImagePtr make(int width, int height, int kind, int fill = 0) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, kind, fill, nullptr);
    return qx::ImagePtr(image);
}

// A byte-binary (1 = ink) or packed image of the picture.
inline qx::ImagePtr binary(const Picture& picture, int kind = QX_IMAGE_BINARY) {
    // The first row sets the width, so a picture needs at least one row, and no later row may be
    // shorter than the first.
    const int height = static_cast<int>(picture.size());
    const int width = static_cast<int>(picture[0].size());
    qx::ImagePtr image = make(width, height, kind);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Background pixels are left alone because make has already filled the image with 0.
            if (picture[y][x] != '#') continue;
            if (kind == QX_IMAGE_PACKED)
                qx::IMG_SetPackedPixel(*image, x, y, true);
            else
                image->rows[y][x] = 1;
        }
    return image;
}

// Any nonzero byte counts as ink in an unpacked image; a packed one needs the bit accessor, since
// x is not a byte index there.
inline bool ink(const TMastImage& image, int x, int y) {
    if (qx::IMG_IsPacked(&image)) return qx::IMG_PackedPixel(image, x, y);
    return image.rows[y][x] != 0;
}

// The picture of a binary image.
inline Picture picture(const TMastImage& image) {
    Picture rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) row += ink(image, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Byte rows of a picture, for routines that take a raster.
struct Raster {
    // Owns the pixels; rows only points into these buffers, so a copied Raster would still refer
    // to the original's bytes.
    std::vector<std::vector<unsigned char>> bytes;
    std::vector<unsigned char*> rows;

    explicit Raster(const Picture& picture, unsigned char inkValue = 1) {
        for (const std::string& line : picture) {
            std::vector<unsigned char> row;
            for (char c : line) row.push_back(c == '#' ? inkValue : 0);
            bytes.push_back(row);
        }
        for (auto& row : bytes) rows.push_back(row.data());
    }
    // Writes made through this table land in bytes, so picture() shows a routine's result after it
    // has run in place.
    unsigned char** table() { return rows.data(); }
    int width() const { return static_cast<int>(bytes[0].size()); }
    int height() const { return static_cast<int>(bytes.size()); }
    Picture picture() const {
        Picture out;
        for (const auto& row : bytes) {
            std::string line;
            for (unsigned char v : row) line += v ? '#' : '.';
            out.push_back(line);
        }
        return out;
    }
};

}  // namespace drawn
