// Quantising the contour features of Latin and digit data into the 4-bit vector their
// templates hold: a few raw positions are reweighted, the 102 selected ones are cut to
// 0..15 and, unless asked not to, packed two to a byte.
#include <array>

#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

constexpr int kVectorLength = 107;
constexpr int kHeadLength = 5;           // code bytes 0 to 3 and the index feature
constexpr int kPairs = 51;
// Second-layer band sums that carry no information after the first contour.
constexpr int kCleared[] = {62, 69, 70, 77, 78, 85, 86, 93};
// The outermost first-layer bands weigh three quarters.
constexpr int kDamped[] = {94, 101, 102, 109, 110, 117, 118, 125};
// The first-layer change counts weigh four thirds.
constexpr int kRaisedFirst = 46;
constexpr int kRaisedLast = 53;

uint8_t quantise(uint8_t v) { return v < 60 ? v / 4 : 15; }

void reweight(uint8_t* raw) {
    raw[16] /= 2;
    raw[17] /= 2;
    for (int p : kCleared) raw[p] = 0;
    for (int p : kDamped) raw[p] = static_cast<uint8_t>(raw[p] * 3 / 4);
    for (int p = kRaisedFirst; p <= kRaisedLast; ++p) raw[p] = static_cast<uint8_t>(raw[p] * 4 / 3);
}

// The selection of a pattern that no recogniser has taken yet (the data builder packs
// with it).
const uint8_t* defaultSelection() {
    static const std::array<uint8_t, kSelectionLength> table = [] {
        std::array<uint8_t, kSelectionLength> t{};
        CC_InitFeatureIndex(t.data());
        return t;
    }();
    return table.data();
}

}  // namespace

void CC_PackFeatures(const PatternRecord& pattern, uint8_t* out, uint8_t* raw, bool noPack) {
    const uint8_t* selection = pattern.featureSelection ? pattern.featureSelection : defaultSelection();
    reweight(raw);
    uint8_t* target = out ? out : raw;
    // The selection table only moves positions down, so packing in place reads every
    // raw value before it is overwritten.
    for (int i = 0; i < kHeadLength; ++i) target[i] = raw[selection[i]];
    for (int i = kHeadLength; i < kVectorLength; ++i) target[i] = quantise(raw[selection[i]]);
    if (noPack) return;
    for (int j = 0; j < kPairs; ++j)
        target[kHeadLength + j] = static_cast<uint8_t>(target[kHeadLength + 2 * j] * 16 + target[kHeadLength + 1 + 2 * j]);
}

}  // namespace qx
