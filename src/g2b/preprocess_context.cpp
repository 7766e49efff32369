// The pre-processing context's life and the entries of the non-text removal.
#include "g2b/preprocess_context.h"

#include "base/memory.h"
#include "g2b/preprocess_nontext.h"
#include "g2b/run_table.h"
#include "image/block_tree.h"

namespace qx {

PreContext* PRE_Create(EngineContext* engine) {
    auto* ctx = MEM_New<PreContext>();
    if (ctx) ctx->engine = engine;
    return ctx;
}

void PRE_Free(PreContext** ctx) {
    if (!ctx || !*ctx) return;
    RGN_FreeBuffer((*ctx)->runs);
    MEM_Free(*ctx);
    *ctx = nullptr;
}

int PRE_SetImage(PreContext* ctx, TMastImage* image) {
    if (!ctx || !image) return 0;
    ctx->image = image;
    return 1;
}

int PRE_RemoveNonTextComponents(PreContext* ctx) {
    if (!ctx || !ctx->image || !ctx->image->rows) return 0;
    // The pipeline has already released the list of the previous request.
    ctx->comps = nullptr;
    return PRE_RemoveNonText(ctx);
}

int PRE_RemoveNonTextCached(PreContext* ctx) {
    if (!ctx || !ctx->image || !ctx->image->rows) return 0;
    return PRE_RemoveNonText(ctx);
}

}  // namespace qx
