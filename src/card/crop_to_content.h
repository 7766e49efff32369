// Cutting a photographed card or page down to the document border that the line
// detector of card preprocessing finds in it.
#pragma once

#include "image/image_record.h"

namespace qx {

// Cuts the image in place to its content rectangle; a colour image is turned gray
// first (and stays gray). On a cut the record's crop margins receive the kept left
// column, the kept top row, width - kept right and height - kept bottom of the old
// image, and rect (when given) the kept rectangle in the old image's coordinates;
// without a cut rect receives the whole image. 0, with rect untouched, when no border
// is found, the border is empty, the copy fails, or for a packed image, whose rows the
// detector cannot read as gray levels.
int IMG_CropToContent(TMastImage* image, ImageRect* rect);

}  // namespace qx
