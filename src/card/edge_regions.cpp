// Gradient directions, the strongest-first visiting order, region growing and the
// reduction of a region to one segment.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <memory>
#include <new>

#include "card/edge_primitives.h"

namespace qx {
namespace {

// Gradients weaker than this (squared, over 4) have no direction.
constexpr int kDirectionMagnitude = 36;
constexpr int kGrayImageDirectionMagnitude = 9;
// Directions within this many degrees agree, across the wrap at 360 as well.
constexpr int kAlignTolerance = 15;
// Regions whose both extents are below this are joined end to end.
constexpr int kSmallRegionExtent = 30;
// The plain fit marks regions in a square grid of this side.
constexpr int kFitGrid = 630;

struct Gradient {
    int magnitude;
    int gx, gy;
};

// The 2 x 2 cross gradient at (x, y) of a raster with the given pixel step.
Gradient crossGradient(const unsigned char* row, const unsigned char* below, int x, int step) {
    const int p00 = row[x * step], p10 = row[(x + 1) * step];
    const int p01 = below[x * step], p11 = below[(x + 1) * step];
    const int com1 = p11 - p00, com2 = p10 - p01;
    const int gx = com1 + com2, gy = com1 - com2;
    return {(gx * gx + gy * gy) >> 2, gx, gy};
}

// The area of the field whose pixels are chained, half-open both ways.
struct AreaScan {
    int x0, x1, y0, y1;
};

// The visiting bin of a magnitude: its share of the strongest one, in 1024ths.
int magnitudeBin(long long magnitude, long long scale) {
    return static_cast<int>(std::clamp<long long>((magnitude * scale) >> 10, 0, kGradientBins - 1));
}

// The factor that takes a magnitude to its bin: 2^20 over the strongest magnitude.
long long binScale(int maxMagnitude) { return 1048576 / maxMagnitude; }

// Chains the nodes of a scanned area from the strongest bin down; within a bin, in the
// order they were scanned (column by column). Every pixel is chained, and the nodes stay
// in the scanning order, linked bin by bin: the walk along the chain jumps about the
// store. The plain form of the sorted store below.
void chainByBinsLinked(GradientField& field, const AreaScan& area, int maxMagnitude) {
    std::vector<int> binHead(kGradientBins, -1), binTail(kGradientBins, -1);
    field.nodes.clear();
    const long long scale = binScale(maxMagnitude);
    for (int x = area.x0; x < area.x1; ++x) {
        for (int y = area.y0; y < area.y1; ++y) {
            const int bin = magnitudeBin(field.magnitude[field.at(x, y)], scale);
            const int node = static_cast<int>(field.nodes.size());
            field.nodes.push_back({x, y, -1});
            if (binTail[bin] < 0)
                binHead[bin] = node;
            else
                field.nodes[binTail[bin]].next = node;
            binTail[bin] = node;
        }
    }
    field.head = -1;
    int tail = -1;
    for (int bin = kGradientBins - 1; bin >= 0; --bin) {
        if (binHead[bin] < 0) continue;
        if (tail < 0)
            field.head = binHead[bin];
        else
            field.nodes[tail].next = binHead[bin];
        tail = binTail[bin];
    }
}

// The same order, with the nodes stored in it (each one's next is the node after it):
// a counting sort by bin, stable in the scanning order. Only pixels with a direction are
// chained, as only they can seed a region; the walk along the chain then reads the store
// front to back instead of jumping about it, and skips no weak pixels on its way. The
// counts do not depend on the order of the count, so it runs along the rows; the nodes
// are placed in the scanning order.
void chainByBins(GradientField& field, const AreaScan& area, int maxMagnitude) {
    std::vector<int> nextSlot(kGradientBins, 0);
    const long long scale = binScale(maxMagnitude);
    for (int y = area.y0; y < area.y1; ++y) {
        const int* magnitude = field.magnitude.data() + field.at(0, y);
        const int* direction = field.direction.data() + field.at(0, y);
        for (int x = area.x0; x < area.x1; ++x)
            if (direction[x] != kNoDirection) ++nextSlot[magnitudeBin(magnitude[x], scale)];
    }
    int total = 0;
    for (int bin = kGradientBins - 1; bin >= 0; --bin) {
        const int count = nextSlot[bin];
        nextSlot[bin] = total;
        total += count;
    }
    // The store was reserved for the whole field, so this does not reallocate.
    field.nodes.resize(static_cast<size_t>(total));
    GradientNode* nodes = field.nodes.data();
    for (int x = area.x0; x < area.x1; ++x)
        for (int y = area.y0; y < area.y1; ++y) {
            const int i = field.at(x, y);
            if (field.direction[i] == kNoDirection) continue;
            const int slot = nextSlot[magnitudeBin(field.magnitude[i], scale)]++;
            nodes[slot] = {x, y, slot + 1};
        }
    if (total > 0) nodes[total - 1].next = -1;
    field.head = total > 0 ? 0 : -1;
}

// A field may be reused from an earlier picture: every pixel starts without a direction.
void clearMaps(GradientField& field) {
    std::fill(field.magnitude.begin(), field.magnitude.end(), 0);
    std::fill(field.direction.begin(), field.direction.end(), kNoDirection);
}

bool nearHorizontalGradient(int d) {
    return std::abs(d) < kAlignTolerance || std::abs(d - 180) < kAlignTolerance || d > 345;
}
bool nearVerticalGradient(int d) {
    return std::abs(d - 90) < kAlignTolerance || std::abs(d - 270) < kAlignTolerance;
}

// The running mean direction of a region, kept across the wrap at 360.
struct MeanDirection {
    int sum, count, value;
    void add(int direction) {
        if (value - direction > 335)
            direction += 360;
        else if (direction - value > 335)
            direction -= 360;
        sum += direction;
        ++count;
        value = sum / count;
        if (value > 360) {
            value -= 360;
            sum = count * value;
        }
    }
};

// A pixel's direction within the tolerance of the region's, across the wrap at 360 too;
// a pixel without a direction agrees with none.
bool agrees(int direction, int regionDirection) {
    if (direction == kNoDirection) return false;
    const int difference = std::abs(direction - regionDirection);
    return difference < kAlignTolerance || difference >= 360 - (kAlignTolerance - 1);
}

// A region being grown: its points, its running direction and the maps it reads.
struct Growth {
    Region& region;
    MeanDirection mean;
    uint8_t* used;
    const int* direction;

    // Takes pixel i at (x, y) when no region has it and it agrees with the running
    // direction.
    void offer(int x, int y, int i) {
        if (used[i] || !agrees(direction[i], mean.value)) return;
        used[i] = 1;
        region.points.push_back({x, y});
        mean.add(direction[i]);
    }
};

// Offers the neighbours of a point row by row, those inside the field.
void offerWindow(Growth& growth, GeoPoint p, int rx, int ry, const GradientField& field) {
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx) {
            const int x = p.x + dx, y = p.y + dy;
            if (x < 0 || y < 0 || x >= field.width || y >= field.height) continue;
            growth.offer(x, y, field.at(x, y));
        }
}

// The neighbourhood a region reaches from each of its points, cell by cell in the order
// they are offered (row by row), with each cell's step in the field's store.
struct Window {
    static constexpr int kMaxCells = 15;  // a reach of 2 one way and 1 the other
    int count = 0;
    int rx, ry;
    std::array<int8_t, kMaxCells> dx{}, dy{};
    std::array<int, kMaxCells> step{};

    Window(int reachX, int reachY, int width) : rx(reachX), ry(reachY) {
        for (int y = -ry; y <= ry; ++y)
            for (int x = -rx; x <= rx; ++x, ++count) {
                dx[count] = static_cast<int8_t>(x);
                dy[count] = static_cast<int8_t>(y);
                step[count] = y * width + x;
            }
    }
};

// Offers the neighbours of a point whose window lies inside the field, row by row. Which
// of them could join (unused, with a direction) is read for the whole window first,
// without a branch per pixel; taking one pixel changes the standing of no other, so the
// candidates are then offered in the window's order, each against the running direction
// as it stands then.
void offerInnerWindow(Growth& growth, GeoPoint p, const Window& window, int width) {
    const int centre = p.y * width + p.x;
    uint32_t candidates = 0;
    for (int cell = 0; cell < window.count; ++cell) {
        const int i = centre + window.step[cell];
        const bool open = (growth.used[i] == 0) & (growth.direction[i] != kNoDirection);
        candidates |= static_cast<uint32_t>(open) << cell;
    }
    for (; candidates != 0; candidates &= candidates - 1) {
        const int cell = std::countr_zero(candidates);
        growth.offer(p.x + window.dx[cell], p.y + window.dy[cell], centre + window.step[cell]);
    }
}

struct Extremes {
    GeoPoint left, right, top, bottom;
    int xExtent() const { return right.x - left.x; }
    int yExtent() const { return bottom.y - top.y; }
};

// The extreme points of a region, the first found on ties. The search starts from the
// region's first point rather than from fixed bounds, so that regions lying beyond
// column or row 1000 of a large image are measured too.
Extremes extremesOf(const std::vector<GeoPoint>& points) {
    Extremes e{points[0], points[0], points[0], points[0]};
    for (const GeoPoint& p : points) {
        if (p.x < e.left.x) e.left = p;
        if (p.x > e.right.x) e.right = p;
        if (p.y < e.top.y) e.top = p;
        if (p.y > e.bottom.y) e.bottom = p;
    }
    return e;
}

Segment joinExtremes(const Extremes& e) {
    if (e.xExtent() <= e.yExtent()) return {e.top.x, e.top.y, e.bottom.x, e.bottom.y};
    return {e.left.x, e.left.y, e.right.x, e.right.y};
}

// A byte grid the fits look up marks in; cells outside it read as unmarked.
struct MarkGrid {
    uint8_t* cells;
    int width, height;
    bool marked(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && cells[y * width + x] != 0;
    }
};

// The middle between the first marked cells from both ends of a scanline across the
// region: a row in the steep case, a column in the flat case. A line without marks keeps
// the previous middle.
int scanMiddle(const MarkGrid& grid, const Extremes& e, bool steep, int line, int previous) {
    const int from = steep ? e.left.x : e.top.y, to = steep ? e.right.x : e.bottom.y;
    auto at = [&](int k) { return steep ? grid.marked(k, line) : grid.marked(line, k); };
    int first = from;
    while (first <= to && !at(first)) ++first;
    if (first > to) return previous;
    int last = to;
    while (!at(last)) --last;
    return (first + last) / 2;
}

// The segment from the region's first to its last scanline along the line through the
// middles of two sample lines (indices into the sample lines min + k * step).
Segment fitThroughSamples(const MarkGrid& grid, const Extremes& e, int sampleCount, int step, int firstSample,
                          int secondSample, bool lastAtMaximum) {
    const bool steep = e.xExtent() <= e.yExtent();
    const int minimum = steep ? e.top.y : e.left.x, maximum = steep ? e.bottom.y : e.right.x;
    GeoPoint a{}, b{};
    int middle = steep ? e.top.x : e.left.y;
    for (int k = 0; k < sampleCount; ++k) {
        const int line = lastAtMaximum && k == sampleCount - 1 ? maximum : minimum + k * step;
        middle = scanMiddle(grid, e, steep, line, middle);
        const GeoPoint sample = steep ? GeoPoint{middle, line} : GeoPoint{line, middle};
        if (k == firstSample) a = sample;
        if (k == secondSample) b = sample;
    }
    if (steep) return {GEO_LineXAtY(a, b, minimum), minimum, GEO_LineXAtY(a, b, maximum), maximum};
    return {minimum, GEO_LineYAtX(a, b, minimum), maximum, GEO_LineYAtX(a, b, maximum)};
}

// A region that fills much of a box that is not long and thin is a blob, not a line.
bool isCompact(const Extremes& e, int count) {
    const int minor = std::min(e.xExtent(), e.yExtent()), major = std::max(e.xExtent(), e.yExtent());
    return 5 * minor > major && 3 * count > e.xExtent() * e.yExtent();
}

// The magnitude and direction maps of a contiguous raster; the strongest magnitude, at
// least 1.
int measureGradients(const unsigned char* pixels, int width, int height, GradientField& field) {
    clearMaps(field);
    int maxMagnitude = 1;
    for (int y = 0; y < height - 1; ++y) {
        const unsigned char* row = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width - 1; ++x) {
            const Gradient g = crossGradient(row, row + width, x, 1);
            const int i = field.at(x, y);
            field.magnitude[i] = g.magnitude;
            if (g.magnitude < kDirectionMagnitude) continue;
            field.direction[i] = GEO_VectorAngle(g.gx, -g.gy);
            maxMagnitude = std::max(maxMagnitude, g.magnitude);
        }
    }
    return maxMagnitude;
}

// A region holding only its seed, and the reach of its window: with widen set, 2 pixels
// along the seed's edge.
struct Seeded {
    Growth growth;
    int rx, ry;
};

Seeded seedRegion(Region& region, int seedX, int seedY, GradientField& field, bool widen) {
    region.points.clear();
    const int seedDirection = field.direction[field.at(seedX, seedY)];
    region.points.push_back({seedX, seedY});
    field.used[field.at(seedX, seedY)] = 1;
    int rx = 1, ry = 1;
    if (widen && nearHorizontalGradient(seedDirection))
        ry = 2;
    else if (widen && nearVerticalGradient(seedDirection))
        rx = 2;
    return {{region, {seedDirection, 1, seedDirection}, field.used.data(), field.direction.data()}, rx, ry};
}

}  // namespace

bool GradientField::reset(int w, int h) {
    try {
        width = w;
        height = h;
        const size_t size = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
        magnitude.assign(size, 0);
        direction.assign(size, kNoDirection);
        used.assign(size, 0);
        nodes.clear();
        nodes.reserve(size);
        head = -1;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void EDG_GradientOrder(const unsigned char* pixels, int width, int height, GradientField& field) {
    const int maxMagnitude = measureGradients(pixels, width, height, field);
    chainByBins(field, {0, width - 1, 0, height - 1}, maxMagnitude);
}

void EDG_GradientOrderLinked(const unsigned char* pixels, int width, int height, GradientField& field) {
    const int maxMagnitude = measureGradients(pixels, width, height, field);
    chainByBinsLinked(field, {0, width - 1, 0, height - 1}, maxMagnitude);
}

void EDG_GradientOrderImage(const TMastImage& image, GradientField& field) {
    const bool colour = IMG_IsColor(&image);
    const int threshold = colour ? kDirectionMagnitude : kGrayImageDirectionMagnitude;
    clearMaps(field);
    int maxMagnitude = 1;
    for (int y = 2; y < image.height - 3; ++y) {
        for (int x = 2; x < image.width - 3; ++x) {
            Gradient g{};
            if (colour) {
                int strongest = 0;
                for (int channel = 0; channel < 3; ++channel) {
                    g = crossGradient(image.rows[y] + channel, image.rows[y + 1] + channel, x, 3);
                    strongest = std::max(strongest, g.magnitude);
                }
                g.magnitude = strongest;  // the direction stays that of the third channel
            } else {
                g = crossGradient(image.rows[y], image.rows[y + 1], x, 1);
            }
            const int i = field.at(x, y);
            field.magnitude[i] = g.magnitude;
            if (g.magnitude < threshold) continue;
            field.direction[i] = GEO_VectorAngle(g.gx, -g.gy);
            maxMagnitude = std::max(maxMagnitude, g.magnitude);
        }
    }
    chainByBins(field, {2, image.width - 3, 2, image.height - 3}, maxMagnitude);
}

int EDG_IsAngleAligned(int x, int y, const GradientField& field, int regionDirection) {
    return agrees(field.direction[field.at(x, y)], regionDirection) ? 1 : 0;
}

Region EDG_GrowRegion(int seedX, int seedY, GradientField& field, bool widen) {
    Region region;
    EDG_GrowRegionInto(region, seedX, seedY, field, widen);
    return region;
}

void EDG_GrowRegionInto(Region& region, int seedX, int seedY, GradientField& field, bool widen) {
    const Seeded seeded = seedRegion(region, seedX, seedY, field, widen);
    Growth growth = seeded.growth;
    const int width = field.width, height = field.height, rx = seeded.rx, ry = seeded.ry;
    const Window window(rx, ry, width);
    for (size_t k = 0; k < region.points.size(); ++k) {
        const GeoPoint p = region.points[k];
        const bool inner = p.x >= rx && p.y >= ry && p.x + rx < width && p.y + ry < height;
        if (inner)
            offerInnerWindow(growth, p, window, width);
        else
            offerWindow(growth, p, rx, ry, field);
    }
    region.direction = growth.mean.value;
}

void EDG_GrowRegionPlain(Region& region, int seedX, int seedY, GradientField& field, bool widen) {
    const Seeded seeded = seedRegion(region, seedX, seedY, field, widen);
    Growth growth = seeded.growth;
    for (size_t k = 0; k < region.points.size(); ++k) offerWindow(growth, region.points[k], seeded.rx, seeded.ry, field);
    region.direction = growth.mean.value;
}

int EDG_RegionToSegment(const std::vector<GeoPoint>& points, Segment& segment) {
    if (points.empty()) return 0;
    const Extremes e = extremesOf(points);
    if (e.xExtent() < kSmallRegionExtent && e.yExtent() < kSmallRegionExtent) {
        segment = joinExtremes(e);
        return 1;
    }
    std::unique_ptr<uint8_t[]> cells(new (std::nothrow) uint8_t[kFitGrid * kFitGrid]);
    if (!cells) return 0;
    MarkGrid grid{cells.get(), kFitGrid, kFitGrid};
    for (int y = std::max(e.top.y, 0); y <= std::min(e.bottom.y, kFitGrid - 1); ++y)
        for (int x = std::max(e.left.x, 0); x <= std::min(e.right.x, kFitGrid - 1); ++x)
            cells[y * kFitGrid + x] = 0;
    for (const GeoPoint& p : points)
        if (p.x >= 0 && p.y >= 0 && p.x < kFitGrid && p.y < kFitGrid) cells[p.y * kFitGrid + p.x] = 1;
    // Five scanlines: the first, three at fifths of the extent and the last.
    const bool steep = e.xExtent() <= e.yExtent();
    const int step = (steep ? e.yExtent() : e.xExtent()) / 5;
    segment = fitThroughSamples(grid, e, 5, step, 1, 3, true);
    return 1;
}

int EDG_RegionToSegmentFine(std::vector<uint8_t>& scratch, int width, const std::vector<GeoPoint>& points,
                            Segment& segment) {
    if (points.empty() || width < 1) return 0;
    const Extremes e = extremesOf(points);
    if (isCompact(e, static_cast<int>(points.size()))) return 0;
    if (e.xExtent() < kSmallRegionExtent && e.yExtent() < kSmallRegionExtent) {
        segment = joinExtremes(e);
        return 1;
    }
    const int height = static_cast<int>(scratch.size()) / width;
    for (const GeoPoint& p : points)
        if (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height) scratch[p.y * width + p.x] = 1;
    MarkGrid grid{scratch.data(), width, height};
    // Ten scanlines at tenths of the extent; the line runs through the second and tenth.
    const bool steep = e.xExtent() <= e.yExtent();
    const int step = (steep ? e.yExtent() : e.xExtent()) / 10;
    segment = fitThroughSamples(grid, e, 10, step, 1, 9, false);
    return 1;
}

}  // namespace qx
