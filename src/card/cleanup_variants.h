// Two further forms of card clean-up steps: a removal of rules (long thin lines and
// bars) from a byte-binary card, and a quick count of text-shaped components.
#pragma once

#include "qxbcr.h"

namespace qx {

// Erases the rules of a byte-binary image (ink nonzero), measured against the typical
// character size, and trims the long runs of what is left of very long components.
// 1, or 0 for a null or empty image or without memory.
int IMG_RemoveRulesVariant(TMastImage* image);
// 1 when at least 8 components of a working copy of the image (binarised, its longer
// side near 1440 pixels) have the shape of a character; the image stays as it is.
int IDC_CountLinesVariant(const TMastImage* image);

}  // namespace qx
