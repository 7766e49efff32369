// The layout stage body.
#include "pipeline/layout_stage.h"

#include "base/memory.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "image/image_record.h"
#include "image/block_tree.h"
#include "layout/layout_context.h"
#include "layout/result_blocks.h"

namespace qx {
namespace {

int languageOf(const PipelineContext& pipeline) { return pipeline.options ? pipeline.options->language : 0; }

// The accepted leaves of the tree, in depth-first order; false when there are none.
bool buildLineTable(PipelineContext& p, LytContext& ctx) {
    MEM_FreeAndNull(p.lines);
    p.lineCount = 0;
    int leaves = 0;
    LYT_CountLeaves(p.tree, &leaves);
    if (leaves == 0) return false;
    p.lines = MEM_New<LytBlock*>(leaves);
    if (!p.lines) return false;
    int collected = 0;
    // The shape test waits until the stacked pieces are joined: the row bands cut a
    // character such as 号 at its blank rows, and its upper 口 alone looks like a frame,
    // which the test refuses; judged with the rest of the character it is text.
    LYT_CollectLeaves(p.tree, p.lines, nullptr, &collected, LYT_GetLeafLimits(ctx.image));
    if (collected == 0) return false;
    const int language = languageOf(p);
    LYT_JoinLineBlocks(p.lines, collected, ctx.image, language);
    if (ctx.image) collected = LYT_DropRefusedBlocks(p.lines, collected, *ctx.image);
    p.lineCount = static_cast<uint32_t>(collected);
    if (collected == 0) return false;
    LYT_MarkIsolatedBlocks(p.lines, collected, language);
    return true;
}

}  // namespace

int SP_LYT_Perform(PipelineContext* pipeline) {
    if (!pipeline || !pipeline->lyt || !pipeline->image) return 0;
    const int16_t width = pipeline->image->width;
    const int result = SP_LYT_Run(pipeline);
    pipeline->image->width = width;
    return result;
}

int SP_LYT_Prepare(PipelineContext* pipeline) {
    if (!pipeline || !pipeline->lyt || !pipeline->image) return 0;
    PipelineContext& p = *pipeline;
    LytContext& ctx = *p.lyt;
    ctx.image = p.image;
    // Layout reads the packed page as byte cells: one cell per byte of a row.
    p.image->width = static_cast<int16_t>(IMG_RowBytes(p.image));
    ctx.options = p.options;
    ctx.runs = p.runs;
    ctx.comps = p.comps;
    if (!LYT_InitImage(&ctx)) return 0;
    p.tree = ctx.root;
    return 1;
}

int SP_LYT_Run(PipelineContext* pipeline) {
    if (!SP_LYT_Prepare(pipeline)) return 0;
    PipelineContext& p = *pipeline;
    LytContext& ctx = *p.lyt;
    if (!ctx.comps) return 0;
    LYT_Perform(&ctx, languageOf(p));
    p.tree = ctx.root;
    if (!p.tree) return 0;
    return buildLineTable(p, ctx) ? 1 : 0;
}

}  // namespace qx
