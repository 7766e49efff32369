/*
 * Computes the fixed tables of the cell extractors from formulas and fits the threshold bytes to
 * sample glyphs. cellTablesFor chooses the tables for a kind and leaves its thresholds at zero;
 * fitCellThresholds runs afterwards, because it measures the samples through an extractor that
 * uses those tables. The two gradient tables share one row order, gy outside and gx inside, both
 * from -4 to 4.
 */
#include "databuild/cell_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ocr/data_format.h"

namespace qxdata {
namespace {

namespace fmt = qx::format;

constexpr int kSteps = 9;  // gradient components -4 .. 4
constexpr double kSectorDegrees = 45.0;
// Weight of one unit of gradient strength in the direction table.
constexpr double kWeightPerUnit = 100.0;

double gradientAngle(int gx, int gy) {
    double a = std::atan2(double(gy), double(gx)) * 180.0 / std::numbers::pi;
    return a < 0 ? a + 360.0 : a;
}

// The shorter way round the circle: 350 and 0 degrees differ by 350 directly, but the gap is 10.
double angularGap(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 360.0 - d);
}

// Low byte first, whatever the byte order of the machine: 20000 is 0x4E20 and goes out as 20 4E in
// hex.
void putI16(std::vector<uint8_t>& out, int16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

// A gradient feeds at most two directions, as the share falls to zero 45 degrees away. For gx = 2,
// gy = 1 the row is 51, the angle 26.57 and the strength 2.236, which gives 92 for direction 0 and
// 132 for direction 1.
std::vector<int16_t> directionWeights() {
    std::vector<int16_t> table(fmt::kDirectionRows * fmt::kDirections, 0);
    for (int gy = -4; gy <= 4; ++gy)
        for (int gx = -4; gx <= 4; ++gx) {
            if (gx == 0 && gy == 0) continue;
            const double angle = gradientAngle(gx, gy);
            const double strength = std::hypot(double(gx), double(gy));
            const int row = (gy + 4) * kSteps + (gx + 4);
            for (int k = 0; k < fmt::kDirections; ++k) {
                const double share = std::max(0.0, 1.0 - angularGap(angle, k * kSectorDegrees) / kSectorDegrees);
                table[row * fmt::kDirections + k] = static_cast<int16_t>(std::lround(kWeightPerUnit * strength * share));
            }
        }
    return table;
}

std::vector<uint8_t> kind6Parameters() {
    // The engine's weight falls from 10000 to 0 over 110 degrees beyond the tolerance;
    // a tolerance of 0 and angles of the half-open range -22 .. 337 keep direction 0
    // whole on both sides of 0 degrees.
    constexpr int16_t kNoEdgeAngle = 20000;
    std::vector<uint8_t> out;
    for (int gy = -4; gy <= 4; ++gy)
        for (int gx = -4; gx <= 4; ++gx) {
            if (gx == 0 && gy == 0) {
                putI16(out, kNoEdgeAngle);
                continue;
            }
            double a = gradientAngle(gx, gy);
            // Angles just below a full turn become negative, so that they lie next to direction 0:
            // gx = 4, gy = -1 has 345.96 degrees and is stored as -14.
            if (a >= 337.5) a -= 360.0;
            putI16(out, static_cast<int16_t>(std::lround(a)));
        }
    for (int k = 0; k < fmt::kDirections; ++k) putI16(out, static_cast<int16_t>(k * 45));
    for (int k = 0; k < fmt::kDirections; ++k) putI16(out, 0);
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::vector<int16_t> gaborFilterTable() {
    constexpr int kTaps = 15, kCentre = 7, kFilters = 4;
    constexpr double kSigma = 3.0, kWavelength = 8.0, kAmplitude = 300.0;
    double kernel[kFilters][kTaps][kTaps];
    for (int f = 0; f < kFilters; ++f) {
        const double theta = f * std::numbers::pi / 4;
        double mean = 0;
        for (int r = 0; r < kTaps; ++r)
            for (int c = 0; c < kTaps; ++c) {
                const double x = c - kCentre, y = r - kCentre;
                const double u = x * std::cos(theta) + y * std::sin(theta);
                const double v = -x * std::sin(theta) + y * std::cos(theta);
                kernel[f][r][c] = std::exp(-(u * u + v * v) / (2 * kSigma * kSigma)) * std::cos(2 * std::numbers::pi * u / kWavelength);
                mean += kernel[f][r][c];
            }
        // Zero mean, so that solid ink gives no response.
        mean /= kTaps * kTaps;
        for (int r = 0; r < kTaps; ++r)
            for (int c = 0; c < kTaps; ++c) kernel[f][r][c] = kAmplitude * (kernel[f][r][c] - mean);
    }
    // A kernel row of 15 taps is split in two, so that its response to a pixel pattern is the sum
    // of two lookups: columns 7 to 14 by an 8-bit index, columns 0 to 6 by a 7-bit one. The
    // highest index bit is the leftmost column of its part, so p = 0xC0 adds columns 7 and 8.
    // Rounding comes after the summing, once per entry.
    std::vector<int16_t> table(fmt::kGaborTableValues, 0);
    for (int f = 0; f < kFilters; ++f)
        for (int k = 0; k < kTaps; ++k) {
            for (int p = 0; p < 256; ++p) {
                double s = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (p & (0x80 >> bit)) s += kernel[f][k][kCentre + bit];
                table[(f * kTaps + k) * 256 + p] = static_cast<int16_t>(std::lround(s));
            }
            for (int q = 0; q < 128; ++q) {
                double s = 0;
                for (int bit = 0; bit < 7; ++bit)
                    if (q & (0x40 >> bit)) s += kernel[f][k][bit];
                table[fmt::kGaborRightValues + (f * kTaps + k) * 128 + q] = static_cast<int16_t>(std::lround(s));
            }
        }
    return table;
}

// kKindGabor9 gets thresholds but neither weight table, and kinds below kKindFirstStaged get an
// empty set.
CellTableSet cellTablesFor(int kind) {
    CellTableSet tables;
    if (kind == fmt::kKindGabor10 || kind == fmt::kKindGabor11) tables.filters = gaborFilterTable();
    else if (kind != fmt::kKindGabor9 && kind >= fmt::kKindFirstStaged) tables.directions = directionWeights();
    if (kind >= fmt::kKindFirstStaged) tables.thresholds.assign(fmt::cellThresholdBytes(kind), 0);
    return tables;
}

void fitCellThresholds(const KindLayout& layout, CellTableSet& tables, const std::vector<WorkBitmap>& samples) {
    const size_t n = tables.thresholds.size();
    std::vector<int> lo(n, 0), hi(n, 256);
    // Built once for all rounds, so the bisection depends on the extractor seeing the thresholds
    // as they change in tables.
    KindExtractor extractor(layout, tables);
    // All thresholds are bisected side by side, on the premise that a bit depends on its own
    // threshold and is set less often as that rises. Eight rounds narrow 0 .. 256 to a width of
    // one; the ninth can still test 0.
    for (int round = 0; round < 9; ++round) {
        for (size_t i = 0; i < n; ++i) tables.thresholds[i] = static_cast<uint8_t>(std::min((lo[i] + hi[i]) / 2, 255));
        std::vector<int> set(n, 0);
        uint8_t bits[64];
        int valid = 0;
        for (const WorkBitmap& s : samples) {
            const int bytes = extractor.cellBits(s, bits);
            ++valid;
            for (int b = 0; b < bytes; ++b)
                for (int k = 0; k < 8; ++k)
                    if (bits[b] & (0x80 >> k)) ++set[b * 8 + k];
        }
        for (size_t i = 0; i < n; ++i) {
            const int mid = (lo[i] + hi[i]) / 2;
            // Exactly half counts as low enough: of 10 samples, 6 set bits raise lo, 5 lower hi.
            if (2 * set[i] > valid) lo[i] = mid;
            else hi[i] = mid;
        }
    }
    // The clamp catches both ends: hi is still 256 when every round asked for more, and reaches 0
    // when none did, as with no samples at all.
    for (size_t i = 0; i < n; ++i) tables.thresholds[i] = static_cast<uint8_t>(std::clamp(hi[i], 1, 255));
}

}  // namespace qxdata
