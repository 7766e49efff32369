// The typical character size of a binary identity card: the height and width peaks of
// its components, corrected by the identity-number line when one is found.
#pragma once

#include <cstdint>

#include "g2b/components.h"
#include "qxbcr.h"

namespace qx {

struct CharSize {
    uint16_t width;   // typical character width, A
    uint16_t height;  // typical character height, B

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
