// Noise removal on the binary card image before pre-processing and layout: connected
// components that do not look like text (specks, blobs, marks of abnormal shape or
// size, marks outside the text area) are erased in place, by filters chosen by the
// card kind.
#pragma once

#include "qxbcr.h"

namespace qx {

// Runs the filters of the card kind on a packed or byte-binary image in place (a packed
// image is worked on as bytes and packed again); 1, or 0 for a null image, rows, or an
// image of another kind, which is left as it is.
int IMG_RemoveNoise(TMastImage* image, int cardKind);
// The same with every filter finding the components afresh; kept to check the filters'
// shared components against.
int IMG_RemoveNoiseFresh(TMastImage* image, int cardKind);

// Each filter works on a byte-binary image (nonzero = ink) and returns 1, or 0 when its
// components cannot be found; the image then stays as it was.

// Rows of dots and small specks with nothing above and below, and blobs larger than a
// fifteenth of the image.
int IMG_RemoveSpecksAndBlobs(TMastImage* image);
// Components far taller, flatter, smaller or larger than the card's characters.
int IDC_RemoveByCharSize(TMastImage* image);
// Large lone blobs in the lower right quarter.
int IDC_RemoveCornerBlobs(TMastImage* image);
// Marks outside the text area and components of untypical size or fill inside it.
int IMG_CleanByTextArea(TMastImage* image);

}  // namespace qx
