// Clearing the ink that runs in from the left and right edges of a page (scan borders,
// the dark edge of a card).
#pragma once

namespace qx {

// Over rows of packed bytes (cells W bytes wide, H rows): clears the set bits that run
// in from either end of each row, and follows such a run down the page as long as it
// reaches further in than the row above's edge.
void PRE_ClearEdgeRuns(unsigned char** rows, int W, int H);

}  // namespace qx
