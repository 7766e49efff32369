// The card edge check: a reduced copy, an edge map thresholded by quadrant, and row
// and column tracers in bands along the four sides of the expected rectangle.
#include "card/edge_lines.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "image/image_crop.h"

namespace qx {
namespace {

// Steepest slope an edge line may have, in 1/1024 pixel per pixel: about 1024 tan(i).
constexpr std::array<int, 31> kSlopeLimits = {1,   17,  36,  54,  72,  90,  108, 126, 144, 162, 181,
                                              199, 218, 236, 255, 274, 294, 313, 333, 353, 373, 393,
                                              414, 435, 456, 477, 499, 522, 544, 567, 591};
constexpr int kDefaultLengthPercent = 40;
// Slopes (1/1024) that differ by more than this belong to different lines.
constexpr int kSlopeAgreement = 90;
// Lines a tracer keeps, and lines a side's trace may give before it counts as clutter.
constexpr int kMaxTraced = 128;
constexpr int kTraceRoom = 16;
constexpr int kMaxSideLines = 7;
// Ends of two side lines meet when both coordinates differ by less than this.
constexpr int kCornerReach = 20;
constexpr unsigned char kEdge = 255;

// ---- tracing ---------------------------------------------------------------------

// The edge map seen along the trace direction: `along` is x for row traces and y for
// column traces, `cross` the other coordinate.
struct MapView {
    const unsigned char* map;
    int width;
    bool columns;
    bool edge(int along, int cross) const {
        const int x = columns ? cross : along, y = columns ? along : cross;
        return map[static_cast<size_t>(y) * width + x] == kEdge;
    }
};

struct Band {
    int alongFrom, alongTo, crossFrom, crossTo;  // inclusive
};

struct AlongPoint {
    int along, cross;
};

struct Trace {
    AlongPoint start{}, end{};  // end: the last column with an edge step
    int crossMin = 0, crossMax = 0;
    int on = 0, up = 0, down = 0, gaps = 0;
    int longestStretch = 0;
    std::optional<int> at10, at30, at50;  // cross coordinate 10, 30 and 50 columns in
    std::vector<AlongPoint> checkpoints;  // every 8 columns
    int stoppedAt = 0;                    // the last column examined
};

// Follows 255-pixels column by column from a start pixel, stepping one row up or down
// where the line moves, until more than maxGap columns in a row have no edge pixel.
Trace follow(const MapView& view, const Band& band, AlongPoint from, int maxGap) {
    Trace t;
    t.start = t.end = from;
    t.crossMin = t.crossMax = from.cross;
    t.on = 1;
    int cross = from.cross, stretch = 1, gapRun = 0;
    t.longestStretch = 1;
    int along = from.along + 1;
    for (; along <= band.alongTo; ++along) {
        bool gap = false;
        if (view.edge(along, cross)) {
            ++t.on;
            t.longestStretch = std::max(t.longestStretch, ++stretch);
        } else {
            stretch = 0;
            bool moved = true;
            if (cross - 1 >= band.crossFrom && view.edge(along, cross - 1)) {
                --cross;
                ++t.up;
            } else if (cross + 1 <= band.crossTo && view.edge(along, cross + 1)) {
                ++cross;
                ++t.down;
            } else {
                moved = false;
            }
            // A trace that has wobbled both ways several times counts further moves as gaps.
            gap = !moved || (t.up >= 3 && t.down >= 3);
        }
        t.crossMin = std::min(t.crossMin, cross);
        t.crossMax = std::max(t.crossMax, cross);
        if (gap) {
            ++t.gaps;
            if (++gapRun > maxGap) break;
        } else {
            gapRun = 0;
            t.end = {along, cross};
        }
        const int step = along - from.along;
        if (step == 10) t.at10 = cross;
        if (step == 30) t.at30 = cross;
        if (step == 50) t.at50 = cross;
        if (step % 8 == 0) t.checkpoints.push_back({along, cross});
    }
    t.gaps -= gapRun;
    t.stoppedAt = std::min(along, band.alongTo);
    return t;
}

bool looksStraight(const Trace& t, int second) {
    const int length = t.end.along - t.start.along;
    if (length <= second || t.crossMax - t.crossMin >= length / 2 || t.longestStretch <= second) return false;
    const int support = std::max({t.on, t.on + t.up, t.on + t.down, t.up, t.down});
    return support > length - t.gaps - 5;
}

int slopeBetween(AlongPoint a, AlongPoint b) {
    const int run = b.along - a.along;
    return run == 0 ? 0 : std::abs(b.cross - a.cross) * 1024 / run;
}

// Cuts a bent head or tail off the trace: the head when the first 10 columns lean
// otherwise than columns 30 to 50, the tail from the last checkpoint when it does.
void cutBentEnds(const Trace& t, AlongPoint& start, AlongPoint& end) {
    if (!t.at10 || !t.at30 || !t.at50) return;
    const int head = std::abs(*t.at10 - t.start.cross) * 1024 / 10;
    const int middle = std::abs(*t.at50 - *t.at30) * 1024 / 20;
    if (std::abs(head - middle) > kSlopeAgreement) start = {t.start.along + 10, *t.at10};
    int k = static_cast<int>(t.checkpoints.size()) - 1;
    while (k >= 0 && t.checkpoints[k].along > t.end.along) --k;
    if (k >= 0 && t.checkpoints[k].along > t.end.along - 3) --k;
    if (k < 0) return;
    const AlongPoint checkpoint = t.checkpoints[k];
    if (std::abs(slopeBetween(checkpoint, t.end) - middle) > kSlopeAgreement) end = checkpoint;
}

struct AlongLine {
    AlongPoint a, b;
    int crossMin, crossMax;
};

int signedSlope(const AlongLine& l) {
    const int run = l.b.along - l.a.along;
    return run == 0 ? 0 : (l.b.cross - l.a.cross) * 1024 / run;
}

bool withinRows(int cross, const AlongLine& l) {
    return std::min(l.a.cross, l.b.cross) <= cross && cross <= std::max(l.a.cross, l.b.cross);
}

// Joins a new piece to the first earlier line of the same slope whose start or end
// rows it shares, stretching that line; how far apart the pieces lie is not asked.
bool joinEarlier(std::vector<AlongLine>& lines, const AlongLine& piece) {
    for (AlongLine& line : lines) {
        if (std::abs(signedSlope(line) - signedSlope(piece)) > kSlopeAgreement) continue;
        const bool startsMeet = withinRows(piece.a.cross, line) || withinRows(line.a.cross, piece);
        const bool endsMeet = withinRows(piece.b.cross, line) || withinRows(line.b.cross, piece);
        if (!startsMeet && !endsMeet) continue;
        if (startsMeet && piece.a.along < line.a.along) line.a = piece.a;
        if (endsMeet && piece.b.along > line.b.along) line.b = piece.b;
        line.crossMin = std::min(line.crossMin, piece.crossMin);
        line.crossMax = std::max(line.crossMax, piece.crossMax);
        return true;
    }
    return false;
}

int scanEdges(const unsigned char* map, int width, int height, const ImageRect* rect, int minLength, int secondLength,
              int maxGap, TracedLine* out, int* count, bool columns) {
    if (!map) return -1;
    if (!rect) return -2;
    const int left = std::max<int>(rect->left, 0), right = std::min<int>(rect->right, width - 1);
    const int top = std::max<int>(rect->top, 0), bottom = std::min<int>(rect->bottom, height - 1);
    if (right < left || bottom < top) return -2;
    const int room = count ? *count : 0;
    if (count) *count = 0;
    const Band band = columns ? Band{top, bottom, left, right} : Band{left, right, top, bottom};
    const MapView view{map, width, columns};
    const int second = secondLength > 0 ? secondLength : minLength / 2;

    std::vector<AlongLine> lines;
    try {
        lines.reserve(kMaxTraced);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int cross = band.crossFrom; cross <= band.crossTo; ++cross) {
        for (int along = band.alongFrom; along <= band.alongTo; ++along) {
            if (!view.edge(along, cross)) continue;
            const Trace t = follow(view, band, {along, cross}, maxGap);
            along = t.stoppedAt;
            if (!looksStraight(t, second)) continue;
            AlongPoint start = t.start, end = t.end;
            cutBentEnds(t, start, end);
            if (end.along - start.along < second) continue;
            const AlongLine piece{start, end, t.crossMin, t.crossMax};
            if (!joinEarlier(lines, piece) && static_cast<int>(lines.size()) < kMaxTraced) lines.push_back(piece);
        }
    }
    int written = 0;
    for (const AlongLine& l : lines) {
        if (written >= room) break;
        if (l.b.along - l.a.along <= minLength) continue;
        out[written++] = columns ? TracedLine{l.a.cross, l.a.along, l.b.cross, l.b.along, l.crossMin, l.crossMax}
                                 : TracedLine{l.a.along, l.a.cross, l.b.along, l.b.cross, l.crossMin, l.crossMax};
    }
    if (count) *count = written;
    return 1;
}

// ---- the check -------------------------------------------------------------------

struct Steps {
    int kx, ky;
};

Steps reductionSteps(int width, int height) {
    if (width < 600 || height < 450) return {1, 1};
    const int m = std::min(width / 320, height / 240);
    return {std::min(m, 4), std::min(m, 3)};
}

// The 3 x 3 mean without its largest and smallest value, at least 1.
int trimmedMean(const TMastImage& image, int x, int y) {
    int sum = 0, largest = 0, smallest = 255;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int v = image.rows[y + j][x + i];
            sum += v;
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }
    const int mean = (sum - largest - smallest) / 7;
    return mean == 0 ? 1 : mean;
}

std::vector<unsigned char> reduce(const TMastImage& image, Steps steps, int w, int h) {
    std::vector<unsigned char> reduced(static_cast<size_t>(w) * h, 0);
    auto at = [&](int x, int y) -> unsigned char& { return reduced[static_cast<size_t>(y) * w + x]; };
    for (int j = 1; j < h - 1; ++j) {
        const int sy = 1 + (j - 1) * steps.ky;
        if (sy + 1 >= image.height) break;
        for (int i = 1; i < w - 1; ++i) {
            const int sx = 1 + (i - 1) * steps.kx;
            if (sx + 1 >= image.width) break;
            at(i, j) = static_cast<unsigned char>(trimmedMean(image, sx, sy));
        }
    }
    if (w >= 2)
        for (int j = 0; j < h; ++j) {
            at(0, j) = at(1, j);
            at(w - 1, j) = at(w - 2, j);
        }
    if (h >= 2)
        for (int i = 0; i < w; ++i) {
            at(i, 0) = at(i, 1);
            at(i, h - 1) = at(i, h - 2);
        }
    return reduced;
}

bool endsMeet(int x0, int y0, int x1, int y1) {
    return std::abs(x0 - x1) < kCornerReach && std::abs(y0 - y1) < kCornerReach;
}

struct FoundSides {
    std::optional<TracedLine> top, bottom, left, right;
};

// The line's slope against the rows (a row trace) or the columns, in 1/1024.
int slopeOf(const TracedLine& l, bool rows) {
    const int along = rows ? l.x1 - l.x0 : l.y1 - l.y0;
    const int across = rows ? l.y1 - l.y0 : l.x1 - l.x0;
    const int run = std::abs(along);
    return run == 0 ? 1024 * 1024 : std::abs(across) * 1024 / run;
}

// The side's edge: the first flat enough line of a trace that found a few lines; many
// lines mean text or pattern rather than an edge.
std::optional<TracedLine> sideEdge(const TracedLine* lines, int count, bool rows, int slopeLimit) {
    if (count < 1 || count > kMaxSideLines) return std::nullopt;
    for (int i = 0; i < count; ++i)
        if (slopeOf(lines[i], rows) < slopeLimit) return lines[i];
    return std::nullopt;
}

// A side that may be missing when the other three are found. Lines run left to right
// and top to bottom, so the opposite line's first end is its top or left one.
struct MissingSide {
    int bit;
    std::optional<TracedLine> FoundSides::*opposite;
    std::optional<TracedLine> FoundSides::*meetsOppositeStart;  // the neighbour at the opposite line's first end
    std::optional<TracedLine> FoundSides::*meetsOppositeEnd;    // the neighbour at its last end
    bool farSide;   // right or bottom: the neighbours meet the opposite line with their first ends
    bool columns;   // left or right: the opposite line is a column line
    int shareNum, shareDen;  // the share of the opposite line's length the room must hold
};

constexpr MissingSide kMissingSides[] = {
    {kSideLeft, &FoundSides::right, &FoundSides::top, &FoundSides::bottom, false, true, 8, 10},
    {kSideRight, &FoundSides::left, &FoundSides::top, &FoundSides::bottom, true, true, 8, 10},
    {kSideTop, &FoundSides::bottom, &FoundSides::left, &FoundSides::right, false, false, 2, 3},
    {kSideBottom, &FoundSides::top, &FoundSides::left, &FoundSides::right, true, false, 2, 3},
};

bool oppositeMeetsNeighbours(const MissingSide& side, const FoundSides& s) {
    const TracedLine &o = *(s.*side.opposite), &a = *(s.*side.meetsOppositeStart), &b = *(s.*side.meetsOppositeEnd);
    if (side.farSide) return endsMeet(o.x0, o.y0, a.x0, a.y0) || endsMeet(o.x1, o.y1, b.x0, b.y0);
    return endsMeet(o.x0, o.y0, a.x1, a.y1) || endsMeet(o.x1, o.y1, b.x1, b.y1);
}

// The room between the opposite line and the picture's edge on the missing side must
// hold the share of the opposite line's length, turned from reduced rows into columns
// by ky / kx (or from columns into rows by kx / ky).
bool hasRoomFor(const MissingSide& side, const FoundSides& s, Steps steps, int w, int h) {
    const TracedLine& o = *(s.*side.opposite);
    const int first = side.columns ? o.x0 : o.y0, last = side.columns ? o.x1 : o.y1;
    const int length = side.columns ? o.y1 - o.y0 : o.x1 - o.x0;
    const int extent = side.columns ? w : h;
    const int room = side.farSide ? extent - std::max(first, last) : std::min(first, last);
    const int scaleNum = side.columns ? steps.ky : steps.kx, scaleDen = side.columns ? steps.kx : steps.ky;
    return room > (side.shareNum * length / side.shareDen) * scaleNum / scaleDen;
}

// Three sides whose corners meet, with room in the picture for the missing one, count
// as all four. The room beside a missing side must hold most of what the side opposite
// it suggests: 8/10 of the opposite side's length across a missing left or right side,
// two thirds of the opposite line's length (a card is about two thirds as high as it is
// wide) above a missing top or below a missing bottom.
int completeThreeSides(int mask, const FoundSides& s, Steps steps, int w, int h) {
    for (const MissingSide& side : kMissingSides) {
        if (mask != kAllSides - side.bit) continue;
        return oppositeMeetsNeighbours(side, s) && hasRoomFor(side, s, steps, w, h) ? kAllSides : mask;
    }
    return mask;
}

struct CheckSetup {
    int mx, my;      // margins beyond the rectangle, image pixels
    int tx, ty;      // band depth inside the rectangle, image pixels
    int lh, lv;      // minimum edge lengths, reduced pixels
    int slopeLimit;
};

ImageRect reducedBand(int left, int top, int right, int bottom, Steps steps) {
    auto rx = [&](int v) { return static_cast<int16_t>(std::clamp(v / steps.kx, -32768, 32767)); };
    auto ry = [&](int v) { return static_cast<int16_t>(std::clamp(v / steps.ky, -32768, 32767)); };
    return {rx(left), ry(top), rx(right), ry(bottom)};
}

int traceSides(const std::vector<unsigned char>& edges, int w, int h, const ImageRect& r, const CheckSetup& c,
               Steps steps, FoundSides& found) {
    struct SideTrace {
        ImageRect band;
        bool rows;
        int minLength;
        std::optional<TracedLine> FoundSides::*slot;
        int bit;
    };
    const SideTrace traces[] = {
        {reducedBand(r.left - c.mx, r.top - c.my, r.right + c.mx, r.top + c.ty, steps), true, c.lh, &FoundSides::top, kSideTop},
        {reducedBand(r.left - c.mx, r.bottom - c.ty, r.right + c.mx, r.bottom + c.my, steps), true, c.lh, &FoundSides::bottom,
         kSideBottom},
        {reducedBand(r.left - c.mx, r.top - c.my, r.left + c.tx, r.bottom + c.my, steps), false, c.lv, &FoundSides::left,
         kSideLeft},
        {reducedBand(r.right - c.tx, r.top - c.my, r.right + c.mx, r.bottom + c.my, steps), false, c.lv, &FoundSides::right,
         kSideRight},
    };
    int mask = 0;
    for (const SideTrace& side : traces) {
        TracedLine lines[kTraceRoom];
        int count = kTraceRoom;
        const int result = side.rows ? CRD_ScanEdgeH(edges.data(), w, h, &side.band, side.minLength, 0, 0, lines, &count)
                                     : CRD_ScanEdgeV(edges.data(), w, h, &side.band, side.minLength, 0, 0, lines, &count);
        if (result != 1) continue;
        found.*side.slot = sideEdge(lines, count, side.rows, c.slopeLimit);
        if (found.*side.slot) mask |= side.bit;
    }
    return mask;
}

// Per-quadrant histograms and dark-pixel counts of the edge values.
struct QuadrantStats {
    std::array<std::array<int, 256>, 4> histogram{};
    std::array<int, 4> dark{};
    int darkTotal = 0;
    bool anyEdge = false;
};

int quadrantOf(int x, int y, int w, int h) { return (y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1); }
constexpr int kTopRight = 1;

// The largest difference between the pixels 2 away on either side, over the vertical,
// the horizontal and both diagonals.
int edgeValue(const unsigned char* p, int w, int x, int y) {
    auto at = [&](int i, int j) { return static_cast<int>(p[static_cast<size_t>(j) * w + i]); };
    return std::max({std::abs(at(x, y - 2) - at(x, y + 2)), std::abs(at(x - 2, y) - at(x + 2, y)),
                     std::abs(at(x - 2, y - 2) - at(x + 2, y + 2)), std::abs(at(x + 2, y - 2) - at(x - 2, y + 2))});
}

}  // namespace

int CRD_ScanEdgeH(const unsigned char* map, int width, int height, const ImageRect* band, int minLength,
                  int secondLength, int maxGap, TracedLine* lines, int* count) {
    return scanEdges(map, width, height, band, minLength, secondLength, maxGap, lines, count, false);
}

int CRD_ScanEdgeV(const unsigned char* map, int width, int height, const ImageRect* band, int minLength,
                  int secondLength, int maxGap, TracedLine* lines, int* count) {
    return scanEdges(map, width, height, band, minLength, secondLength, maxGap, lines, count, true);
}

int CRD_IsodataThreshold(int iterations, const int* histogram) {
    int first = 255, last = 0;
    for (int i = 0; i < 256; ++i)
        if (histogram[i] > 0) {
            first = std::min(first, i);
            last = std::max(last, i);
        }
    int t = (first + last) / 2;
    if (first == last || t == 0) return first == last ? t : 0;
    auto meanOf = [&](int from, int to) {
        long long weighted = 0, total = 0;
        for (int i = from; i <= to; ++i) {
            weighted += static_cast<long long>(i) * histogram[i];
            total += histogram[i];
        }
        return total > 0 ? static_cast<int>(weighted / total) : (from + to) / 2;
    };
    for (int k = 0; k < iterations; ++k) {
        const int next = (meanOf(first, t) + meanOf(t + 1, last)) / 2;
        if (next == t) break;
        t = next;
    }
    return t;
}

int CRD_EdgeMapQuadrants(const unsigned char* reduced, unsigned char* edgeMap, int w, int h) {
    if (!reduced || !edgeMap || h < 6 || w < 1) return 0;
    std::vector<unsigned char> values(static_cast<size_t>(w) * h, 0);
    QuadrantStats stats;
    for (int y = 2; y < h - 3; ++y)
        for (int x = 2; x < w - 3; ++x) {
            const int v = edgeValue(reduced, w, x, y);
            const int q = quadrantOf(x, y, w, h);
            values[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(std::min(v, 255));
            if (v != 0) {
                ++stats.histogram[q][v];
                stats.anyEdge = true;
            }
            if (reduced[static_cast<size_t>(y) * w + x] < 100) {
                ++stats.dark[q];
                ++stats.darkTotal;
            }
        }
    if (!stats.anyEdge) return 0;
    const long long area = static_cast<long long>(w) * h;
    auto put = [&](int x, int y, int threshold) {
        const size_t i = static_cast<size_t>(y) * w + x;
        edgeMap[i] = values[i] > threshold ? kEdge : 0;
    };
    if (stats.darkTotal >= area / 10) {
        // Dark pictures get a threshold per quadrant where that quadrant is dark enough.
        std::array<int, 4> threshold{};
        for (int q = 0; q < 4; ++q) {
            const long long needed = q == kTopRight ? area / 32 : area / 40;
            threshold[q] = stats.dark[q] >= needed ? 2 * CRD_IsodataThreshold(100, stats.histogram[q].data()) / 3 : 8;
        }
        for (int y = 0; y <= h - 2; ++y)
            for (int x = 0; x <= w - 2; ++x) put(x, y, threshold[quadrantOf(x, y, w, h)]);
    } else {
        for (int y = 1; y <= h - 2; ++y)
            for (int x = 1; x <= w - 2; ++x) put(x, y, 8);
    }
    return 1;
}

TMastImage* IMG_DarkestChannelToGray(TMastImage* image) {
    if (!image || !image->rows || !IMG_IsColor(image)) return nullptr;
    std::array<long long, 3> sum{};
    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    for (int y = 0; y < image->height; y += 5)
        for (int x = 0; x < image->width; x += 5)
            for (int c = 0; c < 3; ++c) {
                const int v = image->rows[y][3 * x + c];
                sum[c] += v;
                low[c] = std::min(low[c], v);
                high[c] = std::max(high[c], v);
            }
    auto contrasty = [&](int c) { return high[c] - low[c] > 140; };
    int channel;
    if (sum[0] <= sum[1] && sum[0] <= sum[2] && contrasty(0))
        channel = 0;
    else if (sum[1] <= sum[0] && sum[1] <= sum[2] && contrasty(1))
        channel = 1;
    else if (sum[2] <= sum[0] && contrasty(2))
        channel = 2;
    else  // no channel of good contrast: the darkest one
        channel = static_cast<int>(std::min_element(sum.begin(), sum.end()) - sum.begin());
    TMastImage* gray = nullptr;
    if (!IMG_Create(&gray, image->width, image->height, QX_IMAGE_GRAY, 0, image->tag)) return nullptr;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) gray->rows[y][x] = image->rows[y][3 * x + channel];
    IMG_SwapData(image, gray);
    IMG_Free(&gray);
    return image;
}

int CRD_CheckEdgeLines(const TMastImage* image, const ImageRect* rect, int lengthPercent, int angleIndex,
                       int marginPercent, int bandPercent) {
    if (!image || !rect || !image->rows || IMG_IsPacked(image)) return kCheckNotRun;
    if (angleIndex < 0 || angleIndex >= static_cast<int>(kSlopeLimits.size())) return kCheckNotRun;
    const int percent = lengthPercent == 0 ? kDefaultLengthPercent : std::clamp(lengthPercent, 10, 100);
    const ImageRect& r = *rect;
    const int width = image->width, height = image->height;
    CheckSetup setup{};
    setup.slopeLimit = kSlopeLimits[angleIndex];
    setup.mx = marginPercent > 0 ? r.left * marginPercent / 100 : r.left;
    setup.my = marginPercent > 0 ? r.top * marginPercent / 100 : r.top;
    if (r.left < setup.mx || r.right > width - setup.mx || r.top < setup.my || r.bottom > height - setup.my)
        return kCheckNotRun;

    const Steps steps = reductionSteps(width, height);
    const int w = width / steps.kx, h = height / steps.ky;
    const int rw = r.right - r.left + 1, rh = r.bottom - r.top + 1;
    setup.tx = bandPercent > 0 ? rw * bandPercent / 100 : rw / 8;
    setup.ty = bandPercent > 0 ? rh * bandPercent / 100 : rh / 8;
    setup.lh = (rw / steps.kx) * percent / 100;
    setup.lv = (rh / steps.ky) * percent / 100;

    ImagePtr copy(IMG_Crop(image, nullptr));
    if (!copy) return kCheckNotRun;
    if (IMG_IsColor(copy.get()) && !IMG_DarkestChannelToGray(copy.get())) return kCheckNotRun;
    try {
        const std::vector<unsigned char> reduced = reduce(*copy, steps, w, h);
        std::vector<unsigned char> edges(reduced.size(), 0);
        CRD_EdgeMapQuadrants(reduced.data(), edges.data(), w, h);
        FoundSides found;
        const int mask = traceSides(edges, w, h, r, setup, steps, found);
        return completeThreeSides(mask, found, steps, w, h);
    } catch (const std::bad_alloc&) {
        return kCheckNotRun;
    }
}

}  // namespace qx
