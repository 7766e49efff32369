// Drawn card pictures for the classifier and noise tests: characters are "日"-shaped
// glyphs (one connected component each), laid out as the text of an identity card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_records.h"
#include "pipeline/pipeline_context.h"
#include "image/image_record.h"

namespace cardtest {

// A byte raster, 1 = ink, that becomes a byte-binary, gray or packed image.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // A glyph whose box starts at (x, y): an outline with a bar across its middle.
    void glyph(int x, int y, int w, int h, int stroke = 4);
    // count glyphs from x on, pitch apart.
    void glyphRow(int x, int y, int count, int w, int h, int pitch, int stroke = 4);
    void fill(int x0, int y0, int x1, int y1);
    // An outline of the given stroke.
    void ring(int x0, int y0, int x1, int y1, int stroke);
    void ellipse(int cx, int cy, int rx, int ry);

    // The canvas turned clockwise by 90, 180 or 270 degrees.
    Canvas turned(int degrees) const;

    bool inked(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x] != 0; }

    qx::ImagePtr byteBinary() const;  // kind 2, 1 = ink
    qx::ImagePtr gray() const;        // kind 4, ink 40 on paper 225
    qx::ImagePtr packed() const;      // kind 1
    qx::ImagePtr colour() const;      // kind 8, dark blue ink on cream paper

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// Identity-card faces at the classifier's working size (1440 x 908): the front with its
// portrait and the identity number at the bottom, the back with the emblem, titles and
// two lines at the bottom, and the temporary card with seven lines.
Canvas drawnFront();
Canvas drawnBack();
Canvas drawnTemporary();

// A separable Gaussian blur of a gray image with standard deviation sigma, into a new
// image; the edges repeat their last pixel.
qx::ImagePtr gaussianBlur(const TMastImage& gray, double sigma);

// Ink pixels of any binary or 0/255 gray image inside the inclusive rectangle.
int inkIn(const TMastImage& image, int x0, int y0, int x1, int y1);
// True when both images have the same size and the same ink everywhere.
bool sameInk(const TMastImage& a, const TMastImage& b);

// An engine context with a transform log of its own, as the request gives the classifier.
struct ClassifierContext {
    EngineContext context{};
    qx::TransformLog log{};
    ClassifierContext() { context.classifyLog = &log; }
    ClassifierContext(const ClassifierContext&) = delete;
    ClassifierContext& operator=(const ClassifierContext&) = delete;
    int angle() const { return log.entries[0]; }
};

// A handle block with a bare engine behind it, enough for the image exports.
struct BareEngine {
    EngineHandle block{};
    qx::EngineRecord record{};
    BareEngine();
    BareEngine(const BareEngine&) = delete;
    BareEngine& operator=(const BareEngine&) = delete;
    QX_HANDLE handle() { return &block; }
};

}  // namespace cardtest
