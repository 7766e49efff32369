// Small gray pages drawn for the binariser tests: a lit background, dark (or light)
// strokes at known places, and counts of where ink came out.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "image/image_record.h"

namespace g2btest {

// Inclusive pixel box.
struct Box {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct Drawing {
    std::vector<Box> strokes;
    bool inked(int x, int y) const;
    // The drawing moved and scaled: every coordinate times k.
    Drawing scaled(int k) const;
};

// Lines of block characters (an H, then a box, alternately) of the given size with
// strokes `stroke` pixels wide, starting at (left, top), one character gap apart.
Drawing textLines(int left, int top, int lines, int perLine, int charW, int charH, int stroke);

using Level = std::function<int(int x, int y)>;

// One byte per pixel, 1 on the strokes.
std::vector<uint8_t> rasterise(const Drawing& drawing, int width, int height);

// Light paper lit from the left: 150 at the left edge rising to 230 at the right.
Level unevenPaper(int width);

// Printed ink: dark, with the small variation of real print (40..50).
Level printInk();

// The same paper as a camera sees it, with a little sensor noise (-3..3).
Level noisyPaper(int width);

// A gray page of the background with the strokes in ink.
qx::ImagePtr drawPage(int width, int height, const Drawing& drawing, const Level& background, const Level& ink);

// drawPage(width, height, drawing, unevenPaper(width), printInk()), drawn fast enough
// for pictures of millions of pixels.
qx::ImagePtr printedPage(int width, int height, const Drawing& drawing);

// A gray page of one level function.
qx::ImagePtr grayPage(int width, int height, const Level& level);

// Pixels of the image for which the predicate holds.
int countPixels(const TMastImage& image, const std::function<bool(int x, int y, int value)>& pred);

// How a binary result matches a drawing.
struct Match {
    int drawn = 0;    // stroke pixels
    int missed = 0;   // stroke pixels not ink
    int stray = 0;    // ink outside every stroke
};

// The three forms a binary result comes in.
enum class Ink {
    One,     // byte binary, 1 = ink
    Zero,    // gray 0/255, 0 = ink
    Packed,  // one bit a pixel, set bit = ink
};

bool isInk(const TMastImage& image, Ink form, int x, int y);

Match compare(const TMastImage& image, const Drawing& drawing, Ink form);

// A box blur of the given radius, repeated `passes` times, into a new image.
qx::ImagePtr blurred(const TMastImage& image, int radius, int passes);

}  // namespace g2btest
