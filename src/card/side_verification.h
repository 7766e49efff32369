// The rounds that check the side lines first chosen for a card: whether they make a
// card-like rectangle, whether each meets its two neighbours cleanly at the corners,
// and whether one cuts through the text instead of bounding it. Sides that fail are
// dropped and searched again with the side scans.
#pragma once

#include "card/side_scans.h"

namespace qx {

// What the shape test looks at: the width, the height, or the whole rectangle.
enum class ShapeMode { Width = 0, Height = 1, Full = 2 };

// The shape verdicts: too small or narrow, near-square, oblong like a card.
constexpr int kShapeRejected = -1;
constexpr int kShapeSquare = 0;
constexpr int kShapeOblong = 1;

// The shape of the rectangle the sides enclose: -1 too small or narrow, 1 oblong, 0
// near-square.
int CRD_CheckSideShape(WorkSize size, const ProjectionStats& stats, const CardSides& sides, ShapeMode mode);
// Searches again (loosely) for each side that lies inside the text and leaves a
// rectangle too small across it; keeps the old line when the new one lies further in.
void CRD_RescanInnerSides(SideSearch& search, const Rect16& bounds);
// Checks each side against its neighbours at both corners and its length against the
// side rectangle r; searches again for a side that is absent, dropped or misplaced.
void CRD_VerifySides(SideSearch& search, const Rect16& r);

}  // namespace qx
