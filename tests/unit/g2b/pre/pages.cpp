/*
 * Draws synthetic text pages and measures the ink left on them, so a test can compare a page
 * before and after an operation. Layouts become lists of inclusive boxes, which drawPage turns and
 * rasterises into a packed or byte image. The measures read pixels through ink(), so they work
 * alike on both kinds. The slope is fitted band by band, so it is meaningful only while the tilt
 * leaves blank rows between text lines. Cells is separate: a plain byte raster with a row-pointer
 * table.
 */
#include "pages.h"

#include <algorithm>
#include <cmath>

namespace pretest {
namespace {

// Does no bounds check; drawPage clamps x and y to the page before calling.
void setInk(TMastImage& image, int x, int y) {
    if (qx::IMG_IsPacked(&image))
        qx::IMG_SetPackedPixel(image, x, y, true);
    else
        image.rows[y][x] = 1;
}

}  // namespace

Drawing textLines(const TextLayout& l) {
    Drawing d;
    for (int line = 0; line < l.lines; ++line) {
        const int y0 = l.top + line * (l.charH + l.lineGap), y1 = y0 + l.charH - 1;
        for (int i = 0; i < l.perLine; ++i) {
            const int x0 = l.left + i * (l.charW + l.charGap), x1 = x0 + l.charW - 1;
            d.add({x0, y0, x0 + l.stroke - 1, y1});
            d.add({x1 - l.stroke + 1, y0, x1, y1});
            if (i % 2 == 0) {
                // Centres the H's bar on the character: rows 40 to 69 with stroke 4 give 54 - 2 =
                // 52, so the bar fills rows 52 to 55.
                const int mid = (y0 + y1) / 2 - l.stroke / 2;
                d.add({x0, mid, x1, mid + l.stroke - 1});
            } else {
                d.add({x0, y0, x1, y0 + l.stroke - 1});
                d.add({x0, y1 - l.stroke + 1, x1, y1});
            }
        }
    }
    return d;
}

qx::ImagePtr drawPage(int w, int h, const Drawing& drawing, double degrees, int kind) {
    TMastImage* raw = nullptr;
    qx::IMG_Create(&raw, w, h, kind, 0, nullptr);
    qx::ImagePtr page(raw);
    const double t = degrees * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
    const double cx = w / 2.0, cy = h / 2.0;
    // Each stroke is turned as a whole; only the pixels of its turned box are tested.
    for (const Box& b : drawing.strokes) {
        double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
        // The far edges are x1 + 1 and y1 + 1 because an inclusive box covers its last pixel
        // whole.
        for (double u : {double(b.x0), b.x1 + 1.0})
            for (double v : {double(b.y0), b.y1 + 1.0}) {
                const double x = cx + (u - cx) * c + (v - cy) * s, y = cy - (u - cx) * s + (v - cy) * c;
                lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y);
                hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
            }
        for (int y = std::max(0, int(std::floor(lo[1]))); y <= std::min(h - 1, int(std::ceil(hi[1]))); ++y)
            for (int x = std::max(0, int(std::floor(lo[0]))); x <= std::min(w - 1, int(std::ceil(hi[0]))); ++x) {
                // Works backwards from each page pixel's centre to the unturned drawing, so a
                // turned stroke gets no holes from rounding. At 0 degrees a box over columns 10 to
                // 12 takes centres 10.5, 11.5 and 12.5 and rejects 13.5.
                const double px = x + 0.5 - cx, py = y + 0.5 - cy;
                const double u = cx + px * c - py * s, v = cy + px * s + py * c;
                if (u >= b.x0 && u < b.x1 + 1 && v >= b.y0 && v < b.y1 + 1) setInk(*page, x, y);
            }
    }
    return page;
}

bool ink(const TMastImage& image, int x, int y) {
    if (qx::IMG_IsPacked(&image)) return qx::IMG_PackedPixel(image, x, y);
    return image.rows[y][x] != 0;
}

long inkIn(const TMastImage& image, const Box& b) {
    long n = 0;
    // Clipped to the image, so a box may overhang it; one wholly outside counts 0.
    for (int y = std::max(b.y0, 0); y <= std::min<int>(b.y1, image.height - 1); ++y)
        for (int x = std::max(b.x0, 0); x <= std::min<int>(b.x1, image.width - 1); ++x)
            if (ink(image, x, y)) ++n;
    return n;
}

long inkCount(const TMastImage& image) { return inkIn(image, {0, 0, image.width - 1, image.height - 1}); }

std::vector<std::pair<int, int>> inkBands(const TMastImage& image) {
    std::vector<std::pair<int, int>> bands;
    int start = -1;
    // Runs one row past the end: that row counts as blank and closes a band reaching the last row.
    for (int y = 0; y <= image.height; ++y) {
        bool inked = false;
        for (int x = 0; y < image.height && x < image.width && !inked; ++x) inked = ink(image, x, y);
        if (inked && start < 0) start = y;
        if (!inked && start >= 0) {
            bands.emplace_back(start, y - 1);
            start = -1;
        }
    }
    return bands;
}

double textSlopeDegrees(const TMastImage& image, int minRows) {
    double total = 0;
    int counted = 0;
    for (const auto& [first, last] : inkBands(image)) {
        // Leaves out low bands such as specks, whose slope would otherwise weigh as much as a
        // whole text line's.
        if (last - first + 1 < minRows) continue;
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < image.width; ++x)
                if (ink(image, x, y)) {
                    n += 1;
                    sx += x;
                    sy += y;
                    sxx += static_cast<double>(x) * x;
                    sxy += static_cast<double>(x) * y;
                }
        // Least-squares slope of row against column; the band needs ink in at least two columns,
        // or the divisor is zero.
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        // Rows grow downwards: a line rising to the right has a negative slope.
        total += -std::atan(slope) * 180.0 / M_PI;
        ++counted;
    }
    return counted ? total / counted : 0;
}

Cells::Cells(const std::vector<std::string>& art, unsigned char inkValue) {
    for (const std::string& line : art) {
        std::vector<unsigned char> row;
        for (char ch : line) row.push_back(ch == '#' ? inkValue : 0);
        bytes.push_back(row);
    }
    // The pointers lead into bytes, so they are taken once all rows are in place, and bytes must
    // not be resized afterwards.
    for (auto& row : bytes) rows.push_back(row.data());
}

Cells::Cells(int w, int h) : bytes(h, std::vector<unsigned char>(w, 0)) {
    for (auto& row : bytes) rows.push_back(row.data());
}

// Unlike drawPage this does not clip: the box must lie inside the raster.
void Cells::fill(const Box& b, unsigned char value) {
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) bytes[y][x] = value;
}

std::vector<std::string> Cells::art() const {
    std::vector<std::string> out;
    for (const auto& row : bytes) {
        std::string line;
        for (unsigned char v : row) line += v ? '#' : '.';
        out.push_back(line);
    }
    return out;
}

}  // namespace pretest
