// The work object of one text block: its place in the page, a byte-per-pixel view of its
// pixels, ink profiles, the four arrays of character boxes that the recognition passes
// fill in turn, the size thresholds derived from the reference character height, and the
// block's text. Block recognition and the line-correction passes read and rewrite this one
// record; it is the one place its fields are defined.
#pragma once

#include <cstdint>

#include "qxbcr.h"

struct EngineContext;

namespace qx {

struct ComponentList;

// Capacities of the block's arrays.
constexpr int kCellCapacity = 121;       // first-level boxes: column cells or text lines
constexpr int kWordCapacity = 81;        // word entries, also the line bands of a cut block
constexpr int kCompCapacity = 201;       // labelled components, two reserved records first
constexpr int kBoxCapacity = 151;        // working and final character boxes
constexpr int kSegmentCapacity = 101;    // split work table and cut list
constexpr int kBlockTextBytes = 151;     // text, saved text and text map
constexpr int kFirstComponent = 2;       // compBoxes[0] and [1] are reserved

// textMap values that are not box indices.
constexpr uint8_t kMapNoBox = 151;       // an inserted byte (a space) that no box produced
constexpr uint8_t kMapPastEnd = 152;     // past the end of the text, or a freed entry
constexpr uint8_t kMapFirstNonBox = 150; // 150 and above name no box

// Scores run from 0 to 1000; a code set by a rule rather than read carries this one.
constexpr uint16_t kRuleScore = 1001;

// Bytes of a candidate code cell: up to three code bytes and their terminator.
constexpr int kCandCodeBytes = 4;
constexpr int kShortCands = 5;
constexpr int kLongCands = 15;

// A box's distinct candidates, best first; an entry never repeats an earlier code.
template <int N>
struct BoxCandidates {
    char codes[N][kCandCodeBytes];
    uint16_t scores[N];
    uint16_t spare;          // with the scores: the long list's sixteenth score slot
    int32_t count;           // valid entries, at most N
    uint8_t classes[N];      // classifier class byte per entry
    uint8_t spareClass;
};
using ShortCandidates = BoxCandidates<kShortCands>;
using LongCandidates = BoxCandidates<kLongCands>;

// Bytes of a box's code text: a GBK code or one to three single-byte characters; the
// joined reading of several pieces can be longer.
constexpr int kBoxCodeBytes = 16;

// One character box; the same record in all four arrays of the block.
struct CharBoxRecord {
    int16_t x0, y0, x1, y1;  // inclusive, block coordinates
    int16_t w, h;            // x1 - x0 + 1, y1 - y0 + 1
    int16_t cx, cy;          // (x0 + x1) / 2, (y0 + y1) / 2
    int16_t gapLeft;         // cells: x0 minus the previous cell's x1 (x0 for the first)
    int16_t gapRight;        // cells: next cell's x0 (block width for the last) minus x1
    int16_t label;           // component label of the pixels; negative: absorbed
    int16_t owner;           // source component: equal for pieces cut from one component
    int16_t cellIndex;       // cell the box was found in
    int16_t wordIndex;       // word (or line band) of the box; read as the line number
    char code[kBoxCodeBytes];
    uint16_t score;
    uint8_t readMode;        // 1 all ink of the rectangle, 2 the box's label only
    uint8_t readMode3;       // trial records: kind of the three-box reading (3 or 4)
    char code2[kCandCodeBytes];  // second reading (trial records: the three-box reading)
    uint16_t score2;
    uint16_t trialIndex;     // 1-based index into compBoxes of the trial record; 0 none
    uint8_t mergedFlag;      // 1: made by a two-box merge
    uint8_t passMark;        // 1 cut piece, 4 middle split, 7 merged or re-split
    uint8_t skipFlag;        // later passes leave the box (and its code) alone
    uint8_t deleted;
    ShortCandidates cands;
    LongCandidates candsLong;
    // The reading under the other writing direction, and the code a decoded Chinese
    // reading leaves for the output.
    char rotCode[kCandCodeBytes];
    uint16_t rotScore;
    uint8_t rotKind;
    uint16_t outCode;
};

// A word of the block, or, once the block is cut into lines, a line band (y0, y1).
struct WordEntry {
    int16_t x0, y0, x1, y1;
    int16_t width, height;
    int16_t firstCell, lastCell;
};

// An entry of the split work table and cut list: a rectangle of four i16.
struct SegmentEntry {
    int16_t x0, y0, x1, y1;
};

// Bytes of the scratch text area that the correction passes use for per-line texts.
constexpr int kScratchTextBytes = 1024;

// Created by BLK_CreateBlock as one zeroed record; only the block image and the profile
// block are separate allocations, both freed by BLK_FreeBlock.
struct BlockObject {
    int16_t x, y;            // top left of the block in the page image
    int16_t width, height;   // clipped to the page
    // Per column (width entries) and per row (height entries); all in one allocation.
    int32_t* colInk;         // set pixels per column
    int32_t* rowInk;         // set pixels per row, over the cell being trimmed
    int32_t* colRuns;        // ink runs per column
    int32_t* colTop;         // first run start; height - 1 for an empty column
    int32_t* colBottom;      // height - 1 minus the lowest ink row; height - 1 when empty
    int32_t* colWeight;      // cut weight per column
    int32_t* colWork;        // work profile of the split passes
    int32_t* profileBlock;   // the allocation the seven profiles live in
    SegmentEntry segments[kSegmentCapacity];  // split work table; the relabel cut list
    int16_t cutCount;        // cut-list entries in segments
    int16_t cellCount;       // records in cells (the line count of a cut block)
    int16_t wordCount;       // entries in words (the band count of a cut block)
    int16_t compCount;       // records in compBoxes, the two reserved ones included
    int16_t boxCount;        // records in boxes
    int16_t outCount;        // records in outBoxes
    int16_t charWidth;       // typical character width
    int16_t tallHeight;      // mean height of the tall cells
    int16_t wordGap;         // a wider gap starts a new word; 10 at creation
    int16_t charHeight;      // the reference character height H
    int16_t shortHeight;     // mean height of the cells between H/3 and tallHeight
    int16_t tallHeightSaved;
    // Size thresholds derived from H by BLK_SetSizeThresholds.
    int16_t quarterH, thirdH, halfH, twoThirdsH, threeQuartersH, fourThirdsH, threeHalvesH,
        fiveQuartersH, fourFifthsH, threeHalvesH2, fiveSixthsH, doubleH;
    int16_t charGap;         // typical gap between two characters of one word (the pitch)
    CharBoxRecord cells[kCellCapacity];
    WordEntry words[kWordCapacity];
    CharBoxRecord compBoxes[kCompCapacity];
    CharBoxRecord boxes[kBoxCapacity];
    CharBoxRecord outBoxes[kBoxCapacity];
    TMastImage* image;       // the block's pixels, rows borrowed from the page
    char text[kBlockTextBytes];       // the line text, zero-terminated
    char textSaved[kBlockTextBytes];  // the text before correction
    uint8_t textMap[kBlockTextBytes]; // box index per text byte (kMapNoBox, kMapPastEnd)
    uint8_t latinPassSwitch; // 0 lets the Latin line pass run; also the swapped-axes byte
    uint8_t capitalsFlag;    // keeps case-alike letters in their capital form
    uint8_t confidentFlag;   // more confidently read code bytes than the limit
    uint8_t idCardMode;      // 1 when the recognition mode is 1 (identity cards)
    int16_t language;        // language code; 2, 6 and 8 are GBK languages
    int16_t resUnit;         // horizontal page resolution / 40
    EngineContext* engine;
    ComponentList* labelData;  // the block cleaning's components; owned by the driver

    // What the correction passes keep in the block.
    int16_t refSize;         // reference character size of the correction passes
    int16_t labelCount;      // labels the last labelling gave out
    int16_t offsetX, offsetY;  // the block's place in its layout node
    int16_t style;           // style value of the line
    char scratchText[kScratchTextBytes];  // per-line texts and the scratch line text
};

// Makes a block for the rectangle (page coordinates) of the context's input image, clipped
// to the page; null without an input image or memory.
struct LrcContext;
BlockObject* BLK_CreateBlock(LrcContext* context, int x, int y, int width, int height);
// Frees the block image and the block and nulls the pointer; 1 always.
int BLK_FreeBlock(BlockObject** block);
// Fills the twelve size thresholds from charHeight; 1.
int BLK_SetSizeThresholds(BlockObject* block);

}  // namespace qx
