// Small pictures and files for the image-file tests: bitmaps assembled field by field,
// and JPEG and PNG files written and read straight through libjpeg and libpng, so that
// expected values never come from the engine's own readers or writers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_record.h"

namespace imagefile {

using Bytes = std::vector<uint8_t>;

// A unique path in the test's temporary folder.
std::string tempPath(const std::string& name);
Bytes readBytes(const std::string& path);
void writeBytes(const std::string& path, const Bytes& bytes);
bool fileExists(const std::string& path);

qx::ImagePtr makeImage(int width, int height, int kind, int fill);

// A bitmap file: rows in file order (bottom row first) without padding; the builder pads
// them and fills the headers. Fields left at their defaults describe a plain file.
struct BmpDraft {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bits = 8;
    std::vector<std::array<uint8_t, 3>> palette;  // red, green, blue
    std::vector<Bytes> rows;
    uint32_t infoSize = 40;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    int32_t pelsPerMetre = 11811;
    int64_t dataOffset = -1;  // -1: right after the palette
};
Bytes bmpFile(const BmpDraft& draft);
// A little-endian field of a file.
uint32_t fieldU32(const Bytes& file, size_t offset);
uint16_t fieldU16(const Bytes& file, size_t offset);
void setU32(Bytes& file, size_t offset, uint32_t value);

// A JPEG written by libjpeg directly: rows of width * components samples.
void writeJpeg(const std::string& path, int width, int height, int components, const Bytes& samples,
               int quality = 100, bool cmyk = false);

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    int components = 0;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
    Bytes samples;  // width * components a row
};
// Decoded by libjpeg directly; components 0 when the file does not decode.
DecodedJpeg decodeJpeg(const std::string& path);

// A PNG written by libpng directly: rows of packed samples as the colour type and bit
// depth lay them out.
struct PngDraft {
    int width = 0;
    int height = 0;
    int colourType = 0;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<Bytes> rows;
};
Bytes pngFile(const PngDraft& draft);

}  // namespace imagefile
