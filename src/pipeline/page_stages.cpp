// The page stages before layout: the quarter-turn check and pre-processing, which cleans
// the packed page through a byte-cell copy and hands its components to layout.
#include "pipeline/page_stages.h"

#include <memory>

#include "base/memory.h"
#include "engine/options.h"
#include "g2b/components.h"
#include "g2b/page_orientation.h"
#include "g2b/preprocess_and_mask.h"
#include "g2b/preprocess_context.h"
#include "g2b/preprocess_reverse_bands.h"
#include "g2b/skew_page.h"
#include "image/image_crop.h"
#include "image/image_record.h"
#include "image/image_rotate.h"
#include "image/block_tree.h"
#include "g2b/region_split.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/transform_log.h"

namespace qx {

namespace {

// The strip that the reverse-band search looks at leaves a ninth of the row bytes out
// on either side, where card edges and portrait frames lie.
constexpr int kStripMarginDivisor = 9;
constexpr int kOrdinaryBlock = 1;

// Lines of the upper-half test: at least this high.
constexpr int kMinTestedLineHeight = 15;

struct TreeDeleter {
    void operator()(LytBlock* block) const { RGN_Free(block); }
};

// Inverts reverse-video bands of the packed page inside its middle strip.
bool invertReverseBands(TMastImage& page) {
    const int rowBytes = IMG_RowBytes(&page);
    const int margin = rowBytes / kStripMarginDivisor;
    std::unique_ptr<LytBlock, TreeDeleter> strip(
        RGN_NewNode(margin, 0, rowBytes - 2 * margin + 1, page.height, kOrdinaryBlock));
    if (!strip) return false;
    if (!RGN_SplitNode(strip.get(), page.rows, rowBytes, page.height)) return false;
    return LYT_InvertReverseBands(strip.get(), page.rows, rowBytes, page.height) != 0;
}

// The components of the page again, in byte cells, after the deskew moved its ink.
ComponentList* componentsOfPage(const TMastImage& page) {
    TMastImage* cells = IMG_CropAsBytes(&page, nullptr);
    if (!cells) return nullptr;
    ComponentList* list = SEG_ExtractComponents(cells->rows, cells->width, cells->height, 1);
    IMG_Free(&cells);
    return list;
}

void replaceComponents(PipelineContext& p, ComponentList* list) {
    SEG_FreeComponents(p.comps);
    p.comps = list;
    if (p.pre) p.pre->comps = list;
}

// Deskews the page when the steps ask for it; false when the components could not be
// rebuilt afterwards.
bool deskewPage(PipelineContext& p) {
    if (!(p.options->stepFlags & kStepDeskew)) return true;
    PreContext& pre = *p.pre;
    pre.angle = PRE_DeskewImage(&pre);
    SP_LogTransform(&p.log, skewValue(pre.angle), kTransformDeskew);
    if (pre.angle == 0) return true;
    ComponentList* rebuilt = componentsOfPage(*p.image);
    replaceComponents(p, rebuilt);
    return rebuilt != nullptr;
}

struct HeightMean {
    long sum = 0;
    long count = 0;
    long mean() const { return count ? sum / count : 0; }
};

}  // namespace

int SP_BIN_CheckRotate(PipelineContext* pipeline) {
    if (!pipeline || !pipeline->image) return 1;
    PipelineContext& p = *pipeline;
    if (p.pre) p.pre->image = p.image;
    if (p.options->autoFlip != 1 || !PRE_DetectOrientation(p.image)) return 1;
    const int angle = p.image->height > p.image->width ? 270 : 90;
    if (IMG_Rotate(p.image, angle, 1)) SP_LogRotation(&p.log, angle);
    return 1;
}

int SP_PRE_Perform(PipelineContext* pipeline) {
    if (!pipeline || !pipeline->pre || !pipeline->image) return 0;
    PipelineContext& p = *pipeline;
    TMastImage& page = *p.image;
    if (!PRE_SetImage(p.pre, &page)) return 0;
    if (p.options->docKind != kDocBusinessCard && !invertReverseBands(page)) return 0;

    TMastImage* cells = IMG_CropAsBytes(&page, nullptr);
    if (!cells) return 0;
    PreContext& pre = *p.pre;
    pre.image = cells;
    pre.page = &page;
    const bool cleaned = PRE_RemoveNonTextComponents(&pre) != 0;
    if (cleaned) {
        p.runs = pre.runs;
        p.comps = pre.comps;
        p.pageKind = pre.pageKind;
    }
    const bool masked = cleaned && p.comps && IMG_AndBinary(cells, &page);
    IMG_Free(&cells);
    pre.image = &page;
    if (!masked) return 0;
    return deskewPage(p) ? 1 : 0;
}

int SP_UpperLinesNotTaller(const PipelineContext* pipeline) {
    if (!pipeline || !pipeline->lines || !pipeline->image) return 0;
    const PipelineContext& p = *pipeline;
    const int middle = p.image->height / 2;
    HeightMean upper, lower;
    for (uint32_t i = 0; i < p.lineCount; ++i) {
        const LytBlock* line = p.lines[i];
        if (!line || line->h < kMinTestedLineHeight || line->w > line->h) continue;
        HeightMean& half = line->y + line->h / 2 < middle ? upper : lower;
        half.sum += line->h;
        ++half.count;
    }
    return upper.mean() * 8 / 7 <= lower.mean() ? 1 : 0;
}

}  // namespace qx
