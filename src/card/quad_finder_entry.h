// The second entry of the card quadrilateral finder: a smaller working copy, and on
// colour pictures segments found on a closed gray copy, completed from an opened one
// where the first gives few.
#pragma once

#include "card/quad_finder.h"

namespace qx {

// As CRD_FindCardQuad, on a copy of at most about 500 pixels; also 0, with the image
// and the result left unscaled, when the side lines do not support their corners.
int CRD_FindCardQuad2(TMastImage* image, CardQuadResult* result);

}  // namespace qx
