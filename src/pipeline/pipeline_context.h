// PipelineContext: the images, stage contexts and results of the running request,
// and the transform log that maps results back into the caller's image.
#pragma once

#include <cstdint>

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

constexpr int kTransformLogEntries = 10;

// Entries of the transform log: a positive value is a rotation in degrees.
enum TransformKind : int32_t {
    kTransformCrop = -1,
    kTransformScaleFactor = -2,
    kTransformDeskew = -3,
    kTransformScalePercent = -4,
};

struct TransformLog {
    int32_t last;                            // index of the last used entry, 0 when empty
    int32_t entries[kTransformLogEntries];   // operations in the order applied
    uint32_t cropSet;                        // 1 once a crop rectangle is stored
    uint16_t crop[4];                        // left, top, right, bottom before the crop
    double factor;                           // of the -2 entry
    int32_t skew;                            // of the -3 entry
    uint32_t percent;                        // of the -4 entry
    uint32_t turned;
    uint32_t keep;                           // 1: the next reset only clears this field
};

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
