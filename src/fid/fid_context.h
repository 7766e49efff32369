// FidContext: the field-identification stage's state, one per pipeline of an
// identity-card engine.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

struct LytBlock;
struct FidResults;
struct FieldEntry;
struct TextString;
struct OcrOptions;

struct FidContext {
    LytBlock* root;           // recognised layout tree of the current image
    FidResults* results;      // result set of the current image
    FieldEntry* entries;      // one per recognised line
    int16_t region[4];        // left, top, right, bottom above the identity number
    int32_t entryCount;
    int32_t kind;             // card kind: 16, 17, 20, 24 identity-card faces; 32 to 40 travel documents
    int32_t imageWidth;
    int32_t imageHeight;
    TMastImage* image;        // the pipeline's working image
    int32_t language;         // recogniser kind given at engine start
    OcrOptions* options;
    EngineContext* engine;
    TextString* scratch;      // work text of one run
};

}  // namespace qx
