// Profile summaries shared by the feature layouts.
#include "ocr/features/profile_layout.h"

namespace qx {
namespace {

// Second-layer margins are divided by 4 and clamped first-layer margins by 2 wherever
// they are summed into one byte.
constexpr int kSecondLayerDivisor = 4;
constexpr int kFirstLayerDivisor = 2;

}  // namespace

// The span views the storage in `p` without copying, so it must not outlive `p`; it ends at the
// image height.
std::span<const uint8_t> rowCrossingsOf(const ContourProfiles& p) {
    return std::span<const uint8_t>(p.rowCrossings.data(), size_t(p.height));
}

std::span<const uint8_t> columnCrossingsOf(const ContourProfiles& p) {
    return std::span<const uint8_t>(p.columnCrossings.data(), size_t(p.width));
}

void writeSimpleLineQuarters(RawFeatures raw, int at, std::span<const uint8_t> crossings) {
    const int quarter = int(crossings.size()) / 4;
    for (int q = 0; q < 4; ++q) raw[at + q] = capByte(4 * countSimpleLines(crossings, q * quarter, quarter));
}

void writeSevenBands(RawFeatures raw, const ContourProfiles& p, int at) {
    const SevenBands bands = sevenBandsFor(p.height);
    // `at` is captured by reference and advances with each byte, so the order of the two loops
    // below fixes the layout: from 62, the second layer fills 62 to 89 and the first layer 90 to
    // 117.
    auto writeBands = [&](Contour c, bool clamp, int divisor) {
        for (int k = 0; k < 7; ++k)
            raw[at++] = capByte(profileSum(p[c], bands.first + k * bands.size, bands.size, clamp) / divisor);
    };
    for (Contour c : kSecondLayer) writeBands(c, false, kSecondLayerDivisor);
    for (Contour c : kFirstLayer) writeBands(c, true, kFirstLayerDivisor);
}

void writeGroupChanges(RawFeatures raw, const ContourProfiles& p, int at) {
    // Changes are kept for all four profiles because their 20 rises precede the 20 falls.
    std::array<GroupChanges, 4> changes;
    for (int i = 0; i < 4; ++i) changes[i] = groupChanges(p[kFirstLayer[i]]);
    for (int i = 0; i < 4; ++i)
        for (int g = 0; g < 5; ++g) raw[at++] = capByte(8 * changes[i].rises[g]);
    for (int i = 0; i < 4; ++i)
        for (int g = 0; g < 5; ++g) raw[at++] = capByte(8 * changes[i].falls[g]);
}

}  // namespace qx
