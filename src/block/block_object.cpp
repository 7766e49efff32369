// Creation and release of the block work object, and the size thresholds that every
// box pass compares with.
#include "block/block_object.h"

#include "base/memory.h"
#include "block/line_context.h"
#include "engine/options.h"
#include "image/image_record.h"
#include "ocr/ocr_resources.h"
#include "ocr/readers.h"

namespace qx {
namespace {

// Seven profiles: six per column and rowInk per row.
constexpr int kColumnProfiles = 6;

// Unit of the resolution-dependent sizes: a fortieth of the page's horizontal
// resolution, 5 for low-resolution pages and 10 when the page does not say.
constexpr int kUnknownResolutionUnit = 10;
constexpr int kLowResolutionUnit = 5;
constexpr int kLowResolutionBelow = 200;

int16_t resolutionUnit(int xRes) {
    if (xRes >= kLowResolutionBelow) return int16_t(10 * xRes / 400);
    if (xRes > 0) return kLowResolutionUnit;
    return kUnknownResolutionUnit;
}

bool allocateProfiles(BlockObject& block) {
    const long columns = block.width;
    block.profileBlock = MEM_New<int32_t>(kColumnProfiles * columns + block.height);
    if (!block.profileBlock) return false;
    int32_t* next = block.profileBlock;
    for (int32_t** profile : {&block.colInk, &block.colRuns, &block.colTop, &block.colBottom, &block.colWeight,
                              &block.colWork}) {
        *profile = next;
        next += columns;
    }
    block.rowInk = next;
    return true;
}

// A byte image over the block's part of the page: its rows point into the page rows,
// so writing a pixel of the block writes the page.
TMastImage* borrowPageRows(const TMastImage& page, const BlockObject& block, EngineContext* tag) {
    TMastImage* image = nullptr;
    if (!IMG_Create(&image, 0, block.height, QX_IMAGE_BINARY, 0, tag)) return nullptr;
    for (int r = 0; r < block.height; ++r) image->rows[r] = page.rows[block.y + r] + block.x;
    image->width = block.width;
    image->roiRight = int16_t(block.width - 1);
    IMG_ClearRowsOneBlock(image);
    IMG_MarkRowsBorrowed(image);
    return image;
}

void freeParts(BlockObject* block) {
    IMG_Free(&block->image);
    MEM_Free(block->profileBlock);
    MEM_Free(block);
}

}  // namespace

BlockObject* BLK_CreateBlock(LrcContext* context, int x, int y, int width, int height) {
    if (!context || !context->inputImage || !context->inputImage->rows) return nullptr;
    const TMastImage& page = *context->inputImage;
    if (x + width > page.width) width = page.width - x;
    if (y + height > page.height) height = page.height - y;
    // A rectangle that starts outside the page or is empty after clipping has no pixels
    // the block could borrow.
    if (x < 0 || y < 0 || width < 1 || height < 1) return nullptr;

    auto* block = MEM_New<BlockObject>();
    if (!block) return nullptr;
    block->x = int16_t(x);
    block->y = int16_t(y);
    block->width = int16_t(width);
    block->height = int16_t(height);
    if (!allocateProfiles(*block)) {
        freeParts(block);
        return nullptr;
    }
    block->image = borrowPageRows(page, *block, context->engine);
    if (!block->image) {
        freeParts(block);
        return nullptr;
    }

    const OcrOptions* options = context->options;
    block->language = options ? int16_t(options->language) : 0;
    block->latinPassSwitch = options ? options->orientCheck2 : 0;
    block->engine = context->engine;
    block->charHeight = int16_t(2 * height / 3);
    block->wordGap = 10;
    block->text[0] = 0;
    block->resUnit = resolutionUnit(page.xRes);
    if (context->resources) OCR_ResetRecogState(*context->resources);
    return block;
}

int BLK_FreeBlock(BlockObject** block) {
    if (!block || !*block) return 1;
    freeParts(*block);
    *block = nullptr;
    return 1;
}

int BLK_SetSizeThresholds(BlockObject* block) {
    if (!block) return 1;
    BlockObject& b = *block;
    const int h = b.charHeight;
    b.quarterH = int16_t(h >> 2);
    b.thirdH = int16_t(h / 3);
    b.halfH = int16_t(h >> 1);
    b.twoThirdsH = int16_t(2 * h / 3);
    b.threeQuartersH = int16_t(3 * h >> 2);
    b.fourThirdsH = int16_t(4 * h / 3);
    b.threeHalvesH = int16_t(3 * h >> 1);
    b.fiveQuartersH = int16_t(5 * h >> 2);
    b.fourFifthsH = int16_t(4 * h / 5);
    b.threeHalvesH2 = int16_t(6 * h >> 2);
    b.fiveSixthsH = int16_t(5 * h / 6);
    b.doubleH = int16_t(2 * h);
    return 1;
}

}  // namespace qx
