// Whether a card photograph is sharp enough to read: gradient thresholds of the image's
// quarters, then the steepness of the gray edges inside the character boxes.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

enum BlurVerdict : int {
    kBlurUndecided = -1,
    kBlurClear = 0,
    kBlurShaken = 1,
    kBlurBlurred = 2,
};

// The block ImageDetect hands to IMG_BlurDetect.
struct BlurCheckParams {
    int32_t language;
    int32_t captureType;
    int32_t flag;   // 1
    int32_t level;  // strictness 0..10
};

// The blur verdict of the image, printed with its rate. binary is the caller's binary
// image of the same size (packed, byte binary or 0/255 gray; left unchanged) or null, in
// which case the measure binarises a copy itself. *rate receives 0 or 50 (not written
// for the undecided verdict). Only a shaken or blurred verdict whose rate is above 75 is
// returned as such; the others come back as 0.
int IMG_BlurMeasure(const TMastImage* image, const TMastImage* binary, uint8_t* rate);

// The image check's answer: 1 clear, 2 blurred, 0 shaken at a lenient level; 1 at once
// for a packed image.
int IMG_BlurDetect(const BlurCheckParams* params, const TMastImage* image);

}  // namespace qx
