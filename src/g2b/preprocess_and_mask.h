// Masking the packed page with its cleaned byte-cell copy.
#pragma once

#include "qxbcr.h"

namespace qx {

// Clears every byte of image whose byte at the same place in mask is 0, over the rows
// and bytes the two share. 1; 0 when either image is null.
int IMG_AndBinary(const TMastImage* mask, TMastImage* image);

}  // namespace qx
