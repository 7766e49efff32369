// The layout module's context, one per engine: the page of the running request seen as
// byte cells, the block tree built on it, the projection work arrays and what
// pre-processing handed over. Layout works in cells across and rows down; the
// dispatcher turns x and w into pixels at its end.
#pragma once

#include <cstdint>
#include <span>

#include "qxbcr.h"

namespace qx {

struct LytBlock;
struct RunTable;
struct ComponentList;
struct OcrOptions;

// Projection arrays carved from one allocation sized by the page: in memory the two
// row arrays come first, then the two column arrays, the combined array and the
// scratch area.
struct LytWorkArrays {
    int* base = nullptr;         // owned
    std::span<int> rows;         // H entries
    std::span<int> columns;      // W entries
    std::span<int> columns2;     // W entries
    std::span<int> rows2;        // H entries
    std::span<int> combined;     // W + H entries
    std::span<int> scratch;      // 100 entries
};

struct LytContext {
    TMastImage* image;           // the packed page, its width field holding bytes per row; borrowed
    LytBlock* root;              // owned
    LytWorkArrays work;
    RunTable* runs;              // from pre-processing; passed on unread; borrowed
    ComponentList* comps;        // components of the page in cells; borrowed; required
    uint32_t ready;              // 1 once LYT_InitImage has run
    uint32_t verticalPage;       // set by the whole-page variant
    OcrOptions* options;         // borrowed
    EngineContext* engine;       // borrowed
};

// A zeroed context for the engine; null without memory.
LytContext* LYT_Create(EngineContext* engine);
// Frees the tree, the work arrays and the context and clears the variable; null-safe.
void LYT_Free(LytContext** ctx);
// Sizes the work arrays for the page and starts a new tree with a root over the page;
// 1 when the root exists, 0 without a context, image or memory.
int LYT_InitImage(LytContext* ctx);
// Runs the dispatcher; 0 without a component list, else 1.
int LYT_Perform(LytContext* ctx, int languageCode);
// Copies the module tag "LT00" into the buffer; the number of characters copied.
int LYT_GetVersionTag(char* buffer, int size);

// The page size in layout units: cells across, rows down.
int pageCells(const LytContext& ctx);
int pageRows(const LytContext& ctx);
// The card-type code of the options, 0 without options.
uint32_t cardTypeOf(const LytContext& ctx);

}  // namespace qx
