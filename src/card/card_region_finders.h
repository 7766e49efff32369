// Two ways of finding the rectangle a card occupies in a gray photograph, beside the
// line detector that the request uses: by long straight edge lines on a sampled,
// smoothed copy, and by a bright card standing out of a darker background.
#pragma once

#include "image/image_record.h"

namespace qx {

// The card's border from traced edge lines, in image pixels with a small margin; 1 with
// the rectangle, 0 for a null image, a work size below 5 or no memory.
int IMG_FindBorderByLines(const TMastImage* image, ImageRect* rect);
// The rectangle of a bright component of card proportions found through a two-peak
// histogram; 1 with the rectangle, 0 when there is none or memory runs out.
int IMG_FindBrightCard(const TMastImage* image, ImageRect* rect);

}  // namespace qx
