// Page skew by probing. A probe starts at the left edge of a band's box in every row and
// walks right along a slope; where the slope follows the text, many probes run clean
// through the gaps between the lines, and the probes that meet ink come in runs, one per
// line, which give the slope its weight.
#include "g2b/skew_estimate.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "g2b/skew_bands.h"
#include "image/block_tree.h"

namespace qx {
namespace {

constexpr int kMinBoxSide = 100;  // pixels of the ink box, both ways
constexpr int kMaxBands = 32;
// Bands of fewer rows are probed together with the next one.
constexpr int kPairBelowRows = 120;
constexpr int kMinBandRows = 20;
constexpr int kMinBandWidth = 100;
constexpr int kMinBandGap = 10;
// The last band is probed alone only when it has this many rows.
constexpr int kMinLoneBandRows = 100;
// More hits than this since the last clean probe mark a line crossed.
constexpr int kHitsPerLine = 10;
constexpr int kBins = 2 * kSkewSlopes + 1;

struct BlockDeleter {
    void operator()(LytBlock* block) const { RGN_Free(block); }
};
using BlockPtr = std::unique_ptr<LytBlock, BlockDeleter>;

// Votes for steps -7..7.
struct Votes {
    std::array<int, kBins> bins{};
    int& operator[](int k) { return bins[k + kSkewSlopes]; }
    int operator[](int k) const { return bins[k + kSkewSlopes]; }

    // The strongest step other than 0 (the most negative on ties) and its votes.
    std::pair<int, int> strongestTilt() const {
        int best = 0, votes = 0;
        for (int k = -kSkewSlopes; k <= kSkewSlopes; ++k)
            if (k != 0 && (*this)[k] > votes) {
                votes = (*this)[k];
                best = k;
            }
        return {best, votes};
    }
};

// How a probe ended: it left the box, met ink, or crossed the box clean.
enum class Probe { Left, Hit, Clear };

// A probe from the box's left edge in `row`, one row up (way -1) or down (+1) after
// every `slope` columns. It is walked a stretch of `slope` columns at a time, each in one
// row, so that no pixel needs a division for its row.
Probe walkProbe(unsigned char** raster, const ImageRect& box, int row, int slope, int way) {
    for (int x = box.left, y = row; x <= box.right; x += slope, y += way) {
        if (y < box.top || y > box.bottom) return Probe::Left;
        const unsigned char* pixels = raster[y];
        const int last = std::min(x + slope - 1, static_cast<int>(box.right));
        for (int c = x; c <= last; ++c)
            if (pixels[c]) return Probe::Hit;
    }
    return Probe::Clear;
}

struct Direction {
    int step;  // +(j+1) rising, -(j+1) falling
    int hits = 0, clear = 0, bands = 0;
};

// Directions in the order the choice visits them: +1, -1, +2, -2, ...
std::array<Direction, 2 * kSkewSlopes> directions() {
    std::array<Direction, 2 * kSkewSlopes> d{};
    for (int j = 0; j < kSkewSlopes; ++j) {
        d[2 * j].step = j + 1;
        d[2 * j + 1].step = -(j + 1);
    }
    return d;
}

bool rowIsBlank(unsigned char** raster, const ImageRect& box, int y) {
    for (int x = box.left; x <= box.right; ++x)
        if (raster[y][x]) return false;
    return true;
}

ImageRect boxOf(const LytBlock& b) {
    return {b.x, b.y, static_cast<int16_t>(b.x + b.w - 1), static_cast<int16_t>(b.y + b.h - 1)};
}

// The columns two bands share over the rows of both.
ImageRect pairBox(const LytBlock& a, const LytBlock& b) {
    const ImageRect p = boxOf(a), q = boxOf(b);
    return {std::max(p.left, q.left), std::min(p.top, q.top), std::min(p.right, q.right), std::max(p.bottom, q.bottom)};
}

// Probing costs grow with the width: a box is kept to two thirds of the ink box.
ImageRect limitWidth(ImageRect probe, const ImageRect& ink) {
    const int inkWidth = ink.right - ink.left;
    if ((probe.right - probe.left) * 3 > inkWidth * 2)
        probe.right = static_cast<int16_t>(probe.left + 2 * inkWidth / 3);
    return probe;
}

// The probe boxes of the bands in order, each with the index of its band; skipped bands
// give none.
std::vector<std::pair<int, ImageRect>> probeBoxes(const LytBlock& block) {
    std::vector<std::pair<int, ImageRect>> boxes;
    const int count = block.childCount;
    for (int i = 0; i < count; ++i) {
        const LytBlock& band = *block.children[i];
        if (band.w == 0 || band.h == 0) continue;
        if (i + 1 == count) {
            if (band.h >= kMinLoneBandRows) boxes.emplace_back(i, boxOf(band));
            continue;
        }
        if (band.h >= kPairBelowRows) {
            boxes.emplace_back(i, boxOf(band));
            continue;
        }
        const LytBlock& next = *block.children[i + 1];
        if (band.h < kMinBandRows || band.w < kMinBandWidth) continue;
        if (next.h < kMinBandRows || next.w < kMinBandWidth) {
            ++i;
            continue;
        }
        const int bottom = band.y + band.h - 1;
        if (std::abs(next.y - bottom) < kMinBandGap) continue;
        boxes.emplace_back(i, pairBox(band, next));
    }
    return boxes;
}

int decide(const Votes& votes, int bands, int strongVotes) {
    const auto [tilt, most] = votes.strongestTilt();
    if (most == 0) return 0;
    if (most > strongVotes && most > votes[0] / 2) return tilt;
    if ((most >= 4 && most > votes[0]) || bands < 3) return tilt;
    return 0;
}

void vote(Votes& votes, const LineSkew& skew, int extra) {
    if (skew.step != kNoClearProbe) votes[skew.step] += skew.weight + 1 + extra;
}

}  // namespace

LineSkew PRE_MeasureLineSkew(unsigned char** raster, const ImageRect& box, const SkewPass& pass) {
    auto dirs = directions();
    int blankRows = 0;
    for (int r = box.top; r <= box.bottom; ++r) {
        if (rowIsBlank(raster, box, r)) ++blankRows;
        for (Direction& d : dirs) {
            const int slope = pass.slopes[std::abs(d.step) - 1];
            const Probe probe = walkProbe(raster, box, r, slope, d.step > 0 ? -1 : +1);
            if (probe == Probe::Hit) ++d.hits;
            if (probe != Probe::Clear) continue;
            ++d.clear;
            if (d.hits > kHitsPerLine) {
                ++d.bands;
                d.hits = 0;
            }
        }
    }
    LineSkew best{0, 1};
    int bestCount = blankRows;
    for (const Direction& d : dirs)
        if (d.clear > bestCount) {
            bestCount = d.clear;
            best = {d.step, d.bands + 1};
        }
    if (bestCount == 0) best.step = kNoClearProbe;
    return best;
}

int PRE_EstimateSkew(unsigned char** raster, const ImageRect& box, const SkewPass& pass) {
    if (!raster) return 0;
    const int width = box.right - box.left, height = box.bottom - box.top;
    if (width < kMinBoxSide || height < kMinBoxSide) return 0;
    BlockPtr block(RGN_NewNode(box.left, box.top, width, height, kBlockOrdinary));
    if (!block) return 0;
    std::vector<int> projection(static_cast<size_t>(height) + 1);
    PRE_RowProjection(raster, projection.data(), box);
    constexpr int kBlankRowInk = 3;
    PRE_SplitTextBands(projection.data(), height, block.get(), box.left, box.top, kBlankRowInk, 0, 0);
    // The bands are kept inside the ink box, so that every probe stays on the page.
    PRE_ShrinkTreeToInk(block.get(), raster, box.right, box.bottom);

    const int bands = block->childCount;
    if (bands == 0 || bands > kMaxBands) return 0;
    Votes votes;
    for (const auto& [band, probe] : probeBoxes(*block)) {
        const ImageRect limited = limitWidth(probe, box);
        if (limited.right < limited.left || limited.bottom < limited.top) continue;
        // With three or four bands, those from the third on weigh a little more.
        const int extra = (bands == 3 || bands == 4) && band >= 2 ? 1 : 0;
        vote(votes, PRE_MeasureLineSkew(raster, limited, pass), extra);
    }
    constexpr int kStrongVotes = 9;
    return decide(votes, bands, kStrongVotes);
}

int PRE_EstimateSkewTiled(unsigned char** raster, const ImageRect& box, const SkewPass& pass) {
    if (!raster) return 0;
    const int width = box.right - box.left, height = box.bottom - box.top;
    if (width < kMinBoxSide || height < kMinBoxSide) return 0;
    constexpr int kTileColumns = 150, kTileRows = 140;
    constexpr int kWideBox = 1500, kTallBox = 1400;
    const int tileW = width >= kWideBox ? width / 10 : kTileColumns;
    const int tileH = height >= kTallBox ? height / 10 : kTileRows;
    Votes votes;
    for (int y = box.top; y <= box.bottom; y += tileH)
        for (int x = box.left; x <= box.right; x += tileW) {
            const ImageRect tile{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                 static_cast<int16_t>(std::min<int>(x + tileW - 1, box.right)),
                                 static_cast<int16_t>(std::min<int>(y + tileH - 1, box.bottom))};
            ImageRect ink = tile;
            if (!PRE_ShrinkRectToInk(raster, ink)) continue;
            // A tile whose ink covers less than half of it both ways holds too little text.
            const bool fillsTile = 2 * (ink.right - ink.left + 1) >= tile.right - tile.left + 1 &&
                                   2 * (ink.bottom - ink.top + 1) >= tile.bottom - tile.top + 1;
            if (fillsTile) vote(votes, PRE_MeasureLineSkew(raster, ink, pass), 0);
        }
    constexpr int kStrongVotes = 12;
    const auto [tilt, most] = votes.strongestTilt();
    if (most == 0) return 0;
    if (most > kStrongVotes && most > votes[0] / 2) return tilt;
    if (most >= 4 && most > votes[0]) return tilt;
    return 0;
}

}  // namespace qx
