// Small drawn images for the card image routines.
#pragma once

#include <initializer_list>

#include "image/image_record.h"

namespace imagingtest {

// A new image of the kind with every byte set to fill.
inline qx::ImagePtr filled(int width, int height, int kind, int fill) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, kind, fill, nullptr);
    return qx::ImagePtr(image);
}

inline void paint(TMastImage& image, int x0, int y0, int x1, int y1, unsigned char value) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) image.rows[y][x] = value;
}

inline int countValue(const TMastImage& image, unsigned char value) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += image.rows[y][x] == value;
    return n;
}

}  // namespace imagingtest
