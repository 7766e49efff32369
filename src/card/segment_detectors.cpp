// The three straight-segment detectors: the plain one with its edge box, the one that
// also finds photo-like blobs of edges, and the one on image records with a mask.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "card/edge_primitives.h"
#include "g2b/components.h"
#include "g2b/histogram_threshold.h"

namespace qx {
namespace {

// Regions of fewer pixels are noise; the image detector asks for more.
constexpr int kMinRegionPixels = 11;
// Serves twice in the image detector: as the least pixel count of a region and as the least extent
// of its segment.
constexpr int kMinImageDetectorPixels = 30;
// Segments whose x or y extent reaches this erase their edges from the edge map.
constexpr int kErasingExtent = 64;
// Blob rectangles are grown by this while segments inside them are dropped.
constexpr int kBlobMargin = 5;

// Copies an image's rows into one contiguous buffer of width bytes a row.
bool contiguousCopy(const TMastImage& image, std::vector<unsigned char>& buffer) {
    try {
        buffer.resize(static_cast<size_t>(image.width) * image.height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Copied row by row because the image is reached through row pointers, while the detector
    // takes one block without gaps between rows.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(buffer.data() + static_cast<size_t>(y) * image.width, image.rows[y], image.width);
    return true;
}

// Visits the pixels in gradient order that have a direction and belong to no region.
template <class Visit>
void forEachSeed(GradientField& field, Visit&& visit) {
    // The order is a linked list through the nodes, ended by a negative index. The used flag is
    // read at the moment of the visit, so pixels taken by a region grown in an earlier visit are
    // passed over. A visitor that returns false ends the walk.
    for (int n = field.head; n >= 0; n = field.nodes[n].next) {
        const GradientNode& node = field.nodes[n];
        const int i = field.at(node.x, node.y);
        if (field.used[i] || field.direction[i] == kNoDirection) continue;
        if (!visit(node.x, node.y)) return;
    }
}

// Short means short along both axes: with limits 20 and 16, a segment of 25 by 3 stays and one of
// 18 by 15 goes.
bool tooShort(const Segment& s, int minX, int minY) {
    return std::abs(s.x1 - s.x0) < minX && std::abs(s.y1 - s.y0) < minY;
}

void widenBox(Rect16& box, int left, int top, int right, int bottom) {
    box.left = static_cast<int16_t>(std::min<int>(box.left, left));
    box.top = static_cast<int16_t>(std::min<int>(box.top, top));
    box.right = static_cast<int16_t>(std::max<int>(box.right, right));
    box.bottom = static_cast<int16_t>(std::max<int>(box.bottom, bottom));
}

// ---- blobs -----------------------------------------------------------------------

void markDefinedEdges(const GradientField& field, unsigned char* const* edgeMap) {
    for (int y = 0; y < field.height; ++y) {
        unsigned char* edges = edgeMap[y];
        std::memset(edges, 0, field.width);
        // The two outermost rows and columns stay 0, so no component or erasing walk starts from
        // or passes through them.
        if (y < 2 || y >= field.height - 2) continue;
        // Every pixel of the row is written, so that the loop runs many pixels a step.
        const int* direction = field.direction.data() + field.at(0, y);
        for (int x = 2; x < field.width - 2; ++x) edges[x] = direction[x] != kNoDirection ? kEdgeMapEdge : 0;
    }
}

// A square-ish cluster of edges, neither sparse nor solid, not so near both sides of the
// picture that it fills its middle, and not too large for it: the portrait of an
// identity card looks so.
bool isPhotoLikeBlob(const ComponentEntry& c, int width, int height) {
    const int w = c.width, h = c.height;
    const long long area = static_cast<long long>(w) * h;
    // The sides may differ by a factor of 1.5 at most. A 60 x 80 box passes (120 <= 240, 180 >=
    // 160) and then needs 720 to 3840 edge pixels, 15 to 80 percent of its 4800.
    const bool squareish = 2 * w <= 3 * h && 3 * w >= 2 * h && std::min(w, h) >= 25;
    const bool moderateDensity = 15 * area <= 100LL * c.count && 100LL * c.count <= 80 * area;
    if (!squareish || !moderateDensity) return false;
    if (w < h) {
        // Position is tested along the shorter side only. With w = 60 a box is refused when it
        // starts left of x = 96 and also ends beyond width - 105.
        if (10 * c.x0 < 16 * w && c.x1 > width - 175 * w / 100) return false;
        if (3 * h > 2 * height || 5 * w > 2 * width) return false;
    } else if (w > h) {
        if (10 * c.y0 < 16 * h && c.y1 > height - 175 * h / 100) return false;
        if (3 * w > 2 * width || 5 * h > 2 * height) return false;
    }
    return true;
}

// Stores each accepted box grown by kBlobMargin, so coordinates can fall outside the picture;
// dropSegmentsInBlobs takes the margin off again. A full list leaves the loop by break, so that
// the component list is still freed.
void findBlobs(unsigned char* const* edgeMap, int width, int height, BlobList& blobs) {
    ComponentList* list = SEG_ExtractComponents(const_cast<unsigned char**>(edgeMap), width, height, 1);
    if (!list) return;
    for (const ComponentEntry& c : list->entries) {
        if (blobs.full()) break;
        if (!isPhotoLikeBlob(c, width, height)) continue;
        blobs.add({static_cast<int16_t>(c.x0 - kBlobMargin), static_cast<int16_t>(c.y0 - kBlobMargin),
                   static_cast<int16_t>(c.x1 + kBlobMargin), static_cast<int16_t>(c.y1 + kBlobMargin)});
    }
    SEG_FreeComponents(list);
}

// Clears the 4-connected edge pixels reached from the region's points.
void eraseEdge(const Region& region, unsigned char* const* edgeMap, int width, int height) {
    // An explicit stack instead of recursion keeps long edges from exhausting the call stack. A
    // pixel is cleared before its neighbours are pushed, so none is expanded twice and the walk
    // ends. It can run past the region along connected edges.
    std::vector<GeoPoint> walk(region.points);
    while (!walk.empty()) {
        const GeoPoint p = walk.back();
        walk.pop_back();
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height || edgeMap[p.y][p.x] != kEdgeMapEdge) continue;
        edgeMap[p.y][p.x] = 0;
        walk.push_back({p.x + 1, p.y});
        walk.push_back({p.x - 1, p.y});
        walk.push_back({p.x, p.y + 1});
        walk.push_back({p.x, p.y - 1});
    }
}

// Both ends must lie in the same blob; a segment from one blob to another is kept.
bool insideOneBlob(const Segment& s, const BlobList& blobs) {
    for (const Rect16& blob : blobs)
        if (GEO_PointInRect(blob, s.x0, s.y0) && GEO_PointInRect(blob, s.x1, s.y1)) return true;
    return false;
}

// Segments are tested against the grown rectangles first, then the rectangles shrink to the
// components' own bounds: x 35..105 becomes 40..100. Run it once per findBlobs, as each call
// shrinks them again.
void dropSegmentsInBlobs(SegmentList& segments, BlobList& blobs) {
    SegmentList kept;
    for (const Segment& s : segments)
        if (!insideOneBlob(s, blobs)) kept.add(s);
    segments = kept;
    for (Rect16& blob : blobs) {
        blob.left = static_cast<int16_t>(blob.left + kBlobMargin);
        blob.top = static_cast<int16_t>(blob.top + kBlobMargin);
        blob.right = static_cast<int16_t>(blob.right - kBlobMargin);
        blob.bottom = static_cast<int16_t>(blob.bottom - kBlobMargin);
    }
}

}  // namespace

int GEO_CollectEdgeRuns(const unsigned char* pixels, int width, int height, SegmentList& segments,
                        Rect16& edgeBox) {
    segments.clear();
    // The box starts inside out, so the first point sets all four edges. It stays that way when no
    // region is large enough.
    edgeBox = {static_cast<int16_t>(width), static_cast<int16_t>(height), 0, 0};
    if (!pixels || width < 1 || height < 1) return 0;
    GradientField field;
    if (!field.reset(width, height)) return 0;
    EDG_GradientOrder(pixels, width, height, field);
    const int minX = std::max(width / 16, 15), minY = std::max(height / 15, 10);
    bool fitted = true;
    Region region;
    forEachSeed(field, [&](int x, int y) {
        EDG_GrowRegionInto(region, x, y, field, true);
        if (static_cast<int>(region.points.size()) < kMinRegionPixels) return true;
        // The seed of every large enough region widens the box, even when its segment is dropped
        // below; a kept segment adds its two ends.
        widenBox(edgeBox, x, y, x, y);
        Segment s{};
        if (!EDG_RegionToSegment(region.points, s)) {
            fitted = false;
            return false;
        }
        // A full list does not stop the walk here, because later seeds still widen the box.
        if (tooShort(s, minX, minY) || segments.full()) return true;
        const bool alongTop = s.y0 < 5 && s.y1 < 5;
        const bool alongBottom = s.y0 > height - 5 && s.y1 > height - 5;
        if (alongTop || alongBottom) return true;
        segments.add(s);
        widenBox(edgeBox, s.x0, s.y0, s.x1, s.y1);
        return true;
    });
    return fitted ? 1 : 0;
}

// The edge map first serves the blob search, then is written afresh and loses the edges joined to
// long segments. What remains for the caller are edges that no kept long segment reached. A failed
// fit gives 0, but the segments found before it stay in the list.
int EDG_DetectSegmentsAndBlobs(const unsigned char* pixels, int width, int height, SegmentList& segments,
                               unsigned char* const* edgeMap, BlobList& blobs) {
    segments.clear();
    blobs.clear();
    if (!pixels || !edgeMap || width < 1 || height < 1) return 0;
    GradientField field;
    if (!field.reset(width, height)) return 0;
    EDG_GradientOrder(pixels, width, height, field);
    markDefinedEdges(field, edgeMap);
    findBlobs(edgeMap, width, height, blobs);
    // The component pass gets a writable map, so the edges are marked again and the erasing below
    // starts from the full set.
    markDefinedEdges(field, edgeMap);

    const int minX = std::max(width / 16, 15), minY = std::max(height / 16, 15);
    bool fitted = true;
    Region region;
    forEachSeed(field, [&](int x, int y) {
        EDG_GrowRegionInto(region, x, y, field, true);
        if (static_cast<int>(region.points.size()) < kMinRegionPixels) return true;
        Segment s{};
        if (!EDG_RegionToSegment(region.points, s)) {
            fitted = false;
            return false;
        }
        if (tooShort(s, minX, minY)) return true;
        // With no box to widen, a full list ends the search; this still counts as success.
        if (segments.full()) return false;
        // Refuses segments lying wholly in the two top or two bottom rows, the same rows
        // markDefinedEdges leaves blank.
        const bool alongTop = s.y0 < 2 && s.y1 < 2;
        const bool alongBottom = s.y0 > height - 3 && s.y1 > height - 3;
        if (alongTop || alongBottom) return true;
        segments.add(s);
        if (std::abs(s.x1 - s.x0) >= kErasingExtent || std::abs(s.y1 - s.y0) >= kErasingExtent)
            eraseEdge(region, edgeMap, width, height);
        return true;
    });
    // Blobs are applied last, so segments inside them have already taken places in the list and
    // may have erased their edges.
    dropSegmentsInBlobs(segments, blobs);
    return fitted ? 1 : 0;
}

int EDG_FindSegments(const TMastImage* image, SegmentList& segments, TMastImage* edgeMap, BlobList& blobs) {
    if (!image || !image->rows || !edgeMap || !edgeMap->rows) return 0;
    // The detector writes the edge map by the image's width and height, so the sizes must agree. A
    // failure up to the copy leaves both lists as they were.
    if (edgeMap->width != image->width || edgeMap->height != image->height) return 0;
    std::vector<unsigned char> buffer;
    if (!contiguousCopy(*image, buffer)) return 0;
    return EDG_DetectSegmentsAndBlobs(buffer.data(), image->width, image->height, segments, edgeMap->rows,
                                      blobs);
}

// Adds to the list without clearing it, so earlier entries stay. The mask is optional: without one
// of matching size the segments are found all the same.
int EDG_DetectSegmentsImage(const TMastImage* image, SegmentList& segments, TMastImage* mask) {
    if (!image || !image->rows) return 0;
    const int width = image->width, height = image->height;
    GradientField field;
    std::vector<uint8_t> scratch;
    try {
        // Negative sizes are clamped to 0 before the product, as the cast to size_t would turn
        // them into huge ones.
        scratch.assign(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!field.reset(width, height)) return 0;
    EDG_GradientOrderImage(*image, field);

    int32_t histogram[kLevels] = {};
    // Magnitudes beyond the last level are counted in it, which keeps the index within the
    // histogram.
    for (int m : field.magnitude) ++histogram[std::min(m, kLevels - 1)];
    const int threshold = G2B_HistThreshold(histogram);
    const bool masked = mask && mask->rows && mask->width == width && mask->height == height;
    // Only pixels above the threshold are written; the others keep the value the caller gave them.
    if (masked)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (field.magnitude[field.at(x, y)] > threshold) mask->rows[y][x] = 255;

    Region region;
    forEachSeed(field, [&](int x, int y) {
        EDG_GrowRegionInto(region, x, y, field, true);
        if (static_cast<int>(region.points.size()) < kMinImageDetectorPixels) return true;
        Segment s{};
        // A region that cannot be fitted is skipped and the search goes on, unlike in the other
        // two detectors, where it ends the search with 0.
        if (!EDG_RegionToSegmentFine(scratch, width, region.points, s)) return true;
        if (std::max(s.x1 - s.x0, s.y1 - s.y0) < kMinImageDetectorPixels) return true;
        // Clears the whole region of a kept segment, which leaves in the mask the strong pixels
        // that belong to no such segment.
        if (masked)
            for (const GeoPoint& p : region.points) mask->rows[p.y][p.x] = 0;
        segments.add(s);
        return true;
    });
    return 1;
}

}  // namespace qx
