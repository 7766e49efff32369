// The layout context's life: creation with the engine, a fresh tree and work arrays for
// every page, release with the engine.
#include "layout/layout_context.h"

#include "base/memory.h"
#include "base/strings.h"
#include "engine/options.h"
#include "image/block_tree.h"
#include "layout/layout_dispatch.h"

namespace qx {
namespace {

constexpr char kVersionTag[] = "LT00";
constexpr int kScratchInts = 100;  // 400 bytes

void freeWork(LytWorkArrays& work) {
    MEM_Free(work.base);
    work = LytWorkArrays{};
}

bool allocateWork(LytWorkArrays& work, int W, int H) {
    const long total = 3L * (W + H) + kScratchInts;
    int* base = MEM_New<int>(total);
    if (!base) return false;
    int* next = base;
    const auto take = [&next](long n) {
        std::span<int> slice(next, static_cast<size_t>(n));
        next += n;
        return slice;
    };
    work.base = base;
    work.rows = take(H);
    work.rows2 = take(H);
    work.columns = take(W);
    work.columns2 = take(W);
    work.combined = take(static_cast<long>(W) + H);
    work.scratch = take(kScratchInts);
    return true;
}

}  // namespace

int pageCells(const LytContext& ctx) { return ctx.image ? ctx.image->width : 0; }

int pageRows(const LytContext& ctx) { return ctx.image ? ctx.image->height : 0; }

uint32_t cardTypeOf(const LytContext& ctx) { return ctx.options ? ctx.options->cardType : 0; }

LytContext* LYT_Create(EngineContext* engine) {
    auto* ctx = MEM_New<LytContext>();
    if (!ctx) return nullptr;
    ctx->engine = engine;
    return ctx;
}

void LYT_Free(LytContext** ctx) {
    if (!ctx || !*ctx) return;
    RGN_Free((*ctx)->root);
    freeWork((*ctx)->work);
    MEM_Free(*ctx);
    *ctx = nullptr;
}

int LYT_InitImage(LytContext* ctx) {
    if (!ctx || !ctx->image) return 0;
    const int W = pageCells(*ctx);
    const int H = pageRows(*ctx);
    freeWork(ctx->work);
    if (W < 1 || H < 1 || !allocateWork(ctx->work, W, H)) return 0;
    RGN_Free(ctx->root);
    ctx->ready = 1;
    // The root leaves the last cell and the last row of the page out.
    ctx->root = RGN_NewNode(0, 0, W - 1, H - 1, kBlockOrdinary);
    return ctx->root ? 1 : 0;
}

int LYT_Perform(LytContext* ctx, int languageCode) {
    if (!ctx || !ctx->comps) return 0;
    // The dispatcher's verdict on the page does not fail the stage; the result
    // collection judges the tree it left.
    LYT_Dispatch(ctx, languageCode);
    return 1;
}

int LYT_GetVersionTag(char* buffer, int size) {
    if (!buffer || size < 1) return 0;
    return STR_CopyN(buffer, kVersionTag, size - 1);
}

}  // namespace qx
