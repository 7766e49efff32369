/*
 * Draws synthetic card faces on a one-byte-a-pixel canvas, exports them as images of several kinds
 * and measures the ink in a result. A test draws a face, may add marks or turn it, then exports
 * it; an export is a new image, so one canvas supplies both an input and an untouched reference.
 * Shapes come down to fill, which clips at the border. The tests use the coordinates of the faces
 * as measuring areas, so the two must change together.
 */
#include "drawn_card.h"

#include <algorithm>
#include <cmath>

#include "image/kind_convert.h"

namespace cardtest {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

// Both corners are inclusive, so fill(x, y, x, y) sets one pixel. The bounds are clipped, so
// shapes may hang over the border, and swapped corners draw nothing.
void Canvas::fill(int x0, int y0, int x1, int y1) {
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x)
            pixels_[static_cast<size_t>(y) * width_ + x] = 1;
}

// The stroke grows inwards: with y0 = 70, y1 = 320 and a stroke of 30 the bars cover rows 70 to 99
// and 291 to 320. Overlap at the corners is harmless because fill sets pixels and does not add.
void Canvas::ring(int x0, int y0, int x1, int y1, int stroke) {
    fill(x0, y0, x1, y0 + stroke - 1);
    fill(x0, y1 - stroke + 1, x1, y1);
    fill(x0, y0, x0 + stroke - 1, y1);
    fill(x1 - stroke + 1, y0, x1, y1);
}

// The bar joins both sides, which keeps the glyph one component: with h = 46 and stroke 4 it
// covers rows 21 to 24 of the box. A 6 x 6 glyph at stroke 4 has no room for holes and becomes a
// solid square of 36 pixels.
void Canvas::glyph(int x, int y, int w, int h, int stroke) {
    ring(x, y, x + w - 1, y + h - 1, stroke);
    const int middle = y + h / 2 - stroke / 2;
    fill(x, middle, x + w - 1, middle + stroke - 1);
}

// pitch runs from left edge to left edge, so the gap is pitch - w. The front's identity number, 18
// glyphs of 32 at pitch 44 from 475, ends at 475 + 17 * 44 + 31 = 1254.
void Canvas::glyphRow(int x, int y, int count, int w, int h, int pitch, int stroke) {
    for (int i = 0; i < count; ++i) glyph(x + i * pitch, y, w, h, stroke);
}

void Canvas::ellipse(int cx, int cy, int rx, int ry) {
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) fill(x, y, x, y);
        }
}

Canvas Canvas::turned(int degrees) const {
    const bool quarter = degrees == 90 || degrees == 270;
    Canvas t(quarter ? height_ : width_, quarter ? width_ : height_);
    for (int y = 0; y < t.height_; ++y)
        for (int x = 0; x < t.width_; ++x) {
            // Looking up the source of each target pixel leaves no gaps. At 90 degrees the
            // target's top right pixel reads source (0, 0), a clockwise turn; an angle other than
            // the three gives a plain copy.
            int sx = x, sy = y;
            if (degrees == 90) sx = y, sy = height_ - 1 - x;
            if (degrees == 180) sx = width_ - 1 - x, sy = height_ - 1 - y;
            if (degrees == 270) sx = width_ - 1 - y, sy = x;
            t.pixels_[static_cast<size_t>(y) * t.width_ + x] = inked(sx, sy);
        }
    return t;
}

qx::ImagePtr Canvas::byteBinary() const {
    qx::ImagePtr image(qx::IMG_NewFilled(width_, height_, 0));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) image->rows[y][x] = inked(x, y) ? 1 : 0;
    return image;
}

// Ink is 40 here, while inkAt takes only 0 as ink in a gray image, so inkIn finds nothing in this
// picture until it has been binarised.
qx::ImagePtr Canvas::gray() const {
    qx::ImagePtr image(qx::IMG_NewFilled(width_, height_, 225));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (inked(x, y)) image->rows[y][x] = 40;
    return image;
}

qx::ImagePtr Canvas::packed() const {
    qx::ImagePtr image = byteBinary();
    qx::IMG_PackBinary(image.get());
    return image;
}

qx::ImagePtr Canvas::colour() const {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width_, height_, QX_IMAGE_COLOR, 0, nullptr);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            unsigned char* p = image->rows[y] + 3 * x;
            const bool ink = inked(x, y);
            p[0] = ink ? 30 : 235;
            p[1] = ink ? 35 : 228;
            p[2] = ink ? 70 : 212;
        }
    return qx::ImagePtr(image);
}

qx::ImagePtr gaussianBlur(const TMastImage& gray, double sigma) {
    const int W = gray.width, H = gray.height;
    // Three standard deviations hold nearly the whole bell: sigma 7.2 gives ceil(21.6) = 22, a
    // kernel of 45 weights. sigma must be above 0, since it divides below.
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel(2 * reach + 1);
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) sum += kernel[i + reach] = std::exp(-0.5f * i * i / float(sigma * sigma));
    // Weights that sum to 1 keep flat areas at their own level and the result within 0 to 255,
    // which the narrowing cast at the end relies on.
    for (float& k : kernel) k /= sum;
    // Rows first into a float plane, then each output row as a weighted sum of rows.
    std::vector<float> across(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y) {
        const unsigned char* row = gray.rows[y];
        float* out = &across[static_cast<size_t>(y) * W];
        for (int x = 0; x < W; ++x) {
            float a = 0;
            for (int i = -reach; i <= reach; ++i) a += kernel[i + reach] * row[std::clamp(x + i, 0, W - 1)];
            out[x] = a;
        }
    }
    qx::ImagePtr blurred(qx::IMG_NewFilled(W, H, 255));
    std::vector<float> acc(W);
    for (int y = 0; y < H; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int i = -reach; i <= reach; ++i) {
            const float* from = &across[static_cast<size_t>(std::clamp(y + i, 0, H - 1)) * W];
            const float k = kernel[i + reach];
            for (int x = 0; x < W; ++x) acc[x] += k * from[x];
        }
        for (int x = 0; x < W; ++x) blurred->rows[y][x] = static_cast<unsigned char>(std::lround(acc[x]));
    }
    return blurred;
}

// Measures as a card of 1440 x 908 pixels shows them; character boxes 46 high.
Canvas drawnFront() {
    Canvas c(1440, 908);
    for (int y : {125, 240, 350, 465}) c.glyphRow(100, y, 2, 40, 42, 62);  // labels
    c.glyphRow(255, 125, 3, 46, 46, 56);             // name
    c.glyph(255, 240, 46, 46);                      // sex
    c.glyphRow(400, 240, 2, 40, 42, 50);             // nation
    c.glyph(550, 240, 46, 46);
    c.glyphRow(255, 350, 4, 28, 44, 34);             // birth: year
    c.glyph(400, 350, 44, 44);
    c.glyph(490, 350, 28, 44);                      //   month
    c.glyph(540, 350, 44, 44);
    c.glyphRow(600, 350, 2, 28, 44, 34);             //   day
    c.glyph(685, 350, 44, 44);
    c.glyphRow(255, 465, 11, 44, 46, 50);            // address
    c.glyphRow(255, 538, 10, 44, 46, 50);
    c.glyphRow(475, 745, 18, 32, 48, 44);            // identity number
    c.ellipse(1120, 410, 190, 250);                 // portrait
    return c;
}

Canvas drawnBack() {
    Canvas c(1440, 908);
    c.ring(100, 70, 350, 320, 30);                  // emblem
    c.fill(190, 160, 260, 230);
    c.glyphRow(505, 115, 7, 60, 64, 104);            // title
    c.glyphRow(495, 290, 5, 110, 120, 150);          // big title
    c.glyphRow(340, 640, 4, 40, 40, 48);             // authority
    c.glyphRow(590, 640, 9, 40, 40, 47);
    c.glyphRow(340, 745, 4, 40, 40, 48);             // validity
    for (int part = 0; part < 2; ++part) {          // 2013.12.15-2023.12.15
        // Four digits end at x + 107, the dot takes x + 113 to x + 118 and the next digits start
        // at x + 124, so five clear columns on either side keep the dot a component of its own.
        const int x = 590 + part * 260;
        c.glyphRow(x, 745, 4, 24, 40, 28);
        c.fill(x + 113, 779, x + 118, 784);
        c.glyphRow(x + 124, 745, 2, 24, 40, 28);
        c.fill(x + 181, 779, x + 186, 784);
        c.glyphRow(x + 192, 745, 2, 24, 40, 28);
    }
    // The dash fits between the first date's end at 833 and the second's start at 850 without
    // touching either.
    c.fill(838, 764, 848, 767);
    return c;
}

Canvas drawnTemporary() {
    Canvas c(1440, 908);
    c.glyphRow(110, 88, 2, 38, 40, 42);              // name
    c.glyphRow(235, 88, 2, 40, 42, 44);
    c.glyphRow(110, 190, 2, 38, 40, 42);             // sex and nation
    c.glyph(235, 190, 40, 42);
    c.glyphRow(335, 190, 2, 38, 40, 42);
    c.glyphRow(447, 190, 3, 40, 42, 44);
    c.glyphRow(110, 293, 2, 38, 40, 42);             // birth
    c.glyphRow(235, 293, 4, 24, 40, 28);
    c.glyph(350, 293, 40, 42);
    c.glyphRow(395, 293, 2, 24, 40, 28);
    c.glyph(455, 293, 40, 42);
    c.glyphRow(500, 293, 2, 24, 40, 28);
    c.glyph(560, 293, 40, 42);
    c.glyphRow(110, 393, 2, 38, 40, 42);             // address
    c.glyphRow(235, 393, 10, 40, 42, 48);
    c.glyphRow(110, 610, 4, 38, 40, 42);             // validity
    c.glyphRow(313, 610, 12, 24, 40, 29);
    c.glyphRow(110, 688, 4, 38, 40, 42);             // authority
    c.glyphRow(313, 688, 6, 40, 42, 48);
    c.glyphRow(110, 760, 6, 38, 40, 42);             // identity number
    c.glyphRow(480, 760, 18, 30, 46, 41);
    c.ellipse(1170, 410, 190, 250);                 // portrait
    return c;
}

namespace {

bool inkAt(const TMastImage& image, int x, int y) {
    // Packed rows hold bits and cannot be indexed by x, so they are sorted out first. Gray has 0
    // for ink, the reverse of byte binary.
    if (qx::IMG_IsPacked(&image)) return qx::IMG_PackedPixel(image, x, y);
    if (qx::IMG_IsGray(&image)) return image.rows[y][x] == 0;
    return image.rows[y][x] != 0;
}

}  // namespace

int inkIn(const TMastImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, image.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, image.width - 1); ++x) n += inkAt(image, x, y);
    return n;
}

bool sameInk(const TMastImage& a, const TMastImage& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (inkAt(a, x, y) != inkAt(b, x, y)) return false;
    return true;
}

BareEngine::BareEngine() {
    // record points into block and block back at record, so the object has to stay where it was
    // built; a copy would still point at the first one.
    qx::ENG_InitContext(&block.context);
    record.context = &block.context;
    block.engine = &record;
}

}  // namespace cardtest
