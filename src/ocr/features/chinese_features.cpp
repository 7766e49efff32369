// The Chinese feature extractor for pattern kinds 6 and above: contour statistics over
// seven bands, grouped contour changes, and the bit bytes of the cell extractor that
// the pattern kind selects, with the solid-ink flag and the shape flag that steer the
// staged classifiers.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "ocr/features/cell_features.h"
#include "ocr/features/extractors.h"
#include "ocr/features/profile_layout.h"
#include "ocr/features/solid_ink.h"
#include "ocr/features/stroke_cleanup.h"
#include "ocr/features/timed_step.h"

namespace qx {
namespace {

constexpr int kKindGrid5Directions = 8;
constexpr int kKindGaborCells6 = 11;
constexpr int kFirstGaborKind = 9;
constexpr int kCellGrid = 6;

bool usesGaborCells5(int kind) { return kind >= kFirstGaborKind && kind != kKindGaborCells6; }

// The left contour of the lower middle rows (band 4 of c(L1)) compared with itself
// shifted one row up and one row down: a sum that moves by 15 or more is a sharp step
// in the left contour there.
uint8_t shapeFlag(const ContourProfiles& p) {
    constexpr int kBand = 4;
    constexpr int kJump = 15;
    const SevenBands bands = sevenBandsFor(p.height);
    const int first = bands.first + kBand * bands.size;
    const auto left = p[kLeft1];
    int s = 0, below = 0, above = 0;
    for (int i = first; i < first + bands.size; ++i) {
        s += clampMargin(left[i]);
        below += clampMargin(left[i + 1]);
        above += clampMargin(left[i - 1]);
    }
    return std::abs(s - below) >= kJump || std::abs(s - above) >= kJump ? 1 : 0;
}

// The fallback statistics of the solid-ink tests: crossings of the rows of each quarter.
InkQuad rowQuarterCrossings(const ContourProfiles& p) {
    InkQuad quad{};
    const int quarter = p.height / 4;
    const auto crossings = rowCrossingsOf(p);
    for (int q = 0; q < 4; ++q)
        quad[q] = uint16_t(std::min(profileSum(crossings, q * quarter, quarter, false), 0xFFFF));
    return quad;
}

// The cell extractor of the kind and the solid-ink flag it goes with. Returns the
// number of bit bytes.
struct CellResult {
    int bytes = 0;
    uint8_t featureFlag = 0;
};

CellResult extractCells(const FeaturePattern& pattern, uint8_t* bits, uint8_t* const* rows, int w, int h,
                        const ContourProfiles& p) {
    const CellTables& t = pattern.cells;
    const InkQuad quad = rowQuarterCrossings(p);
    const uint8_t* left = p.margin[kLeft1].data();
    const uint8_t* right = p.margin[kRight1].data();
    CellResult r;
    if (pattern.kind == kKindGaborCells6) {
        r.bytes = CC_GaborCells6(bits, rows, t.filters, t.thresholds, t.workArea, left, right, w, h);
        return r;
    }
    if (pattern.kind == kKindGrid5Directions) {
        r.bytes = CC_DirectionCells5(bits, rows, t.directions, t.thresholds, t.workArea, w, h, 5, 5);
        r.featureFlag = uint8_t(CC_DenseBlockFlag5(rows, h, w, bits, quad, pattern.kind));
        return r;
    }
    if (!usesGaborCells5(pattern.kind)) {
        r.bytes = CC_DirectionCells6(bits, rows, t.directions, t.thresholds, t.workArea, w, h, kCellGrid, kCellGrid);
        r.featureFlag = uint8_t(CC_DenseBlockFlag6(rows, h, w, bits, quad));
        return r;
    }
    r.bytes = CC_GaborCells5(bits, rows, t.filters, t.thresholds, t.workArea, left, right, w, h);
    r.featureFlag = uint8_t(CC_DenseBlockFlag5(rows, h, w, bits, quad, pattern.kind));
    return r;
}

}  // namespace

void ExtractFeature_ch(const FeaturePattern& pattern, RawFeatures raw, uint8_t* const* rows, int w, int h) {
    static Clock* clock = nullptr;
    const TimedStep timed("ExtractFeature_ch", clock);
    if (pattern.kind < kFirstGaborKind) CC_SmoothBinary(rows, w, h);
    else CC_RepairThinStrokes(rows, w, h);

    const ContourProfiles p = measureContours(rows, w, h);
    std::fill(raw.begin(), raw.end(), uint8_t(0));
    writeSimpleLineQuarters(raw, 22, rowCrossingsOf(p));
    writeSimpleLineQuarters(raw, 26, columnCrossingsOf(p));
    writeSevenBands(raw, p, 30);
    writeGroupChanges(raw, p, 86);

    std::array<uint8_t, kBitBytesGrid6> bits{};
    const CellResult cells = extractCells(pattern, bits.data(), rows, w, h, p);
    raw[kFeatureFlagPos] = cells.featureFlag;
    // Solid characters of the Gabor kinds carry fixed column counts, as their templates do.
    if (usesGaborCells5(pattern.kind) && cells.featureFlag)
        for (int i = 26; i <= 29; ++i) raw[i] = 4;
    raw[kShapeFlagPos] = shapeFlag(p);
    std::copy_n(bits.begin(), std::min<int>(cells.bytes, kBitBytesGrid6), raw.begin() + kBitFeatureStart);
}

}  // namespace qx
