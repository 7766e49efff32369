// The second finder entry and its segment search.
#include "card/quad_finder_entry.h"

#include "card/edge_primitives.h"
#include "card/gray_morphology.h"
#include "image/image_crop.h"

namespace qx {
namespace {

constexpr int kWorkingSide = 500;
constexpr int kWorkingScaleBase = 50000;
// The square window (radius) of the closing and the opening.
constexpr int kMorphologyRadius = 3;
// Fewer segments than this on the closed copy call for those of the opened one.
constexpr int kEnoughSegments = 100;

// The closing fills the dark print of the card so that its outline stands out; the
// opening clears bright specks off a dark table where the closing found little.
bool detectOnClosedAndOpened(TMastImage& copy, TMastImage& mask, SegmentList& segments) {
    if (copy.flags != QX_IMAGE_COLOR) return detectSegmentsOnCopy(copy, mask, segments);
    ImagePtr closed(IMG_ColorToGrayCopy(&copy));
    if (!closed) return false;
    ImagePtr opened(IMG_Crop(closed.get(), nullptr));
    if (!opened) return false;
    IMG_MaxFilter(closed.get(), kMorphologyRadius);
    IMG_MinFilter(closed.get(), kMorphologyRadius);
    IMG_MinFilter(opened.get(), kMorphologyRadius);
    IMG_MaxFilter(opened.get(), kMorphologyRadius);
    IMG_Smooth3x3Inner(closed.get());
    IMG_Smooth3x3Inner(opened.get());
    if (!EDG_DetectSegmentsImage(closed.get(), segments, &mask)) return false;
    if (segments.count < kEnoughSegments && !EDG_DetectSegmentsImage(opened.get(), segments, nullptr)) return false;
    return true;
}

constexpr FinderSettings kSecondFinder{kWorkingSide, kWorkingScaleBase, 1, true, detectOnClosedAndOpened};

}  // namespace

int CRD_FindCardQuad2(TMastImage* image, CardQuadResult* result) {
    return CRD_FindCardQuadWith(image, result, kSecondFinder);
}

}  // namespace qx
