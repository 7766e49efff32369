// The page pre-processing stage's context: the images it works on, the run table of its
// last long-run test and the component list of its last non-text removal, which the
// pipeline takes over and hands to layout.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

struct RunTable;
struct ComponentList;

// One per engine, created with the pipeline.
struct PreContext {
    TMastImage* image;      // what the next operation works on: the byte-cell copy of the
                            // page while non-text components are removed, the page while
                            // it is deskewed; borrowed
    TMastImage* page;       // the packed page, read by the long-run test; borrowed
    RunTable* runs;         // table of the last long-run test; owned, replaced by each test
    ComponentList* comps;   // components of `image` in byte cells (x counts bytes of a
                            // packed row), rejected ones erased and marked removed; the
                            // pipeline takes it over and frees it, this context never does
    uint8_t pageKind;       // 0; copied into the pipeline after the removal
    int32_t angle;          // the last result of PRE_DeskewImage, stored by the stage
    EngineContext* engine;  // borrowed
};

// A zeroed context for the engine; null without memory.
PreContext* PRE_Create(EngineContext* engine);
// Frees the run table and the context and clears the variable; images and the component
// list are left alone. Null-safe.
void PRE_Free(PreContext** ctx);
// Makes the image the one the next operation works on; 0 when either is null.
int PRE_SetImage(PreContext* ctx, TMastImage* image);
// Forgets the previous component list (without freeing it) and removes the non-text
// components of the context's image; 0 without a context, image or rows.
int PRE_RemoveNonTextComponents(PreContext* ctx);
// The same, reusing a component list the context still holds.
int PRE_RemoveNonTextCached(PreContext* ctx);

}  // namespace qx
