// Polygon regions. Between two consecutive points a polyline's y is interpolated with
// the slope in hundredths, truncated; columns beyond its ends take the end point's y.
#include "g2b/preprocess_polygon_region.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/memory.h"
#include "image/image_record.h"
#include "image/pixel_area.h"
#include "image/row_alloc.h"

namespace qx {
namespace {

// Allocates one pair more than asked for, because pair 0 is the header: newPolyline(2) makes three
// pairs and stores 3 in pair 0.
PolyPoint* newPolyline(int points) {
    auto* line = MEM_New<PolyPoint>(points + 1);
    if (line) line[0].x = static_cast<uint16_t>(points + 1);
    return line;
}

// Skips the header pair, so callers see just the points. A null line, or a count of 0 or 1, gives
// an empty span, which lets loops and empty() checks do without a null test.
std::span<PolyPoint> pointsOf(PolyPoint* line) {
    if (!line || line[0].x < 1) return {};
    return {line + 1, static_cast<size_t>(line[0].x - 1)};
}

std::span<const PolyPoint> pointsOf(const PolyPoint* line) {
    if (!line || line[0].x < 1) return {};
    return {line + 1, static_cast<size_t>(line[0].x - 1)};
}

// Recurses into the children before freeing the array that holds their pointers; childCount is
// ignored when that array is null.
void freeRegion(PolyRegion* node) {
    if (!node) return;
    MEM_Free(node->buffer);
    for (int i = 0; i < node->childCount && node->children; ++i) freeRegion(node->children[i]);
    MEM_Free(node->children);
    MEM_Free(node->top);
    MEM_Free(node->bottom);
    MEM_Free(node);
}

// The y of a polyline over column x: the smallest (top) or largest (bottom) of the
// segments that cover it.
int limitAt(std::span<const PolyPoint> points, int x, bool smallest) {
    // The span must not be empty. The first and last points serve as the left and right ends, so
    // this relies on the left-to-right order.
    if (x <= points.front().x) return points.front().y;
    if (x >= points.back().x) return points.back().y;
    int best = smallest ? 0x7fffffff : -1;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const PolyPoint a = points[i], b = points[i + 1];
        // Both ends count as covered, so a column on an inner point is evaluated for both segments
        // that meet there.
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
        int y = a.y;
        if (a.x == b.x) {
            y = smallest ? std::min(a.y, b.y) : std::max(a.y, b.y);
        } else {
            // From (10,20) to (40,30) the slope is 1000 / 30 = 33, so column 25 gives 20 + 15 * 33
            // / 100 = 24, where the exact value is 25. The product cannot exceed 100 times the
            // height difference, which fits an int.
            const int slope = (b.y - a.y) * 100 / (b.x - a.x);
            y = a.y + (x - a.x) * slope / 100;
        }
        best = smallest ? std::min(best, y) : std::max(best, y);
    }
    return best;
}

struct Box {
    int left, top, right, bottom;
};

// The region's box, widened by 2 columns and 1 row where the image allows, cut to the
// image's ink.
bool regionBox(const TMastImage& image, std::span<const PolyPoint> top, std::span<const PolyPoint> bottom, Box& box) {
    // Left and right come from both polylines, but top only from the upper one and bottom only
    // from the lower one.
    box = {0x7fff, 0x7fff, 0, 0};
    for (const PolyPoint& p : top) {
        box.left = std::min<int>(box.left, p.x);
        box.right = std::max<int>(box.right, p.x);
        box.top = std::min<int>(box.top, p.y);
    }
    for (const PolyPoint& p : bottom) {
        box.left = std::min<int>(box.left, p.x);
        box.right = std::max<int>(box.right, p.x);
        box.bottom = std::max<int>(box.bottom, p.y);
    }
    box = {std::max(box.left - 2, 0), std::max(box.top - 1, 0), std::min(box.right + 2, image.width - 1),
           std::min(box.bottom + 1, image.height - 1)};
    ImageRect ink{};
    if (!IMG_InkBounds(&image, &ink)) return false;
    box = {std::max<int>(box.left, ink.left), std::max<int>(box.top, ink.top), std::min<int>(box.right, ink.right),
           std::min<int>(box.bottom, ink.bottom)};
    // Both ends are inclusive, so a single pixel is still a valid box; the test fails when the
    // region and the ink bounds do not overlap.
    return box.left <= box.right && box.top <= box.bottom;
}

bool pixelAt(const TMastImage& image, int x, int y) {
    return IMG_IsPacked(&image) ? IMG_PackedPixel(image, x, y) : image.rows[y][x] != 0;
}

// upper and lower hold one limit per box column, entry 0 belonging to box.left. A column whose
// upper limit lies below its lower one stays blank, as the row loop does not run.
TMastImage* copyRegion(const TMastImage& source, const Box& box, std::span<const int> upper, std::span<const int> lower) {
    const bool packed = IMG_IsPacked(&source);
    const int width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    TMastImage* cut = nullptr;
    if (!IMG_Create(&cut, width, height, packed ? QX_IMAGE_PACKED : QX_IMAGE_BINARY, 0, source.tag)) return nullptr;
    for (int x = 0; x < width; ++x)
        for (int y = std::max(upper[x], box.top); y <= std::min(lower[x], box.bottom); ++y) {
            if (!pixelAt(source, box.left + x, y)) continue;
            if (packed)
                IMG_SetPackedPixel(*cut, x, y - box.top, true);
            else
                cut->rows[y - box.top][x] = 1;
        }
    return cut;
}

// Clears the source first and builds the view afterwards, so the source has changed even when the
// allocation fails and null is returned.
TMastImage* viewRegion(TMastImage& source, const Box& box, std::span<const int> upper, std::span<const int> lower) {
    const bool packed = IMG_IsPacked(&source);
    const int height = box.bottom - box.top + 1;
    for (int x = box.left; x <= box.right; ++x)
        for (int y = box.top; y <= box.bottom; ++y) {
            const int i = x - box.left;
            if (y >= upper[i] && y <= lower[i]) continue;
            if (packed)
                IMG_SetPackedPixel(source, x, y, false);
            else
                source.rows[y][x] = 0;
        }
    auto* view = MEM_New<TMastImage>();
    unsigned char** rows = view ? MEM_Alloc2D(0, height, -1) : nullptr;
    if (!rows) {
        MEM_Free(view);
        return nullptr;
    }
    // For packed rows box.left must be a multiple of 8, which RGN_CutPolygon arranges: a left of
    // 24 moves each row pointer by 3 bytes. Otherwise the view's column 0 would not be the box's
    // first column.
    const int offset = packed ? box.left / 8 : box.left;
    for (int y = 0; y < height; ++y) rows[y] = source.rows[box.top + y] + offset;
    view->width = static_cast<int16_t>(box.right - box.left + 1);
    view->height = static_cast<int16_t>(height);
    view->xRes = source.xRes;
    view->yRes = source.yRes;
    view->rows = rows;
    view->flags = source.flags;
    // The pixels still belong to the source, so the view is usable only as long as the source's
    // rows exist.
    view->storage = kStorageBorrowed;
    view->roiRight = static_cast<int16_t>(view->width - 1);
    view->roiBottom = static_cast<int16_t>(height - 1);
    view->tag = source.tag;
    IMG_WriteMasks(view);
    return view;
}

}  // namespace

// Corners are inclusive: x = 10 with w = 5 gives points at 10 and 14. With two points each,
// RGN_NewPolyNodeN returns either both polylines or null, so the writes below need no further
// check.
PolyRegion* RGN_NewPolyNode(int x, int y, int w, int h) {
    PolyRegion* node = RGN_NewPolyNodeN(2, 2);
    if (!node) return nullptr;
    const auto at = [](int px, int py) { return PolyPoint{static_cast<uint16_t>(px), static_cast<uint16_t>(py)}; };
    node->top[1] = at(x, y);
    node->top[2] = at(x + w - 1, y);
    node->bottom[1] = at(x, y + h - 1);
    node->bottom[2] = at(x + w - 1, y + h - 1);
    return node;
}

PolyRegion* RGN_NewPolyNodeN(int n, int m) {
    auto* node = MEM_New<PolyRegion>();
    if (!node || n <= 1 || m <= 1) return node;
    node->top = newPolyline(n);
    node->bottom = newPolyline(m);
    // One polyline may exist without the other; freeRegion releases whichever was made, together
    // with the node.
    if (!node->top || !node->bottom) {
        freeRegion(node);
        return nullptr;
    }
    return node;
}

// Child regions are not moved. Results are stored in 16 bits and wrap: x = 3 shifted by -5 becomes
// 65534.
int RGN_ShiftPolyNode(PolyRegion* node, int dx, int dy) {
    if (!node) return 0;
    for (PolyPoint* line : {node->top, node->bottom})
        for (PolyPoint& p : pointsOf(line)) p = {static_cast<uint16_t>(p.x + dx), static_cast<uint16_t>(p.y + dy)};
    return 1;
}

void LYT_FreePolyTree(PolyRegion** node) {
    if (!node) return;
    freeRegion(*node);
    *node = nullptr;
}

TMastImage* RGN_CutPolygon(TMastImage* image, const PolyRegion* node, int mode) {
    if (!image || !image->rows || !node) return nullptr;
    const std::span<const PolyPoint> top = pointsOf(static_cast<const PolyPoint*>(node->top));
    const std::span<const PolyPoint> bottom = pointsOf(static_cast<const PolyPoint*>(node->bottom));
    if (top.empty() || bottom.empty()) return nullptr;
    if (!IMG_IsPacked(image) && IMG_IsColor(image)) return nullptr;
    Box box{};
    if (!regionBox(*image, top, bottom, box)) return nullptr;
    // Widens the box to whole bytes, for instance 13..21 to 8..23, with the right end held inside
    // the image. This comes before the limits are computed, so that they cover the added columns
    // too.
    if (IMG_IsPacked(image)) {
        box.left = box.left / 8 * 8;
        box.right = std::min(box.right / 8 * 8 + 7, image->width - 1);
    }
    std::vector<int> upper, lower;
    for (int x = box.left; x <= box.right; ++x) {
        upper.push_back(limitAt(top, x, true));
        lower.push_back(limitAt(bottom, x, false));
    }
    return mode == kCutCopy ? copyRegion(*image, box, upper, lower) : viewRegion(*image, box, upper, lower);
}

}  // namespace qx
