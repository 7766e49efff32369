// The border of a bank card around the rectangle where it is expected: its four sides
// as straight segments just outside an inner rectangle, searched on a copy of the
// neighbourhood reduced to 300 pixels on its longer side.
#pragma once

#include <array>
#include <cstdint>

#include "card/line_geometry.h"
#include "card/quad_corners.h"
#include "image/image_record.h"

namespace qx {

// Two corner sets of x and y for top-left, top-right, bottom-left and bottom-right;
// kNotFound (-1000) where nothing was found. Only the first set is filled.
using BankCardCorners = std::array<int16_t, 16>;

enum class CardSide { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// The side mask (1 left, 2 right, 4 top, 8 bottom) of the card around rect, with its
// corners in image pixels when all four sides were found. 0, with a message, for a null
// image or an empty rectangle, also one that lies outside the image.
int CRD_GetBankCardBorder(const TMastImage* image, const ImageRect& rect, BankCardCorners& corners);
// The sides found beyond the inner rectangle of a working image, and their crossings
// when all four are there. 0 for a null or packed image or without memory.
int CRD_FindCardSides(TMastImage* image, const Rect16& inner, QuadCorners& corners, QuadCorners& second);
// The length of the segments beyond the inner rectangle that continue the side line
// along its side (within 5 degrees, not overlapping it), added to its own extent.
int CRD_SideSupport(const SegmentList& segments, const Segment& sideLine, const Rect16& inner, int side);
// The segments of a gray (or byte-binary) image; 0 for null arguments, a packed image
// or without memory.
int CRD_FindSegments(const TMastImage* image, SegmentList& segments);

}  // namespace qx
