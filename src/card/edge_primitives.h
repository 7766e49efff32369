// The filters and straight-segment detectors that the card border searches share.
//
// The detectors grow regions of pixels whose gradient directions agree: every pixel
// gets a direction in whole degrees, pixels are visited from the strongest gradient
// down, each unvisited one seeds a region of neighbours within 15 degrees of the
// region's mean direction, and each large enough region is reduced to one segment.
#pragma once

#include <cstdint>
#include <vector>

#include "card/line_geometry.h"
#include "image/image_record.h"

namespace qx {

// A pixel whose gradient is too weak to have a direction.
constexpr int kNoDirection = -1024;
// Magnitude bins of the visiting order.
constexpr int kGradientBins = 1024;
// The value of an edge pixel in a detector's edge map.
constexpr unsigned char kEdgeMapEdge = 255;
// Blob rectangles a detector reports at most.
constexpr int kMaxBlobs = 9;

using BlobList = BoundedList<Rect16, kMaxBlobs>;

// ---- filters ---------------------------------------------------------------------

// Shrinks (or grows) a gray raster by numerator / denominator into out, whose rows are
// numerator * width / denominator bytes apart, smoothing with a 5 x 5 Gaussian (1 4 7 4 1
// over 273) everywhere but the two outer rows and columns. Out must hold the result.
// 0, with a message, for a zero rate.
int gausifilter(const unsigned char* const* rows, unsigned char* out, int width, int height, int numerator,
                int denominator);
// Smooths a gray image in place with the 3 x 3 weights 27 / 16 / 10 (over 131). With
// frame set the one-pixel frame is smoothed over the neighbours it has; else it becomes
// 255. Other kinds are left as they are.
void IMG_Smooth3x3(TMastImage* image, int frame);
// The same for the interior only; the frame keeps its values.
void IMG_Smooth3x3Inner(TMastImage* image);
// Writes target pixels of [xFrom, xTo) x [yFrom, yTo): the weighted mean of the source
// pixels within radius that lie in the image, the weights given row by row
// ((2 radius + 1) squared of them), limited to 255.
void IMG_SmoothRectNormalized(const TMastImage* source, TMastImage* target, const int* weights, int xFrom,
                              int xTo, int yFrom, int yTo, int radius);
// A new gray image (caller frees) of a colour image: (334 r + 333 (g + b)) >> 10; null
// for a null or non-colour image or without memory.
TMastImage* IMG_ColorToGrayCopy(const TMastImage* image);

// ---- gradient order and regions ---------------------------------------------------

struct GradientNode {
    int x, y;
    int next;  // index of the next node in the visiting order, -1 at the end
};

// The work store of a detector: magnitude and direction maps, the visiting order of
// the pixels that can seed a region and the map of pixels already taken by one.
struct GradientField {
    int width = 0, height = 0;
    std::vector<int> magnitude;
    std::vector<int> direction;
    std::vector<GradientNode> nodes;
    std::vector<uint8_t> used;
    int head = -1;  // first node of the visiting order

    // Sizes the maps for width x height; false without memory.
    bool reset(int w, int h);
    int at(int x, int y) const { return y * width + x; }
};

struct Region {
    std::vector<GeoPoint> points;
    int direction = 0;
};

// Gradient magnitudes and directions of a contiguous gray raster (rows width bytes
// apart) and its pixels with a direction chained from the strongest gradient down
// through 1024 bins; within a bin, column by column. The nodes are stored in that order.
// Pixels of the last row and column have no direction.
void EDG_GradientOrder(const unsigned char* pixels, int width, int height, GradientField& field);
// The plain form the sorted store of EDG_GradientOrder is checked against: every pixel
// chained, with or without a direction, the nodes left in scanning order and linked bin
// by bin. Its pixels with a direction come in the same order.
void EDG_GradientOrderLinked(const unsigned char* pixels, int width, int height, GradientField& field);
// The same on a gray or colour image, inside a frame of 2 pixels (3 on the far sides);
// gray pixels have a direction from magnitude 9, colour ones from 36 on their
// strongest channel, with the direction of the third.
void EDG_GradientOrderImage(const TMastImage& image, GradientField& field);
// 1 when the pixel has a direction within 15 degrees of the region's.
int EDG_IsAngleAligned(int x, int y, const GradientField& field, int regionDirection);
// Grows the region of the seed over unused pixels aligned with its running mean
// direction; with widen set the search reaches 2 pixels along the seed's edge.
Region EDG_GrowRegion(int seedX, int seedY, GradientField& field, bool widen);
// The same into a region whose points are replaced, so that a detector growing one
// region after another keeps one store for their points.
void EDG_GrowRegionInto(Region& region, int seedX, int seedY, GradientField& field, bool widen);
// The plain form EDG_GrowRegionInto is checked against: every neighbour tested in turn,
// where the fast form reads the candidates of a window inside the field at once.
void EDG_GrowRegionPlain(Region& region, int seedX, int seedY, GradientField& field, bool widen);
inline Region EDG_GrowRegion2(int seedX, int seedY, GradientField& field, bool widen) {
    return EDG_GrowRegion(seedX, seedY, field, widen);
}
// The segment along a region, from five scanlines across it; 0 without memory.
int EDG_RegionToSegment(const std::vector<GeoPoint>& points, Segment& segment);
// The segment along a region from ten scanlines, marking the region in scratch (width
// x height bytes kept for a whole run); 0 for a compact blob of a region.
int EDG_RegionToSegmentFine(std::vector<uint8_t>& scratch, int width, const std::vector<GeoPoint>& points,
                            Segment& segment);

// ---- detectors -------------------------------------------------------------------

// Segments of a contiguous gray raster, and the box of the edges found (left, top,
// right, bottom; starts as width, height, 0, 0). 0 without memory.
int GEO_CollectEdgeRuns(const unsigned char* pixels, int width, int height, SegmentList& segments,
                        Rect16& edgeBox);
// Segments of a raster, its edge map (255 where a gradient has a direction, erased
// along long segments; rows of width bytes) and up to nine near-square blobs of edges
// of moderate density, such as a portrait. Segments inside a blob are dropped.
int EDG_DetectSegmentsAndBlobs(const unsigned char* pixels, int width, int height, SegmentList& segments,
                               unsigned char* const* edgeMap, BlobList& blobs);
// The same on a gray image record, the edge map written into a gray image of its size.
int EDG_FindSegments(const TMastImage* image, SegmentList& segments, TMastImage* edgeMap, BlobList& blobs);
// Appends the segments of a gray or colour image; a mask image, when given, is set to
// 255 where the gradient is strong and cleared along the segments found.
int EDG_DetectSegmentsImage(const TMastImage* image, SegmentList& segments, TMastImage* mask);

}  // namespace qx
