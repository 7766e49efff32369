// The line-recogniser context: one per pipeline, it holds the recognition resources
// that the configuration names, the page and node being recognised, and what the
// recognition stage keeps between lines, trials and pages.
#pragma once

#include <cstdint>

#include "base/text_string.h"
#include "block/block_object.h"
#include "qxbcr.h"

struct EngineContext;

namespace qx {

struct BlockObject;
struct CharBoxRecord;
struct CorrectionPasses;
struct FeatureWorkRecord;
struct LytBlock;
struct OcrOptions;
struct OcrResources;

constexpr int kLineRectsMax = 60;

// A block rectangle of a node, inclusive.
struct LineRect {
    int16_t x0, y0, x1, y1;
};

// Bytes of dump text the buffer holds.
constexpr int kDumpCapacity = 2032;

// The node dump: one record per recognised node, as long as records fit.
struct DumpBuffer {
    int32_t capacity;        // kDumpCapacity
    int32_t length;          // bytes of text held
    char text[kDumpCapacity];
};

constexpr int kTrialCount = 5;
constexpr int kOrientationVotes = 3;

// Allocated zeroed; created and freed only by LRC_CreateContext and LRC_FreeContext.
struct LrcContext {
    const FeatureWorkRecord* mainWork;  // the main recogniser's work record
    TMastImage* inputImage;     // the page being recognised (borrowed)
    LytBlock* inputNode;        // the layout node or tree handed with it (borrowed)
    uint16_t keepOrient;        // 1: the next ENG_SetInputImage keeps the orientation checks
    uint32_t imageSet;          // 1 once an input image was set
    OcrResources* resources;    // what CFG_ReadConfig loaded
    uint16_t ownsResources;     // 1: freed with the context
    int16_t readMode;           // read mode of the last box reading
    // Distinct candidates of the last box reading, best first; BLK_CopyCandidates hands
    // them to a box.
    ShortCandidates readerCands;
    uint32_t slant;             // last italic correction of a node, or the node's slant
    // The node BlockRecog works on, with its block rectangles (owned while the node is
    // recognised), the next rectangle and the current block; cleared at its end.
    LytBlock* curNode;
    LineRect* lineRects;        // kLineRectsMax entries
    int16_t lineIndex;
    int16_t chineseLine;        // 1: the current block goes to the Chinese line path
    BlockObject* block;
    int32_t baselineCount;      // cleared for every page
    TMastImage* workImage;      // owned
    DumpBuffer* dump;           // owned, made on first use
    uint32_t pageHeight;
    uint32_t pageWidth;
    OcrOptions* options;
    EngineContext* engine;

    // What the recognition stage keeps here.
    TMastImage* lineImage;      // the current line's image and the line itself
    LytBlock* line;
    TMastImage* savedLineImage;
    LytBlock* savedLine;
    uint16_t lineMode;          // 0 or 1
    uint16_t reRecognise;       // 1: the lines are read again on the same components
    uint16_t lastLineMark;
    int16_t resumeIndex;        // first line of the next pass over the line table
    int16_t trialIndex;
    int16_t trials[kTrialCount];                 // rotation case of each trial
    uint8_t orientationVotes[kOrientationVotes]; // read in order; the first nonzero decides
    int16_t pieceCount;         // text pieces of the last line
    TextString lastText;        // its text is the last recognised line; owned, may be null
    CharBoxRecord* charBox;     // the line loop's box record
    uint8_t rotationChoice;     // 1..4: page turned by 0, 180, 90 or 270 degrees

    // Images kept through one request: the block image turned with the page, and two
    // more that every request clears.
    TMastImage* keptBlockImage;
    TMastImage* keptImages[2];

    // The line-correction passes run on every block; filled by the engine at creation.
    const CorrectionPasses* passes;

    // What the correction of one block leaves for the next block of the page: its text
    // and a copy of its last working box; and the count of dictionary corrections.
    char prevText[kBlockTextBytes];
    CharBoxRecord prevBox;
    int32_t dictCorrections;

    // Orientation scores of the rotation decision: the best keyword ratio and dictionary
    // count seen so far with the orientation steps that gave them, and the keyword step.
    int32_t bestRatio;
    uint8_t bestRatioStep;
    int32_t bestDictCount;
    uint8_t bestDictStep;
    uint8_t keywordStep;
};

// Creates the context into *context (or reuses the one there), reading the
// configuration's recognition resources for the kind unless it holds them already.
// 1, 3 when the host cancelled meanwhile, 0 on failure (the context is then freed and
// *context null).
int LRC_CreateContext(LrcContext** context, int kind, EngineContext* engine);
// Frees the context with what it owns and nulls the pointer.
void LRC_FreeContext(LrcContext** context);
// Hands the context the page and node for one recognition run and presets the
// orientation checks from the orientation mode unless they are kept.
void ENG_SetInputImage(LrcContext* context, TMastImage* image, LytBlock* node);
// With the debug switch on, adds the node's text lines to the dump as one record; 1
// (also when nothing is written), 0 for a null argument or without memory.
int NODE_Dump(LrcContext* context, LytBlock* node);

}  // namespace qx
