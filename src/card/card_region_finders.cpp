// Card region finders on gray images. The line finder works on a copy sampled down to
// about 320 x 240 (W' x H' work pixels); its border is assembled from the corners where
// a traced horizontal and a traced vertical line meet, and a side without a corner is
// searched among the lines.
#include "card/card_region_finders.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "card/edge_lines.h"
#include "g2b/components.h"
#include "g2b/flat_components.h"
#include "image/histogram_tools.h"
#include "image/image_crop.h"

namespace qx {
namespace {

constexpr unsigned char kWhite = 255;
// Images smaller than this either way are used unsampled.
constexpr int kSampleFromWidth = 600;
constexpr int kSampleFromHeight = 450;
// The work size the sampling steps aim at.
constexpr int kWorkWidth = 320;
constexpr int kWorkHeight = 240;
constexpr int kMinWorkSize = 5;
// Samples above this are glare; they take the paper level.
constexpr int kGlareLevel = 210;
constexpr int kMaxLines = 32;
// Line ends within this many work pixels meet in a corner.
constexpr int kCornerReach = 15;
// Pixels closer than this to a buffer edge get no hole filling and no edge.
constexpr int kEdgeMargin = 3;
// More crossing components than this move a side of the bright box.
constexpr int kCrossingCount = 9;
constexpr int kMinEdgeLevel = 8;

struct WorkBuffers {
    int W, H;
    std::vector<unsigned char> S, B, E;
    unsigned char& s(int x, int y) { return S[static_cast<size_t>(y) * W + x]; }
    unsigned char& b(int x, int y) { return B[static_cast<size_t>(y) * W + x]; }
};

struct Steps {
    int sx, sy;
};

Steps samplingSteps(int w, int h) {
    if (w < kSampleFromWidth || h < kSampleFromHeight) return {1, 1};
    const int s = std::min(w / kWorkWidth, h / kWorkHeight);
    return {s > 4 ? 4 : s, std::min(s, 3)};
}

int paperPeak(const TMastImage& image) {
    std::array<int32_t, kGrayLevels> h{};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) ++h[image.rows[y][x]];
    return IMG_PeakBetween(h.data(), 40, kGlareLevel);
}

// The 3 x 3 mean without its largest and smallest value; glare becomes the paper level.
void sampleSmoothed(const TMastImage& image, Steps st, int peak, WorkBuffers& wb) {
    for (int y = 1, j = 0; y < image.height - 1 && j < wb.H; y += st.sy, ++j)
        for (int x = 1, i = 0; x < image.width - 1 && i < wb.W; x += st.sx, ++i) {
            int sum = 0, largest = 0, smallest = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int v = image.rows[y + dy][x + dx];
                    sum += v;
                    largest = std::max(largest, v);
                    smallest = std::min(smallest, v);
                }
            int v = (sum - largest - smallest) / 7;
            if (v > kGlareLevel) v = peak;
            if (v == 0) v = 1;
            wb.s(i, j) = static_cast<unsigned char>(v);
        }
}

void fillHoles(WorkBuffers& wb) {
    for (int y = kEdgeMargin; y < wb.H - kEdgeMargin; ++y)
        for (int x = kEdgeMargin; x < wb.W - kEdgeMargin; ++x) {
            if (wb.b(x, y) != 0) continue;
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy) sum += wb.b(x + dx, y + dy);
            if (sum > 3 * kWhite) wb.b(x, y) = kWhite;
        }
}

std::optional<ImageRect> brightBox(WorkBuffers& wb) {
    ComponentList* comps = IMG_FlatComponents(wb.B.data(), wb.W, wb.H, 1);
    if (!comps) return std::nullopt;
    int large = 0;
    const ComponentEntry* found = nullptr;
    for (const ComponentEntry& c : comps->entries)
        if (c.width > wb.W / 3 && c.height > wb.H / 3) {
            ++large;
            found = &c;
        }
    std::optional<ImageRect> box;
    if (large == 1 && static_cast<long>(found->count) > static_cast<long>(found->width) * found->height * 9 / 10)
        box = ImageRect{static_cast<int16_t>(found->x0), static_cast<int16_t>(found->y0),
                        static_cast<int16_t>(found->x1), static_cast<int16_t>(found->y1)};
    SEG_FreeComponents(comps);
    return box;
}

int verticalDiff(WorkBuffers& wb, int x, int y) { return std::abs(wb.s(x, y - 1) - wb.s(x, y + 1)); }
int horizontalDiff(WorkBuffers& wb, int x, int y) { return std::abs(wb.s(x - 1, y) - wb.s(x + 1, y)); }

// The contrast an edge must exceed: between the 85th and 93rd percentile of the
// neighbour differences, nearer the 85th where the histogram falls off.
int edgeThreshold(WorkBuffers& wb) {
    std::array<long, kGrayLevels> h{};
    long entries = 0;
    for (int y = 1; y < wb.H - 1; ++y)
        for (int x = 1; x < wb.W - 1; ++x) {
            ++h[verticalDiff(wb, x, y)];
            ++h[horizontalDiff(wb, x, y)];
            entries += 2;
        }
    int p85 = 0, p93 = 0;
    bool have85 = false;
    long running = 0;
    for (int t = 0; t < kGrayLevels; ++t) {
        running += h[t];
        if (!have85 && running * 100 > entries * 85) {
            p85 = t;
            have85 = true;
        }
        if (running * 100 > entries * 93) {
            p93 = t;
            break;
        }
    }
    int b = p85;
    long best = h[p85] / 50 + p85;
    for (int t = p85 + 1; t <= 127; ++t)
        if (h[t] / 50 + t < best) {
            best = h[t] / 50 + t;
            b = t;
        }
    const int T = b <= p93 ? (p93 + b) / 2 : p93;
    return std::max(T, kMinEdgeLevel);
}

void drawEdges(WorkBuffers& wb, int T) {
    for (int y = kEdgeMargin; y < wb.H - kEdgeMargin; ++y)
        for (int x = kEdgeMargin; x < wb.W - kEdgeMargin; ++x) {
            const unsigned char v = verticalDiff(wb, x, y) > T || horizontalDiff(wb, x, y) > T ? kWhite : 0;
            wb.E[static_cast<size_t>(y) * wb.W + x] = v;
            wb.b(x, y) = v;
        }
}

// Long edge components that cross a side of the bright box move that side out to them
// when more than 9 of them do; the top and left move to the smallest start among them.
void extendBrightBox(WorkBuffers& wb, ImageRect& box) {
    ComponentList* comps = IMG_FlatComponents(wb.E.data(), wb.W, wb.H, 1);
    if (!comps) comps = IMG_FlatComponents(wb.E.data(), wb.W, wb.H, 1);
    if (!comps) return;
    int below = 0, above = 0, right = 0, left = 0;
    int lowest = box.bottom, highest = box.top, rightmost = box.right, leftmost = box.left;
    for (const ComponentEntry& c : comps->entries) {
        const bool upright = c.width > 8 && 3 * c.height > 4 * c.width;
        const bool lying = c.height > 8 && 3 * c.width > 4 * c.height;
        if (upright && c.y1 > box.bottom) {
            ++below;
            lowest = std::max<int>(lowest, c.y1);
        } else if (upright && c.y0 < box.top) {
            ++above;
            highest = std::min<int>(highest, c.y0);
        } else if (lying && c.x1 > box.right) {
            ++right;
            rightmost = std::max<int>(rightmost, c.x1);
        } else if (lying && c.x0 < box.left) {
            ++left;
            leftmost = std::min<int>(leftmost, c.x0);
        }
    }
    SEG_FreeComponents(comps);
    if (below > kCrossingCount) box.bottom = static_cast<int16_t>(lowest);
    if (above > kCrossingCount) box.top = static_cast<int16_t>(highest);
    if (right > kCrossingCount) box.right = static_cast<int16_t>(rightmost);
    if (left > kCrossingCount) box.left = static_cast<int16_t>(leftmost);
}

// ---- border from lines ------------------------------------------------------------

struct Lines {
    std::array<TracedLine, kMaxLines> h{}, v{};
    int nh = 0, nv = 0;
};

Lines traceLines(WorkBuffers& wb) {
    Lines l;
    const ImageRect band{kEdgeMargin, kEdgeMargin, static_cast<int16_t>(wb.W - kEdgeMargin),
                         static_cast<int16_t>(wb.H - kEdgeMargin)};
    l.nh = kMaxLines;
    if (CRD_ScanEdgeH(wb.B.data(), wb.W, wb.H, &band, 2 * wb.W / 5, 0, 0, l.h.data(), &l.nh) != 1) l.nh = 0;
    l.nv = kMaxLines;
    if (CRD_ScanEdgeV(wb.B.data(), wb.W, wb.H, &band, 4 * wb.H / 9, 0, 0, l.v.data(), &l.nv) != 1) l.nv = 0;
    l.nh = std::clamp(l.nh, 0, kMaxLines);
    l.nv = std::clamp(l.nv, 0, kMaxLines);
    return l;
}

bool meet(int ax, int ay, int bx, int by) {
    return std::abs(ax - bx) <= kCornerReach && std::abs(ay - by) <= kCornerReach;
}

int upperY(const TracedLine& l) { return std::min(l.y0, l.y1); }
int lowerY(const TracedLine& l) { return std::max(l.y0, l.y1); }
int smallerX(const TracedLine& l) { return std::min(l.x0, l.x1); }
int largerX(const TracedLine& l) { return std::max(l.x0, l.x1); }

struct Corner {
    bool found = false;
    int x = 0, y = 0;
};

struct Corners {
    Corner tl, tr, bl, br;
    const TracedLine* leftLine = nullptr;
    const TracedLine* rightLine = nullptr;
    const TracedLine* topLine = nullptr;
    const TracedLine* bottomLine = nullptr;
};

Corners findCorners(const Lines& l) {
    Corners k;
    for (int i = 0; i < l.nh; ++i)
        for (int j = 0; j < l.nv; ++j) {
            const TracedLine& h = l.h[i];
            const TracedLine& v = l.v[j];
            const int left = std::min({h.x0, v.x0, v.x1}), right = std::max({h.x1, v.x0, v.x1});
            const int top = std::min({h.y0, h.y1, v.y0}), bottom = std::max({h.y0, h.y1, v.y1});
            if (meet(h.x0, h.y0, v.x0, v.y0)) {
                // Only the first top-left corner counts; a later pair meeting there is done.
                if (!k.tl.found) {
                    k.tl = {true, left, top};
                    k.leftLine = &v;
                    k.topLine = &h;
                }
            } else if (meet(h.x1, h.y1, v.x0, v.y0)) {
                k.tr = {true, right, top};
                k.rightLine = &v;
                k.topLine = &h;
            } else if (meet(h.x0, h.y0, v.x1, v.y1)) {
                k.bl = {true, left, bottom};
                k.leftLine = &v;
                k.bottomLine = &h;
            } else if (meet(h.x1, h.y1, v.x1, v.y1)) {
                k.br = {true, right, bottom};
                k.rightLine = &v;
                k.bottomLine = &h;
            }
        }
    return k;
}

struct Border {
    int left, top, right, bottom;
};

// A side given by two corners takes the outer value, by one corner its value.
std::optional<int> fromCorners(const Corner& a, const Corner& b, bool smaller, bool useX) {
    auto value = [&](const Corner& c) { return useX ? c.x : c.y; };
    if (a.found && b.found) return smaller ? std::min(value(a), value(b)) : std::max(value(a), value(b));
    if (a.found) return value(a);
    if (b.found) return value(b);
    return std::nullopt;
}

struct SideSearch {
    const Lines& l;
    const Corners& k;
    int W, H;
    int imageW, imageH;

    int allVerticalsLeft() const {
        int v = imageW / 2;
        for (int i = 0; i < l.nv; ++i) v = std::min(v, smallerX(l.v[i]));
        return v;
    }
    int allVerticalsRight() const {
        int v = 0;
        for (int i = 0; i < l.nv; ++i) v = std::max(v, largerX(l.v[i]));
        return v;
    }
    int bottomWalk() const {
        int v = 0;
        for (int i = 0; i < l.nh; ++i)
            if (l.h[i].y0 >= v && l.h[i].y1 >= v) v = upperY(l.h[i]);
        return v;
    }
    int topWalk() const {
        int v = imageH / 2;
        for (int i = 0; i < l.nh; ++i)
            if (l.h[i].y0 <= v && l.h[i].y1 <= v) v = lowerY(l.h[i]);
        return v;
    }
    bool betweenVerticals(const TracedLine& h) const {
        return k.leftLine && k.rightLine && h.x0 > smallerX(*k.leftLine) && h.x1 < largerX(*k.rightLine);
    }
    bool betweenHorizontals(const TracedLine& v) const {
        return k.topLine && k.bottomLine && v.y0 > upperY(*k.topLine) && v.y1 < lowerY(*k.bottomLine);
    }

    int bottom() const {
        if (k.tl.found && k.tr.found && k.topLine) {
            const int topSlope = k.topLine->y1 - k.topLine->y0;
            for (int i = 0; i < l.nh; ++i) {
                const TracedLine& h = l.h[i];
                if (lowerY(h) > 4 * H / 5 && std::abs((h.y1 - h.y0) - topSlope) < 10 && betweenVerticals(h))
                    return lowerY(h);
            }
        }
        return bottomWalk();
    }
    int top() const {
        if (k.bl.found && k.br.found)
            for (int i = 0; i < l.nh; ++i)
                if (betweenVerticals(l.h[i]) && upperY(l.h[i]) < H / 5) return upperY(l.h[i]);
        return topWalk();
    }
    int right() const {
        if (k.tl.found && k.bl.found) {
            for (int i = 0; i < l.nv; ++i) {
                const TracedLine& v = l.v[i];
                if (betweenHorizontals(v) && v.x0 > 4 * W / 5 && v.x1 > 4 * W / 5) return largerX(v);
            }
        }
        return allVerticalsRight();
    }
    int left() const {
        if (k.tr.found && k.br.found) {
            for (int i = 0; i < l.nv; ++i) {
                const TracedLine& v = l.v[i];
                if (betweenHorizontals(v) && smallerX(v) < W / 5) return smallerX(v);
            }
        }
        return allVerticalsLeft();
    }
};

Border borderOf(const Lines& l, int W, int H, int imageW, int imageH) {
    const Corners k = findCorners(l);
    const SideSearch search{l, k, W, H, imageW, imageH};
    Border b;
    b.left = fromCorners(k.tl, k.bl, true, true).value_or(search.left());
    b.top = fromCorners(k.tl, k.tr, true, false).value_or(search.top());
    b.right = fromCorners(k.tr, k.br, false, true).value_or(search.right());
    b.bottom = fromCorners(k.bl, k.br, false, false).value_or(search.bottom());
    if (b.left > W / 5) b.left = 0;
    if (b.top > H / 5) b.top = 0;
    if (b.right < W - W / 5) b.right = W;
    if (b.bottom < H - H / 5) b.bottom = H;
    return b;
}

int16_t clampTo(int v, int last) { return static_cast<int16_t>(std::clamp(v, 0, last)); }

// ---- bright card ------------------------------------------------------------------

constexpr int kBrightTop = 253;
constexpr int kBrightBottom = 200;
constexpr int kSecondLowest = 151;

bool strictTop(const int32_t* h, int t) {
    return h[t] > h[t - 1] && h[t] > h[t - 2] && h[t] > h[t + 1] && h[t] > h[t + 2];
}

struct Peaks {
    int bright, second, valley;
};

std::optional<Peaks> cardPeaks(const int32_t* h, long floor) {
    int bright = -1;
    for (int t = kBrightTop; t >= kBrightBottom && bright < 0; --t)
        if (h[t] > floor && strictTop(h, t)) bright = t;
    if (bright < 0 || bright < 156) return std::nullopt;
    int second = -1;
    for (int t = bright - 5; t >= kSecondLowest && second < 0; --t)
        if (h[t] > floor && 2L * h[t] > 3L * h[bright] && strictTop(h, t)) second = t;
    if (second < 0 || second + 1 >= bright) return std::nullopt;
    int valley = second + 1;
    for (int t = second + 1; t < bright; ++t)
        if (h[t] < h[valley]) valley = t;
    if (h[valley] >= h[bright]) return std::nullopt;
    return Peaks{bright, second, valley};
}

// A card stands at least a quarter of the image high and a third wide, its sides in a
// ratio between 10/7 and 10/6.
bool hasCardShape(const ComponentEntry& c, int w, int h) {
    return c.height * 4 > h && c.width * 3 > w && c.width * 7 > c.height * 10 && c.width * 6 < c.height * 10;
}

}  // namespace

int IMG_FindBorderByLines(const TMastImage* image, ImageRect* rect) {
    if (!image || !image->rows || !rect) return 0;
    const int w = image->width, h = image->height;
    const Steps st = samplingSteps(w, h);
    WorkBuffers wb{w / st.sx, h / st.sy, {}, {}, {}};
    if (wb.W < kMinWorkSize || wb.H < kMinWorkSize) return 0;
    try {
        const size_t size = static_cast<size_t>(wb.W) * wb.H;
        wb.S.assign(size, 0);
        wb.B.assign(size, 0);
        wb.E.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    sampleSmoothed(*image, st, paperPeak(*image), wb);
    IMG_TileOtsuBinarize(wb.S.data(), wb.B.data(), wb.W, wb.H, 2, 2);
    fillHoles(wb);
    std::optional<ImageRect> bright = brightBox(wb);
    drawEdges(wb, edgeThreshold(wb));
    if (bright) extendBrightBox(wb, *bright);

    const Lines lines = traceLines(wb);
    Border b = borderOf(lines, wb.W, wb.H, w, h);
    if (bright) {
        b.left = std::max<int>(b.left, bright->left);
        b.top = std::max<int>(b.top, bright->top);
        b.right = std::min<int>(b.right, bright->right);
        b.bottom = std::min<int>(b.bottom, bright->bottom);
    }
    const int mx = wb.W / 32, my = wb.H / 32;
    rect->left = clampTo(b.left * st.sx - mx + 1, w - 1);
    rect->right = clampTo(b.right * st.sx + mx + 1, w - 1);
    rect->top = clampTo(b.top * st.sy - my + 1, h - 1);
    rect->bottom = clampTo(b.bottom * st.sy + my + 1, h - 1);
    return 1;
}

int IMG_FindBrightCard(const TMastImage* image, ImageRect* rect) {
    if (!image || !image->rows || !rect) return 0;
    ImagePtr copy(IMG_Crop(image, nullptr));
    if (!copy) return 0;
    const int w = copy->width, h = copy->height;
    std::array<int32_t, kGrayLevels> hist{};
    long samples = 0;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 4) {
            ++hist[copy->rows[y][x]];
            ++samples;
        }
    const long floor = (samples + 128) / 255;
    IMG_SmoothHistogram(hist.data(), kGrayLevels, 1, 2);
    const std::optional<Peaks> peaks = cardPeaks(hist.data(), floor);
    if (!peaks) return 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) copy->rows[y][x] = copy->rows[y][x] > peaks->valley ? 1 : 0;
    ComponentList* comps = SEG_ExtractComponents(copy->rows, w, h, 1);
    if (!comps) return 0;
    int found = 0;
    for (const ComponentEntry& c : comps->entries) {
        if (!hasCardShape(c, image->width, image->height)) continue;
        *rect = {static_cast<int16_t>(c.x0), static_cast<int16_t>(c.y0), static_cast<int16_t>(c.x1),
                 static_cast<int16_t>(c.y1)};
        found = 1;
        break;
    }
    SEG_FreeComponents(comps);
    return found;
}

}  // namespace qx
