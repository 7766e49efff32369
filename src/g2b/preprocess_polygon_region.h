// Polygon regions: a region of an image bounded by a top and a bottom polyline, with
// child regions, and the cut of its pixels out of the image.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

// A polyline is an array of pairs; pair 0 holds in x the number of pairs, itself
// included, and pairs 1 .. count-1 are the points, left to right.
struct PolyPoint {
    uint16_t x, y;
};

// Allocated zeroed; freed with LYT_FreePolyTree, which owns everything it points to.
struct PolyRegion {
    uint8_t* buffer;        // optional work buffer
    PolyRegion** children;  // childCount child regions
    PolyPoint* top;         // top boundary polyline
    PolyPoint* bottom;      // bottom boundary polyline
    int16_t childCount;
};

// What RGN_CutPolygon hands back.
enum PolygonCutMode : int {
    kCutCopy = 0,   // a new image holding the region's pixels, all others 0
    kCutInPlace,    // any other value: a view into the source with the pixels outside cleared
};

// A region whose top runs from (x, y) to (x + w - 1, y) and whose bottom from
// (x, y + h - 1) to (x + w - 1, y + h - 1); null without memory.
PolyRegion* RGN_NewPolyNode(int x, int y, int w, int h);
// A region with room for n top and m bottom points (all 0) when both are above 1,
// otherwise one without polylines; null without memory.
PolyRegion* RGN_NewPolyNodeN(int n, int m);
// Moves every point of both polylines by (dx, dy); 0 for a null region, else 1.
int RGN_ShiftPolyNode(PolyRegion* node, int dx, int dy);
// Frees the region with its buffer, children, child array and polylines and clears the
// pointer; null-safe.
void LYT_FreePolyTree(PolyRegion** node);
// The pixels of a byte or packed image between the region's top and bottom, in the box
// of the region widened by 2 columns and 1 row and cut to the image's ink. mode kCutCopy
// gives a new image (byte binary, or packed over whole bytes); any other mode a view
// whose rows point into the source, in which the pixels outside the region are cleared,
// so that the source changes. Null when a polyline is missing, the image has another
// kind, the box holds no ink, or memory runs out. The caller frees the result.
TMastImage* RGN_CutPolygon(TMastImage* image, const PolyRegion* node, int mode);

}  // namespace qx
