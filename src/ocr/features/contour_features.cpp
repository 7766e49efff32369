// Contour-profile features of the one-byte pattern kinds (0 to 5) and of two-byte kind-5
// data: the profiles summarised over quarters and eighths of the image, their
// variation, and how often they rise and fall.
#include <algorithm>

#include "ocr/features/contour_profiles.h"
#include "ocr/features/extractors.h"
#include "ocr/features/profile_layout.h"
#include "ocr/features/timed_step.h"

namespace qx {
namespace {

// Second-layer margins are divided by 4 and clamped first-layer margins by 2 wherever
// they are summed into one byte.
constexpr int kSecondLayerDivisor = 4;
constexpr int kFirstLayerDivisor = 2;

void clearRecord(RawFeatures raw) { std::fill(raw.begin(), raw.end(), uint8_t(0)); }

// Positions 16 and 17: all crossings of the columns, then of the rows, / 4.
void writeCrossingTotals(RawFeatures raw, const ContourProfiles& p) {
    int columns = 0, rows = 0;
    for (int x = 0; x < p.width; ++x) columns += p.columnCrossings[x];
    for (int y = 0; y < p.height; ++y) rows += p.rowCrossings[y];
    raw[16] = capByte(columns / 4);
    raw[17] = capByte(rows / 4);
}

// Positions 18 to 21: variation of c(L1), c(T1), c(R1), c(B1) / 2; `lines` gives the
// number of values taken of each.
template <class Lines>
void writeVariations(RawFeatures raw, const ContourProfiles& p, Lines lines) {
    for (int i = 0; i < 4; ++i) {
        const Contour c = kFirstLayer[i];
        raw[18 + i] = capByte(clampedVariation(p[c], lines(c)) / 2);
    }
}

void writeCrossingQuarters(RawFeatures raw, int at, std::span<const uint8_t> crossings) {
    const int quarter = int(crossings.size()) / 4;
    for (int q = 0; q < 4; ++q) raw[at + q] = capByte(profileSum(crossings, q * quarter, quarter, false));
}

// Rises and falls of one profile per quarter of its lines. The comparison starts from
// the scan-line length, as if an empty line came before the first.
struct QuarterChanges {
    std::array<int, 4> rises{};
    std::array<int, 4> falls{};
};

QuarterChanges quarterChanges(const ContourProfiles& p, Contour c) {
    QuarterChanges changes;
    const std::span<const uint8_t> values = p[c];
    const int quarter = p.lines(c) / 4;
    int previous = p.lineLength(c);
    for (int q = 0; q < 4; ++q) {
        for (int i = q * quarter; i < (q + 1) * quarter; ++i) {
            if (values[i] > previous) ++changes.rises[q];
            if (values[i] < previous) ++changes.falls[q];
            previous = values[i];
        }
    }
    return changes;
}

// Positions 30 to 61: two bytes per series, 4 x (q0 + q1) and 4 x (q2 + q3), for the
// rises of L2 T2 R2 B2, their falls, the rises of L1 T1 R1 B1 and their falls.
void writeQuarterChanges(RawFeatures raw, const ContourProfiles& p) {
    int at = 30;
    auto writeSeries = [&](const std::array<int, 4>& q) {
        raw[at++] = capByte(4 * (q[0] + q[1]));
        raw[at++] = capByte(4 * (q[2] + q[3]));
    };
    for (const auto* layer : {kSecondLayer, kFirstLayer}) {
        std::array<QuarterChanges, 4> changes;
        for (int i = 0; i < 4; ++i) changes[i] = quarterChanges(p, layer[i]);
        for (int i = 0; i < 4; ++i) writeSeries(changes[i].rises);
        for (int i = 0; i < 4; ++i) writeSeries(changes[i].falls);
    }
}

// Positions 62 to 125: each profile summed over eight bands of side / 8 lines, second
// layer L2 T2 R2 B2 / 4 first, then clamped first layer L1 T1 R1 B1 / 2.
void writeEighths(RawFeatures raw, const ContourProfiles& p) {
    int at = 62;
    auto writeBands = [&](Contour c, bool clamp, int divisor) {
        const int band = p.lines(c) / 8;
        for (int k = 0; k < 8; ++k) raw[at++] = capByte(profileSum(p[c], k * band, band, clamp) / divisor);
    };
    for (Contour c : kSecondLayer) writeBands(c, false, kSecondLayerDivisor);
    for (Contour c : kFirstLayer) writeBands(c, true, kFirstLayerDivisor);
}

// The quarter statistic of positions 22 to 29: counts of simple lines for two-byte data
// and for kinds 2 and above, plain crossing sums for kinds 0 and 1.
bool countsSimpleLines(const FeaturePattern& pattern) {
    return hasTwoByteCodes(pattern.headerFlags) || pattern.kind >= 2;
}

}  // namespace

void ExtractFeature(const FeaturePattern& pattern, RawFeatures raw, const uint8_t* const* rows, int w, int h) {
    static Clock* clock = nullptr;
    const TimedStep timed("ExtractFeature", clock);
    clearRecord(raw);
    const ContourProfiles p = measureContours(rows, w, h);

    writeCrossingTotals(raw, p);
    writeVariations(raw, p, [&](Contour c) { return 8 * (p.lines(c) / 8); });
    if (countsSimpleLines(pattern)) {
        writeSimpleLineQuarters(raw, 22, rowCrossingsOf(p));
        writeSimpleLineQuarters(raw, 26, columnCrossingsOf(p));
    } else {
        writeCrossingQuarters(raw, 22, rowCrossingsOf(p));
        writeCrossingQuarters(raw, 26, columnCrossingsOf(p));
    }
    writeQuarterChanges(raw, p);
    writeEighths(raw, p);
}

namespace {

// Positions 166 to 169: crossings of the upper and the lower half of the rows, then of
// the left and the right half of the columns, / 3, keeping the low eight bits.
void writeHalfCrossings(RawFeatures raw, const ContourProfiles& p) {
    auto halves = [&](std::span<const uint8_t> crossings, int lines, int at) {
        const int quarter = lines / 4;
        raw[at] = uint8_t(profileSum(crossings, 0, 2 * quarter, false) / 3);
        raw[at + 1] = uint8_t(profileSum(crossings, 2 * quarter, 2 * quarter, false) / 3);
    };
    halves(rowCrossingsOf(p), p.height, 166);
    halves(columnCrossingsOf(p), p.width, 168);
}

// Positions 170 to 173: ink of rows 1 to 23 and 24 to 46 over all columns, then of
// columns 1 to 23 and 24 to 46 over all rows, / 15. The outer frame never counts.
void writeInkDensities(RawFeatures raw, const uint8_t* const* rows, int w, int h) {
    constexpr int kFirstHalfEnd = 23;
    constexpr int kSecondHalfEnd = 46;
    constexpr int kInkDivisor = 15;
    int upper = 0, lower = 0, left = 0, right = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int ink = rows[y][x] ? 1 : 0;
            if (y >= 1 && y <= kFirstHalfEnd) upper += ink;
            if (y > kFirstHalfEnd && y <= kSecondHalfEnd) lower += ink;
            if (x >= 1 && x <= kFirstHalfEnd) left += ink;
            if (x > kFirstHalfEnd && x <= kSecondHalfEnd) right += ink;
        }
    }
    raw[170] = capByte(upper / kInkDivisor);
    raw[171] = capByte(lower / kInkDivisor);
    raw[172] = capByte(left / kInkDivisor);
    raw[173] = capByte(right / kInkDivisor);
}

}  // namespace

void ExtractFeature_cn5(const FeaturePattern&, RawFeatures raw, const uint8_t* const* rows, int w, int h) {
    clearRecord(raw);
    const ContourProfiles p = measureContours(rows, w, h);

    writeCrossingTotals(raw, p);
    writeVariations(raw, p, [&](Contour) { return 8 * (h / 8); });
    writeSimpleLineQuarters(raw, 22, rowCrossingsOf(p));
    writeSimpleLineQuarters(raw, 26, columnCrossingsOf(p));
    writeSevenBands(raw, p, 62);
    writeGroupChanges(raw, p, 126);
    writeHalfCrossings(raw, p);
    writeInkDensities(raw, rows, w, h);
}

}  // namespace qx
