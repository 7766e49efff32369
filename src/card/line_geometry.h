// Integer geometry of straight segments for the card border searches: directions in
// whole degrees, points on lines, intersections, tests whether one segment continues
// another, and the merging of short edge segments into long border lines. Image
// coordinates: x to the right, y downward.
#pragma once

#include <cstdint>

#include "card/bounded_list.h"

namespace qx {

struct GeoPoint {
    int x, y;
};

struct Segment {
    int x0, y0, x1, y1;
};

// What the point-on-line operations give for a line parallel to the asked axis, and
// the intersection of two parallel lines.
constexpr int kNotOnLine = 100000;
// Border lines kept per orientation, and segments a detector hands over.
constexpr int kMaxBorderLines = 200;

using SegmentList = BoundedList<Segment, kMaxBorderLines>;

// The direction of (dx, dy) in whole degrees 0..359; y grows downward, so dy > 0 points
// below the horizontal. (0, 0) gives 180.
int GEO_VectorAngle(int dx, int dy);
// The distance of two points, truncated.
int GEO_PointDistance(int x0, int y0, int x1, int y1);
// The distance of r from the line through p and q, truncated; kNotOnLine when p = q.
int GEO_PointLineDistance(GeoPoint p, GeoPoint q, GeoPoint r);
// x of the line through p and q at row y; kNotOnLine for a horizontal line.
int GEO_LineXAtY(GeoPoint p, GeoPoint q, int y);
// y of the line through p and q at column x; kNotOnLine for a vertical line.
int GEO_LineYAtX(GeoPoint p, GeoPoint q, int x);
// The crossing of the lines through two segments. Parallel lines (and crossings too far
// out for an int) give false and the point (kNotOnLine, kNotOnLine).
bool GEO_LineIntersection(const Segment& a, const Segment& b, GeoPoint& point);

// 1 when segment b continues segment a on the named side: close in direction, near the
// line through a, and not too far away. The strict forms allow a gap of 30 pixels and
// 4 degrees; the loose forms a gap in proportion to b's length.
int GEO_ContinuesLeft(const Segment& a, const Segment& b);
int GEO_ContinuesRight(const Segment& a, const Segment& b);
int GEO_ContinuesBelow(const Segment& a, const Segment& b);
int GEO_ContinuesAbove(const Segment& a, const Segment& b);
int GEO_ContinuesLeftStrict(const Segment& a, const Segment& b);
int GEO_ContinuesRightStrict(const Segment& a, const Segment& b);
int GEO_ContinuesBelowStrict(const Segment& a, const Segment& b);
int GEO_ContinuesAboveStrict(const Segment& a, const Segment& b);

// Merges edge segments into long near-horizontal and near-vertical border lines of a
// width x height image (the loose member, used by the border search and the content
// rectangle). Segments steeper than 30 degrees from both axes are dropped.
void GEO_FindCardLinesA(const Segment* segments, int count, SegmentList& horizontal,
                        SegmentList& vertical, int width, int height);
// The strict member: a line needs at least one joined piece. False, with both lists
// empty, when its work store cannot be allocated.
bool GEO_FindCardLinesB(const Segment* segments, int count, SegmentList& horizontal,
                        SegmentList& vertical, int width, int height);

// Sorts keys[first..last] ascending, moving companion[] with them (both may be the
// index list of the keys). Equal keys keep the order this partition scheme leaves.
void UTL_QuickSortInt(int* keys, int first, int last, int* companion);
// Exchanges two ints.
void UTL_SwapInt(int* a, int* b);
// rows rows of columns ints, each byte set to fill when fill >= 0; null when rows < 1 or
// an allocation fails. Freed with UTL_FreeIntMatrix.
int** UTL_AllocIntMatrix(int columns, int rows, int fill);
void UTL_FreeIntMatrix(int** matrix, int columns, int rows);

// An inclusive rectangle of the card searches: left, top, right, bottom.
struct Rect16 {
    int16_t left, top, right, bottom;
};

// 1 when (x, y) lies in the inclusive rectangle.
int GEO_PointInRect(const Rect16& rect, int x, int y);
// Turns a point of an a x b picture by 90, 180 or 270 degrees (other angles leave it).
GeoPoint GEO_RotatePoint(int x, int y, int angle, int a, int b);
// Turns both corners of a rectangle and orders them again.
Rect16 GEO_RotateRect(const Rect16& rect, int angle, int a, int b);
// Turns both ends of a segment; the ends are exchanged when the first lies beyond the
// second along the segment's longer axis.
Segment GEO_RotateSegment(const Segment& segment, int angle, int a, int b);

}  // namespace qx
