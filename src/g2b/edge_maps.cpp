// Gradient probes, grid energies and edge maps. The energy sums chain 32-bit partial
// sums and scale them down by a power of two before dividing, so that no sum needs 64
// bits; the results are those of that arithmetic.
#include "g2b/edge_maps.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "base/memory.h"
#include "image/image_record.h"

namespace qx {
namespace {

// ---- fetches and Sobel components ---------------------------------------------------

int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

using Fetch = int (*)(unsigned char** rows, int y, int x, int mode, int h, int w);

// These three adapters give the samplers one signature, so that a Sampler can hold any of them as
// a plain function pointer.
int smoothedFetch(unsigned char** rows, int y, int x, int mode, int h, int w) {
    return IMG_SampleSmoothed(rows, y, x, mode, h, w);
}
int clampedFetch(unsigned char** rows, int y, int x, int, int h, int w) { return IMG_SampleClamped(rows, y, x, h, w); }
int smoothed3Fetch(unsigned char** rows, int y, int x, int mode, int h, int w) {
    return IMG_SampleSmoothed3(rows, y, x, mode, h, w);
}

// Binds an image to one way of reading it. h and w serve only to clamp the fetches, so a caller
// that passes a smaller size keeps every read farther from the bottom and right borders. The rows
// are borrowed and must outlive the Sampler.
struct Sampler {
    unsigned char** rows;
    int mode, h, w;
    Fetch fetch;
    int P(int y, int x) const { return fetch(rows, y, x, mode, h, w); }
    // Right column minus left column, weighted 1-2-1: positive where the image gets brighter to
    // the right. Raw pixels give at most 4 * 255 = 1020 either way.
    int gx(int y, int x) const {
        return (P(y - 1, x + 1) + 2 * P(y, x + 1) + P(y + 1, x + 1)) - (P(y - 1, x - 1) + 2 * P(y, x - 1) + P(y + 1, x - 1));
    }
    // Lower row minus upper row with the same weights, positive where the image gets brighter
    // downwards.
    int gy(int y, int x) const {
        return (P(y + 1, x - 1) + 2 * P(y + 1, x) + P(y + 1, x + 1)) - (P(y - 1, x - 1) + 2 * P(y - 1, x) + P(y - 1, x + 1));
    }
};

Sampler smoothed(unsigned char** rows, int mode, int h, int w) { return {rows, mode, h, w, smoothedFetch}; }
Sampler clamped(unsigned char** rows, int h, int w) { return {rows, kFetchRaw, h, w, clampedFetch}; }

// ---- chained partial sums -----------------------------------------------------------

constexpr int kMaxPartialSums = 50;
// A part above its limit counts as full. The limits lie just under the 32-bit ceilings, 47 below
// the signed one and 20 below the unsigned one.
constexpr int64_t kSignedPartLimit = 2147483600;
constexpr int64_t kUnsignedPartLimit = 4294967275LL;

class ChainedSum {
public:
    explicit ChainedSum(bool wide) : limit_(wide ? kUnsignedPartLimit : kSignedPartLimit),
        ceiling_(wide ? std::numeric_limits<uint32_t>::max() : std::numeric_limits<int32_t>::max()) {}

    // A value is never split: if it would push the current part over the ceiling, it goes whole
    // into the next one. With signed parts, 2147483000 + 1000 does not fit, so the next part
    // starts at 1000. Once the last part is in use there is nowhere to move on to, and it
    // saturates at the ceiling.
    void add(int64_t e) {
        const bool full = parts_[last_] > limit_ || parts_[last_] + e > ceiling_;
        if (full && last_ + 1 < kMaxPartialSums) ++last_;
        parts_[last_] = std::min(parts_[last_] + e, ceiling_);
    }
    // The smallest p with 2^p above the index of the last partial sum.
    int shift() const {
        // One part gives 0, two give 1, three or four give 2, and all fifty give 6. The number of
        // parts is thus at most 2^p, which keeps the sum of the shifted parts within the ceiling
        // of a single part.
        int p = 0;
        while ((1 << p) <= last_) ++p;
        return p;
    }
    // Each part is shifted before it is added, so the low bits are lost part by part. Whoever
    // divides this total must shift the divisor by shift() as well.
    int64_t scaledTotal() const {
        int64_t total = 0;
        for (int i = 0; i <= last_; ++i) total += parts_[i] >> shift();
        return total;
    }

private:
    std::array<int64_t, kMaxPartialSums> parts_{};
    int last_ = 0;
    int64_t limit_, ceiling_;
};

// The interior grid of the measures: points (r k, c k) away from the borders.
struct Grid {
    // k is the step between grid points. border is a divisor and not a width in pixels: the margin
    // is about 1/border of each dimension, so a larger value gives a thinner margin.
    int k, height, width, border;
    int rowsOf() const { return (height - 2) / k; }
    int colsOf() const { return (width - 2) / k; }
    // For height 1000 and border 10 this keeps 101 < y < 896, that is rows 102 to 895.
    bool insideRows(int y) const { return height / border + 1 < y && y < (height - 2) - height / border - 2; }
    bool insideCols(int x) const { return width / border + 1 < x && x < (width - 2) - width / border - 2; }
    // Worked out from the margins and the step, not counted during the visit; meanEnergy uses it
    // as its divisor.
    long points() const {
        const long across = (width - 2 - 2 * (width / border + 1)) / k;
        const long down = (height - 2 - 2 * (height / border + 1)) / k;
        return across * down;
    }
    // Visits the points row by row. The offset moves the visited point up and left, while the
    // margin test still uses the unshifted grid point, so an offset does not change how many
    // points are visited.
    template <class Visit>
    void each(Visit visit, int offset = 0) const {
        for (int r = 1; r <= rowsOf(); ++r) {
            const int y = r * k - offset;
            if (!insideRows(y + offset)) continue;
            for (int c = 1; c <= colsOf(); ++c) {
                const int x = c * k - offset;
                if (insideCols(x + offset)) visit(y, x);
            }
        }
    }
};

// k and border are both divisors in Grid, hence the checks for positive values. The public
// measures call this before they read the image size for their Sampler, which happens ahead of the
// same check in meanEnergy.
bool usable(const TMastImage* image, int k, int border) {
    return image && image->rows && k > 0 && border > 0 && image->width > 0 && image->height > 0;
}

Grid gridOf(const TMastImage& image, int k, int border) { return {k, image.height, image.width, border}; }

template <class Energy>
int meanEnergy(const TMastImage* image, int k, int border, bool wide, Energy energy) {
    if (!usable(image, k, border)) return 0;
    const Grid grid = gridOf(*image, k, border);
    ChainedSum sum(wide);
    grid.each([&](int y, int x) { sum.add(energy(y, x)); });
    // The point count is scaled by the same power of two as the sum, so the quotient stays a mean:
    // with three parts the shift is 2, and 1000000 points become 250000.
    const long scaledPoints = grid.points() >> sum.shift();
    // A grid with no interior points has no mean; it counts as no energy.
    if (scaledPoints <= 0) return 0;
    return static_cast<int>(sum.scaledTotal() / scaledPoints);
}

// ---- map builders -------------------------------------------------------------------

enum class Main { Gx, Gy };

// What tells the edge maps apart: the gradient component tested, the factor on the mean energy
// that makes the threshold, byte or packed cells, and raw pixels in place of the fetch chosen by
// mode.
struct BuilderSettings {
    Main main;
    int factor;
    bool bytes;
    bool rawFetch;
};

// g2 is the squared main component at (y, x); the neighbours lie one pixel away, not one grid
// step. A peak along the row must also beat the other component, a peak along the column need not.
// Pairing >= with > picks one point of a plateau, the last: in 9, 9, 4 the second 9 passes and the
// first fails.
bool isLocalMaximum(const Sampler& s, Main main, int y, int x, int64_t g2) {
    auto sq = [](int64_t v) { return v * v; };
    auto comp = [&](int yy, int xx) { return main == Main::Gx ? s.gx(yy, xx) : s.gy(yy, xx); };
    const int64_t a = sq(comp(y, x - 1)), b = sq(comp(y, x + 1));
    const int64_t u = sq(comp(y - 1, x)), v = sq(comp(y + 1, x));
    const int64_t cross = sq(main == Main::Gx ? s.gy(y, x) : s.gx(y, x));
    return (g2 >= a && g2 > b && g2 > cross) || (g2 >= u && g2 > v);
}

// Packed cells start at the lowest bit: column 10 is bit 2 of byte 1, the order EDG_TestBitFast
// reads. Cells are only set here, never cleared.
void setCell(EdgeMap& map, int r, int c) {
    if (map.image && IMG_IsByteBinary(map.image)) map.rowTable[r][c] = kEdgeCell;
    else map.rowTable[r][c >> 3] |= static_cast<unsigned char>(1u << (c & 7));
}

// The caller owns the returned map and releases it with EDG_FreeMap. A threshold of 0, as the
// energies return when they have no mean, lets every non-zero gradient go on to the local maximum
// test.
EdgeMap* buildMap(const TMastImage* image, int k, int threshold, const BuilderSettings& settings, int mode) {
    if (!image || !image->rows || k <= 0) return nullptr;
    const int h = image->height, w = image->width;
    EdgeMap* map = EDG_NewMap(w / k, h / k, settings.bytes ? 0 : 1);
    if (!map) return nullptr;
    map->step = k;
    map->threshold = threshold * settings.factor;
    const Sampler s = settings.rawFetch ? clamped(image->rows, h, w) : smoothed(image->rows, mode, h, w);
    const int64_t limit = map->threshold;
    for (int r = 0; r < map->rows; ++r) {
        // Cell r stands for pixel row (r + 1) * k, which can equal h: with h 9 and k 3 the last
        // cell asks for row 9, and the fetch clamps it into the image.
        const int y = (r + 1) * k;
        for (int c = 0; c < map->cols; ++c) {
            const int x = (c + 1) * k;
            const int64_t g = settings.main == Main::Gx ? s.gx(y, x) : s.gy(y, x);
            // The threshold comes from a mean of squared gradients, so the gradient is squared
            // too.
            if (g * g > limit && isLocalMaximum(s, settings.main, y, x, g * g)) setCell(*map, r, c);
        }
    }
    return map;
}

int64_t squareOf(int v) { return static_cast<int64_t>(v) * v; }

// Averages the absolute gradient over the strong points alone and divides by their real count,
// unlike meanEnergy. Flat paper therefore does not pull the result down.
template <class Measure>
int meanStrong(const TMastImage* image, int k, int mode, int border, Measure measure) {
    if (!usable(image, k, border)) return 0;
    const Grid grid = gridOf(*image, k, border);
    const Sampler s{image->rows, mode, image->height - 2, image->width - 2, smoothed3Fetch};
    constexpr int kStrongGradient = 60;
    int64_t sum = 0;
    long count = 0;
    grid.each([&](int y, int x) {
        const int g = std::abs(measure(s, y, x));
        if (g < kStrongGradient) return;
        sum += g;
        ++count;
    });
    return count ? static_cast<int>(sum / count) : 0;
}

// A strip of the energies below this carries no text edges.
constexpr int kWeakStripEnergy = 11;
constexpr int kStrips = 6;

}  // namespace

// Raw pixel, 3x3 mean, or for any other mode a 5x5 sum. The position is clamped so that the whole
// window fits, which takes at least 3 rows and columns for the 3x3 window and 5 for the 5x5 one.
int IMG_SampleSmoothed(unsigned char** rows, int y, int x, int mode, int height, int width) {
    if (mode == kFetchRaw || mode == kFetchMean3) {
        y = clampTo(y, 1, height - 2);
        x = clampTo(x, 1, width - 2);
        if (mode == kFetchRaw) return rows[y][x];
        int sum = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) sum += rows[y + j][x + i];
        // 7/64 stands in for 1/9 and comes out slightly low: a flat 255 gives 2295 * 7 >> 6 = 251.
        return sum * 7 >> 6;
    }
    y = clampTo(y, 2, height - 3);
    x = clampTo(x, 2, width - 3);
    // Each pixel loses its low four bits before the addition and the sum is not divided, so a flat
    // 255 gives 25 * 15 = 375. Gradients from this mode are on another scale than those of the
    // other two.
    int sum = 0;
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) sum += rows[y + j][x + i] >> 4;
    return sum;
}

int IMG_SampleClamped(unsigned char** rows, int y, int x, int height, int width) {
    return IMG_SampleSmoothed(rows, y, x, kFetchRaw, height, width);
}

// Any mode but the 3x3 mean falls back to raw pixels, so the 5x5 sum is never used here.
int IMG_SampleSmoothed3(unsigned char** rows, int y, int x, int mode, int height, int width) {
    return IMG_SampleSmoothed(rows, y, x, mode == kFetchMean3 ? kFetchMean3 : kFetchRaw, height, width);
}

// In these probes a shift by one pixel moves the whole Sobel window, and each of its fetches is
// clamped on its own.
int EDG_GxC(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gx(y, x); }
int EDG_GxL(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gx(y, x - 1); }
int EDG_GxR(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gx(y, x + 1); }
int EDG_GxU(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gx(y - 1, x); }
int EDG_GxD(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gx(y + 1, x); }
int EDG_GyC(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gy(y, x); }
int EDG_NegGyC(unsigned char** rows, int y, int x, int mode, int h, int w) { return -smoothed(rows, mode, h, w).gy(y, x); }
int EDG_GyL(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gy(y, x - 1); }
int EDG_GyR(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gy(y, x + 1); }
int EDG_GyU(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gy(y - 1, x); }
int EDG_GyD(unsigned char** rows, int y, int x, int mode, int h, int w) { return smoothed(rows, mode, h, w).gy(y + 1, x); }
int EDG_PGxC(unsigned char** rows, int y, int x, int h, int w) { return clamped(rows, h, w).gx(y, x); }
int EDG_PGxL(unsigned char** rows, int y, int x, int h, int w) { return clamped(rows, h, w).gx(y, x - 1); }
int EDG_PGxR(unsigned char** rows, int y, int x, int h, int w) { return clamped(rows, h, w).gx(y, x + 1); }
int EDG_PGxU(unsigned char** rows, int y, int x, int h, int w) { return clamped(rows, h, w).gx(y - 1, x); }
int EDG_PGxD(unsigned char** rows, int y, int x, int h, int w) { return clamped(rows, h, w).gx(y + 1, x); }
int EDG_PGyC(unsigned char** rows, int y, int x, int h, int w) { return clamped(rows, h, w).gy(y, x); }

// A non-zero bits asks for packed cells, otherwise each cell takes a byte. The map owns its image,
// and nothing is left allocated when the image cannot be made.
EdgeMap* EDG_NewMap(int cols, int rows, int bits) {
    if (cols < 1 || rows < 1) return nullptr;
    EdgeMap* map = MEM_New<EdgeMap>();
    if (!map) return nullptr;
    if (!IMG_Create(&map->image, cols, rows, bits ? QX_IMAGE_PACKED : QX_IMAGE_BINARY, 0, nullptr)) {
        MEM_Free(map);
        return nullptr;
    }
    map->cols = cols;
    map->rows = rows;
    map->bytesPerRow = (cols + 7) / 8;
    // Borrowed from the image, so it is valid only as long as the image is and is not freed
    // separately.
    map->rowTable = map->image->rows;
    return map;
}

// Takes rows before cols, the reverse of EDG_NewMap.
EdgeMap* EDG_NewBitMap(int rows, int cols, int step) {
    EdgeMap* map = EDG_NewMap(cols, rows, 1);
    if (map) map->step = step;
    return map;
}

void EDG_FreeMap(EdgeMap* map) {
    if (!map) return;
    IMG_Free(&map->image);
    MEM_Free(map);
}

// For packed maps, with no range check: the caller keeps row and col inside the map.
int EDG_TestBitFast(const EdgeMap* map, int row, int col) {
    return (map->rowTable[row][col >> 3] >> (col & 7)) & 1;
}

// Cells outside the map read as no edge, so a neighbourhood scan may run over its borders.
int EDG_TestBit(const EdgeMap* map, int row, int col) {
    if (!map || row < 0 || col < 0 || row >= map->rows || col >= map->cols) return 0;
    return EDG_TestBitFast(map, row, col);
}

int EDG_TestByte(const TMastImage* image, int row, int col) {
    if (!image || row < 0 || col < 0 || row >= image->height || col >= image->width) return 0;
    return image->rows[row][col] == kEdgeCell ? 1 : 0;
}

// Replaces eight cells at once, byteIndex being the column divided by 8.
int EDG_PutBits(EdgeMap* map, int row, int byteIndex, unsigned char bits) {
    if (!map || row < 0 || row >= map->rows || byteIndex < 0 || byteIndex >= map->bytesPerRow) return -1;
    map->rowTable[row][byteIndex] = bits;
    return 1;
}

int EDG_PutByte(TMastImage* image, int row, int col, unsigned char value) {
    if (!image || row < 0 || col < 0 || row >= image->height || col >= image->width) return -1;
    image->rows[row][col] = value;
    return 1;
}

int EDG_BitValue(int n) { return n >= 1 ? 1 << n : 1; }

// Half the sum of both squares, which keeps the result on the scale of one squared component.
int EDG_MeanEnergy(const TMastImage* image, int k, int mode, int border) {
    if (!usable(image, k, border)) return 0;
    const Sampler s = smoothed(image->rows, mode, image->height - 2, image->width - 2);
    return meanEnergy(image, k, border, false,
                      [&](int y, int x) { return (squareOf(s.gx(y, x)) + squareOf(s.gy(y, x))) / 2; });
}

int EDG_MeanGy2(const TMastImage* image, int k, int mode, int border) {
    if (!usable(image, k, border)) return 0;
    const Sampler s = smoothed(image->rows, mode, image->height - 2, image->width - 2);
    return meanEnergy(image, k, border, false, [&](int y, int x) { return squareOf(s.gy(y, x)); });
}

int EDG_MeanGx2(const TMastImage* image, int k, int mode, int border) {
    if (!usable(image, k, border)) return 0;
    const Sampler s = smoothed(image->rows, mode, image->height - 2, image->width - 2);
    return meanEnergy(image, k, border, false, [&](int y, int x) { return squareOf(s.gx(y, x)); });
}

// Differs from EDG_MeanGy2 only in its larger partial sums: fewer parts are needed for the same
// total, so fewer low bits may be shifted away.
int EDG_MeanGy2Wide(const TMastImage* image, int k, int mode, int border) {
    if (!usable(image, k, border)) return 0;
    const Sampler s = smoothed(image->rows, mode, image->height - 2, image->width - 2);
    return meanEnergy(image, k, border, true, [&](int y, int x) { return squareOf(s.gy(y, x)); });
}

// Reads raw pixels whatever the mode.
int EDG_MeanGx2Rows(const TMastImage* image, int k, int /*mode*/, int border) {
    if (!usable(image, k, border)) return 0;
    const Sampler s = clamped(image->rows, image->height - 2, image->width - 2);
    return meanEnergy(image, k, border, false, [&](int y, int x) { return squareOf(s.gx(y, x)); });
}

int EDG_SumAbsDiff(const TMastImage* image, int k, int mode, int border) {
    if (!usable(image, k, border)) return 0;
    const Grid grid = gridOf(*image, k, border);
    const Sampler s = smoothed(image->rows, mode, image->height - 2, image->width - 2);
    ChainedSum sum(false);
    // Differences to the right and lower neighbour, taken one pixel up and left of each grid
    // point.
    grid.each([&](int y, int x) { sum.add(std::abs(s.P(y, x) - s.P(y, x + 1)) + std::abs(s.P(y, x) - s.P(y + 1, x))); },
              1);
    // A sum and not a mean, so it grows with the number of grid points; past one partial sum it is
    // the scaled total.
    return static_cast<int>(sum.scaledTotal());
}

// 400x400 gives 2, 800x600 gives 3, and 800x1200 or 1200x300 gives 6.
int EDG_GridStep(int width, int height) {
    if (width < 500 && height < 500) return 2;
    if (width < 1000) return height >= 1000 ? 6 : 3;
    return 6;
}

// Measures six vertical strips separately and averages those that carry enough energy, so blank
// parts of a page do not dilute the text. The step comes from the whole image, not from the strip.
// Columns left over by the division by six are ignored: at width 100 the strips cover 96.
int EDG_StripEnergy(const TMastImage* image, int /*unused*/, int mode, int border) {
    if (!image || !image->rows) return 0;
    const int k = EDG_GridStep(image->width, image->height);
    const int stripW = image->width / kStrips;
    if (stripW < 1) return 0;
    std::array<int, kStrips> energy{};
    for (int i = 0; i < kStrips; ++i) {
        TMastImage* strip = nullptr;
        // Each strip is freed before the next is made, so this early return leaves nothing
        // allocated.
        if (!IMG_Create(&strip, stripW, image->height, QX_IMAGE_GRAY, 0, nullptr)) return 0;
        strip->xRes = image->xRes;
        strip->yRes = image->yRes;
        for (int y = 0; y < image->height; ++y)
            std::copy(image->rows[y] + i * stripW, image->rows[y] + (i + 1) * stripW, strip->rows[y]);
        energy[i] = EDG_MeanGy2(strip, k, mode, border);
        IMG_Free(&strip);
    }
    long total = 0;
    for (int e : energy) total += e;
    const long mean = total / kStrips;
    // Strips must exceed about three quarters of the mean. Energies 40, 40, 40, 4, 4, 4 have mean
    // 22 and limit 17, so the result is 40 and not 22.
    const long limit = mean - mean / 4;
    long sum = 0;
    int count = 0;
    for (int e : energy)
        if (e > limit && e >= kWeakStripEnergy) {
            sum += e;
            ++count;
        }
    return count ? static_cast<int>(sum / count) : 0;
}

int EDG_MeanStrongGy(const TMastImage* image, int k, int mode, int border) {
    return meanStrong(image, k, mode, border, [](const Sampler& s, int y, int x) { return s.gy(y, x); });
}

int EDG_MeanStrongGx(const TMastImage* image, int k, int mode, int border) {
    return meanStrong(image, k, mode, border, [](const Sampler& s, int y, int x) { return s.gx(y, x); });
}

// Thresholds the squared horizontal gradient at the mean energy of both components, where the
// other maps use three times the mean of their own component.
EdgeMap* IMG_EdgeMapDir(const TMastImage* image, int k, int border, int mode) {
    return buildMap(image, k, EDG_MeanEnergy(image, k, mode, border), {Main::Gx, 1, false, false}, mode);
}

EdgeMap* IMG_EdgeMapGx(const TMastImage* image, int k, int border, int mode) {
    return buildMap(image, k, EDG_MeanGx2(image, k, mode, border), {Main::Gx, 3, false, false}, mode);
}

EdgeMap* IMG_EdgeMapGy(const TMastImage* image, int k, int border, int mode) {
    return buildMap(image, k, EDG_MeanGy2(image, k, mode, border), {Main::Gy, 3, false, false}, mode);
}

EdgeMap* IMG_EdgeMapGyWide(const TMastImage* image, int k, int border, int mode) {
    return buildMap(image, k, EDG_MeanGy2Wide(image, k, mode, border), {Main::Gy, 3, false, false}, mode);
}

// Threshold and gradients both come from raw pixels, so they share one scale; mode has no effect.
// The cells are bytes, as EDG_TestByte expects.
EdgeMap* IMG_EdgeMapGxBytes(const TMastImage* image, int k, int border, int mode) {
    return buildMap(image, k, EDG_MeanGx2Rows(image, k, mode, border), {Main::Gx, 3, true, true}, mode);
}

// Stretches the levels in place so that the darkest and brightest hundredth of the pixels
// saturate. Of 10000 pixels, lo is the level of the 101st darkest and hi that of the 9901st, but
// at least lo + 1 when such a level exists.
int IMG_StretchContrast(unsigned char** rows, int width, int height) {
    if (!rows) return 0;
    std::array<long, 256> h{};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ++h[rows[y][x]];
    const long total = static_cast<long>(width) * height;
    int lo = 0, hi = 255;
    long running = 0;
    int level = 0;
    for (; level < 256; ++level) {
        running += h[level];
        if (running * 100 > total) {
            lo = level;
            break;
        }
    }
    // Starts one past lo and keeps the running count, which already includes lo.
    for (++level; level < 256; ++level) {
        running += h[level];
        if (running * 100 > total * 99) {
            hi = level;
            break;
        }
    }
    // Everything at one level (only possible at 255) has nothing to stretch.
    if (hi <= lo) return 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixels outside lo..hi leave the byte range here, hence the clamp: with lo 50 and hi
            // 200, 125 becomes 127, while 20 gives -51 and ends as 0.
            const int v = static_cast<int>((rows[y][x] - lo) * 255.0 / (hi - lo));
            rows[y][x] = static_cast<unsigned char>(clampTo(v, 0, 255));
        }
    return 1;
}

}  // namespace qx
