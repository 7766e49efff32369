// The card border exports: thin wrappers over the border searches, the edge check and
// the perspective warp. The border and corner records cross the interface field by
// field.
#include "card/bank_card_border.h"
#include "card/border_search.h"
#include "card/edge_lines.h"
#include "card/perspective_warp.h"
#include "api/guard.h"
#include "qxbcr.h"

using namespace qx;

// Each export lets guardedImage refuse an unusable image, then tests its own pointers, and copies
// the caller's records into the engine's types before calling the border search, edge check or
// warp. Only QX_GetFileBorder copies a record back to the caller; the other exports return just
// the int their callee gives. A null argument tested here gives 0, the same value as an exception.
static_assert(sizeof(QX_Corners) == 32, "the corner record is eight 32-bit ints");
// Eight corner ints plus photo, area, cornerGap and two reserved ints make 13 * 4 = 52 bytes, so a
// field added to or dropped from the record stops the build here.
static_assert(sizeof(QX_CardBorder) == 52, "the border record is thirteen 32-bit ints");

namespace {

QuadCorners cornersFrom(const QX_Corners& c) {
    QuadCorners q{};
    q.tlX = c.tlX;
    q.tlY = c.tlY;
    q.trX = c.trX;
    q.trY = c.trY;
    q.blX = c.blX;
    q.blY = c.blY;
    q.brX = c.brX;
    q.brY = c.brY;
    return q;
}

// The candidate's support goes out under the name photo; the other fields keep their names.
void writeBorder(const BorderCandidate& b, QX_CardBorder& out) {
    out.corners.tlX = b.tlX;
    out.corners.tlY = b.tlY;
    out.corners.trX = b.trX;
    out.corners.trY = b.trY;
    out.corners.blX = b.blX;
    out.corners.blY = b.blY;
    out.corners.brX = b.brX;
    out.corners.brY = b.brY;
    out.photo = b.support;
    out.area = b.area;
    out.cornerGap = b.cornerGap;
    out.reserved[0] = b.reserved[0];
    out.reserved[1] = b.reserved[1];
}

ImageRect rectFrom(const QX_Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

QX_API int QX_GetFileBorder(const TMastImage* image, QX_CardBorder* border) {
    return guardedImage(0, image, [&] {
        if (!border) return 0;
        // The search fills a local, so the caller's record stays untouched unless a border was
        // found.
        BorderCandidate found{};
        if (!CRD_GetFileBorder(image, &found)) return 0;
        writeBorder(found, *border);
        return 1;
    });
}

QX_API int QX_GetPerspectiveImg(TMastImage* image, const QX_Corners* corners) {
    return guardedImage(0, image, [&] {
        if (!corners) return 0;
        const QuadCorners quad = cornersFrom(*corners);
        return CRD_GetPerspectiveImg(image, &quad);
    });
}

QX_API int QX_CheckCardEdgeLine(QX_HANDLE handle, const TMastImage* image, QX_Rect rect, int lengthPercent,
                                int angleIndex) {
    return guardedImage(0, image, [&] {
        // The handle is only tested for null; the check itself works without it.
        if (!handle) return 0;
        const ImageRect expected = rectFrom(rect);
        return CRD_CheckEdgeLines(image, &expected, lengthPercent, angleIndex, 0, 0);
    });
}

QX_API int QX_GetBandCardBorder(const TMastImage* image, const QX_Rect* rect) {
    return guardedImage(0, image, [&] {
        if (!rect) return 0;
        // The corners stay local, so the caller learns only the search's return value.
        BankCardCorners corners{};
        return CRD_GetBankCardBorder(image, rectFrom(*rect), corners);
    });
}
