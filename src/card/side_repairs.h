// Repairs of the four side lines of a card by their angles and by the text area: a
// test of opposite side lengths, the count of text bands a rectangle leaves out, and a
// rule set that drops side lines at odds with each other or with the text and rebuilds
// the missing ones from the content bounds.
#pragma once

#include "card/side_scans.h"

namespace qx {

// 1 when the two sides of the pair (mode 1 left and right, mode 0 top and bottom) are
// within 8/10 of each other's length between the corners, else 0; 1 for another mode;
// -1 unless all four sides are present.
int CRD_CheckOppositeSides(CardLine left, CardLine right, CardLine top, CardLine bottom, int mode);

// Text bands of each projection that do not lie wholly inside a rectangle.
struct BandCounts {
    int rows;
    int columns;
};
BandCounts PRJ_CountBandsOutside(const ProjectionStats& stats, const Rect16& rect);

// Drops side lines whose angles disagree with each other or with the text direction,
// levels tilted top and bottom lines of a page of text rows, drops sides that cut
// through text bands, and rebuilds every absent side from the content bounds. Mode 1
// allows two bands beyond a side, other modes one. The stats' undecided orientation
// may become rows.
void CRD_FixSidesByText(WorkSize size, CardSides& sides, const SideFlags& flags, ProjectionStats& stats, int mode);

}  // namespace qx
