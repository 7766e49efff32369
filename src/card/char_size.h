// The typical character size of a binary identity card: the height and width peaks of
// its components, corrected by the identity-number line when one is found.
#pragma once

#include <array>
#include <cstdint>

#include "g2b/components.h"
#include "qxbcr.h"

namespace qx {

// Two boxes of four u16 (x0, y0, x1, y1), kept and copied as one.
struct BoxPair {
    std::array<uint16_t, 8> values;
};

struct CharSize {
    uint16_t width;   // typical character width, A
    uint16_t height;  // typical character height, B

    // Groups of similar-sized characters, filled by IDC_GroupCharBoxes: per group its
    // bounding box, then the smallest and largest member size (w, h, w, h).
    static constexpr int kMaxGroups = 16;
    std::array<BoxPair, kMaxGroups> groups{};
    uint16_t groupCount = 0;
    BoxPair leftGroup{}, rightGroup{}, topGroup{}, bottomGroup{};  // the outermost groups
    uint16_t smallestWidth = 90, smallestHeight = 90;              // over every member
    uint16_t groupWidth = 0, groupHeight = 0;                      // mean member size of the largest group

    // The larger of the two, M.
    int larger() const { return width > height ? width : height; }
    // The typical width made at least three quarters of M, T.
    int typicalWidth() const {
        const int m = larger();
        return 3 * m / 4 > width ? m : width;
    }
};

// Fills the record from the image's component list; 1, or 0 for a null argument.
int IDC_EstimateCharSize(const TMastImage* image, const ComponentList* list, CharSize* record);

}  // namespace qx
