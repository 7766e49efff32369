// PipelineContext: the images, stage contexts and results of the running request,
// and the transform log that maps results back into the caller's image.
#pragma once

#include <cstdint>

#include "engine/transform_record.h"
#include "qxbcr.h"

struct EngineContext;

namespace qx {

struct OcrOptions;
struct CodeTableSet;
struct RunTable;
struct LytBlock;
struct ComponentList;
struct PreContext;
struct LytContext;
struct LrcContext;
struct FidContext;
struct FidResults;

struct PipelineContext {
    RunTable* runs;              // long horizontal ink run found by pre-processing
    LytBlock* tree;              // the page's layout tree, taken from the layout context
    LytBlock** lines;            // the line table handed to recognition (borrowed leaves)
    TMastImage* image;           // the working image (the caller's record, changed in place)
    TMastImage* binCopy;
    ComponentList* comps;        // connected components of the page, in byte cells
    TMastImage* uncutCopy;       // the caller's image before cropping
    PreContext* pre;
    LytContext* lyt;
    LrcContext* ocr;
    struct AuxRecord* aux;       // hand-over record of an unused runner variant; never created
    FidContext* fid;
    FidResults* fidResults;
    BField* fields;
    BField* fidFields;
    uint8_t pageKind;
    uint8_t trial;
    uint32_t lineCount;
    uint32_t angle;
    TransformLog log;
    CodeTableSet* codeTables;
    OcrOptions* options;
    EngineContext* engine;
};

}  // namespace qx
