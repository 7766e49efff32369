// Pairs straight lines of a border search's working image into candidate
// quadrilaterals: a top and a bottom line of similar length, and a left and a right
// line spanning the gap between them.
#pragma once

#include "card/border_search.h"

namespace qx {

// Candidates (at most 50) from lines of a working image, whose corners are the crossings
// of the four lines. 0 for a null image or line list.
int CRD_BuildQuadCandidates(const TMastImage* image, const Segment* lines, int count, CandidateList& candidates);

}  // namespace qx
