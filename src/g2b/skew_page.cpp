// The page deskew. The packed page is unpacked into a byte raster once; each pass
// measures the raster's ink box and turns the raster when it found a slope. Only a
// turned raster is packed back, so a level page keeps its rows untouched.
#include "g2b/skew_page.h"

#include <algorithm>

#include "g2b/preprocess_context.h"
#include "g2b/skew_bands.h"
#include "g2b/skew_estimate.h"
#include "g2b/skew_raster.h"
#include "g2b/skew_rotate.h"
#include "image/image_record.h"

namespace qx {
namespace {

ImagePtr unpacked(const TMastImage& page) {
    TMastImage* raster = nullptr;
    if (!IMG_Create(&raster, page.width, page.height, QX_IMAGE_GRAY, 0, page.tag)) return nullptr;
    IMG_UnpackRows(raster->rows, page.rows, page.width, page.height);
    IMG_SetKindByteBinary(raster);
    return ImagePtr(raster);
}

ImageRect inkBox(const TMastImage& raster) {
    ImageRect box{0, 0, static_cast<int16_t>(raster.width - 1), static_cast<int16_t>(raster.height - 1)};
    PRE_ShrinkRectToInk(raster.rows, box);
    return box;
}

// One pass: its share of the result; `turned` is set when the raster was rotated.
int runPass(TMastImage& raster, const SkewPass& pass, bool& turned) {
    const int k = PRE_EstimateSkew(raster.rows, inkBox(raster), pass);
    if (k != 0 && PRE_RotateBytes(&raster, pass.sineOf(k), pass.cosineOf(k)) != kRotateFailed) turned = true;
    return pass.sineOf(k);
}

void setWholeRoi(TMastImage& page) {
    page.roiLeft = 0;
    page.roiTop = 0;
    page.roiRight = static_cast<int16_t>(std::max(page.width - 1, 0));
    page.roiBottom = static_cast<int16_t>(std::max(page.height - 1, 0));
}

// Packs the turned raster into the page: into its own rows when it fits, else into new
// rows of the raster's size. False without memory (the page then keeps its rows). The
// packing writes whole bytes only, so the rows are cleared to their end first: the last
// partial byte must not keep pixels of the page before it was turned.
bool packInto(TMastImage& page, const TMastImage& raster) {
    if (raster.width <= page.width && raster.height <= page.height) {
        const int bytes = IMG_RowBytes(&page);
        for (int y = 0; y < page.height; ++y) std::fill_n(page.rows[y], bytes, 0);
        IMG_PackRows(page.rows, raster.rows, raster.width, raster.height);
        return true;
    }
    TMastImage* raw = nullptr;
    if (!IMG_Create(&raw, raster.width, raster.height, QX_IMAGE_PACKED, 0, page.tag)) return false;
    ImagePtr fresh(raw);
    IMG_PackRows(fresh->rows, raster.rows, raster.width, raster.height);
    fresh->flags = page.flags;
    IMG_SwapData(&page, fresh.get());
    return true;
}

}  // namespace

int PRE_DeskewImage(PreContext* ctx) {
    if (!ctx || !ctx->image || !ctx->image->rows) return 0;
    const TMastImage& image = *ctx->image;
    if (image.width < 1 || IMG_RowBytes(&image) < 1 || image.height < 1) return 0;
    return PRE_DeskewPage(ctx->image);
}

int PRE_DeskewPage(TMastImage* page) {
    if (!page || !page->rows || page->width < 1 || page->height < 1) return 0;
    // Only packed pages are measured; any other kind is left as it is.
    if (!IMG_IsPacked(page)) return kLevelPageSkew;
    ImagePtr raster = unpacked(*page);
    // Without memory nothing is measured: both passes count as level.
    if (!raster) return kLevelPageSkew;
    bool turned = false;
    int result = runPass(*raster, kCoarseSkew, turned);
    result += runPass(*raster, kFineSkew, turned);
    if (turned) packInto(*page, *raster);
    // Turned or not, the page leaves as a packed image whose region of interest is the
    // whole of it.
    IMG_SetKindPacked(page);
    setWholeRoi(*page);
    return result;
}

}  // namespace qx
