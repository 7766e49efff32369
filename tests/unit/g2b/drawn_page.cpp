#include "drawn_page.h"

#include <algorithm>

namespace g2btest {

bool Drawing::inked(int x, int y) const {
    return std::any_of(strokes.begin(), strokes.end(), [&](const Box& b) { return b.holds(x, y); });
}

Drawing Drawing::scaled(int k) const {
    Drawing out;
    for (const Box& b : strokes) out.strokes.push_back({b.x0 * k, b.y0 * k, b.x1 * k + k - 1, b.y1 * k + k - 1});
    return out;
}

Drawing textLines(int left, int top, int lines, int perLine, int charW, int charH, int stroke) {
    Drawing d;
    for (int line = 0; line < lines; ++line) {
        const int y0 = top + line * 2 * charH;
        const int y1 = y0 + charH - 1;
        for (int i = 0; i < perLine; ++i) {
            const int x0 = left + i * (charW + charW / 2);
            const int x1 = x0 + charW - 1;
            d.strokes.push_back({x0, y0, x0 + stroke - 1, y1});
            d.strokes.push_back({x1 - stroke + 1, y0, x1, y1});
            const int mid = (y0 + y1) / 2 - stroke / 2;
            if (i % 2 == 0) {
                d.strokes.push_back({x0, mid, x1, mid + stroke - 1});
            } else {
                d.strokes.push_back({x0, y0, x1, y0 + stroke - 1});
                d.strokes.push_back({x0, y1 - stroke + 1, x1, y1});
            }
        }
    }
    return d;
}

Level unevenPaper(int width) {
    return [width](int x, int) { return 150 + 80 * x / std::max(width - 1, 1); };
}

qx::ImagePtr printedPage(int width, int height, const Drawing& drawing) {
    qx::ImagePtr page(qx::IMG_NewFilled(width, height, 255));
    const std::vector<uint8_t> mask = rasterise(drawing, width, height);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = page->rows[y];
        const uint8_t* drawn = mask.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<unsigned char>(drawn[x] ? 40 + (x * 7 + y * 13) % 11 : 150 + 80 * x / std::max(width - 1, 1));
    }
    return page;
}

Level noisyPaper(int width) {
    const Level paper = unevenPaper(width);
    return [paper](int x, int y) {
        const uint32_t hash = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
        return paper(x, y) + static_cast<int>(((hash * 2654435761u) >> 16) % 7) - 3;
    };
}

qx::ImagePtr grayPage(int width, int height, const Level& level) {
    qx::ImagePtr page(qx::IMG_NewFilled(width, height, 255));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) page->rows[y][x] = static_cast<unsigned char>(std::clamp(level(x, y), 0, 255));
    return page;
}

Level printInk() {
    return [](int x, int y) { return 40 + (x * 7 + y * 13) % 11; };
}

std::vector<uint8_t> rasterise(const Drawing& drawing, int width, int height) {
    std::vector<uint8_t> mask(static_cast<size_t>(width) * height);
    for (const Box& b : drawing.strokes)
        for (int y = std::max(b.y0, 0); y <= std::min(b.y1, height - 1); ++y)
            for (int x = std::max(b.x0, 0); x <= std::min(b.x1, width - 1); ++x) mask[static_cast<size_t>(y) * width + x] = 1;
    return mask;
}

qx::ImagePtr drawPage(int width, int height, const Drawing& drawing, const Level& background, const Level& ink) {
    const std::vector<uint8_t> mask = rasterise(drawing, width, height);
    return grayPage(width, height, [&](int x, int y) {
        return mask[static_cast<size_t>(y) * width + x] ? ink(x, y) : background(x, y);
    });
}

int countPixels(const TMastImage& image, const std::function<bool(int, int, int)>& pred) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += pred(x, y, image.rows[y][x]);
    return n;
}

bool isInk(const TMastImage& image, Ink form, int x, int y) {
    const unsigned char* row = image.rows[y];
    switch (form) {
        case Ink::One: return row[x] == 1;
        case Ink::Zero: return row[x] == 0;
        case Ink::Packed: return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
    }
    return false;
}

Match compare(const TMastImage& image, const Drawing& drawing, Ink form) {
    Match m;
    const std::vector<uint8_t> mask = rasterise(drawing, image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const bool drawn = mask[static_cast<size_t>(y) * image.width + x];
            const bool ink = isInk(image, form, x, y);
            m.drawn += drawn;
            m.missed += drawn && !ink;
            m.stray += !drawn && ink;
        }
    return m;
}

qx::ImagePtr blurred(const TMastImage& image, int radius, int passes) {
    qx::ImagePtr out(qx::IMG_NewFilled(image.width, image.height, 255));
    std::vector<int> a(static_cast<size_t>(image.width) * image.height), b(a.size());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) a[static_cast<size_t>(y) * image.width + x] = image.rows[y][x];
    const int w = image.width, h = image.height;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0, n = 0;
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int xx = std::clamp(x + dx, 0, w - 1);
                    sum += a[static_cast<size_t>(y) * w + xx];
                    ++n;
                }
                b[static_cast<size_t>(y) * w + x] = sum / n;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0, n = 0;
                for (int dy = -radius; dy <= radius; ++dy) {
                    const int yy = std::clamp(y + dy, 0, h - 1);
                    sum += b[static_cast<size_t>(yy) * w + x];
                    ++n;
                }
                a[static_cast<size_t>(y) * w + x] = sum / n;
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out->rows[y][x] = static_cast<unsigned char>(a[static_cast<size_t>(y) * w + x]);
    return out;
}

}  // namespace g2btest
