// Turning a byte image (one byte a pixel) about its centre by a small angle.
#pragma once

#include "qxbcr.h"

namespace qx {

// What PRE_RotateBytes did with the image's rows.
enum RotateOutcome : int {
    kRotateFailed = -1,    // no memory: the image is as it was
    kRotateReused = 0,     // the turned pixels went into the image's own rows
    kRotateNewBuffer = 1,  // the image has new rows (its old ones are released)
};

// Turns the image by the angle of sine and cosine (x 10000); a positive sine turns text
// that rises to the right level. A result more than 3 columns wider than the image is
// cut back to the old width.
RotateOutcome PRE_RotateBytes(TMastImage* image, int sine, int cosine);
// The same for an angle in degrees, with the new size rounded to the nearest pixel.
RotateOutcome PRE_RotateBytesDegrees(TMastImage* image, float degrees);

}  // namespace qx
