// The correction of one recognised block: the reference sizes, the repair passes in their
// order, the block text and the text repairs after it.
#include "textfix/correction_driver.h"

#include <algorithm>
#include <cstring>

#include "block/block_object.h"
#include "block/box_predicates.h"
#include "block/line_context.h"
#include "ocr/ocr_resources.h"
#include "textfix/address_repair_mail.h"
#include "textfix/dictionary_words.h"
#include "textfix/field_text_repair.h"
#include "textfix/numeral_repair.h"
#include "textfix/similar_shapes.h"
#include "textfix/symbol_merge.h"
#include "textfix/text_assembly.h"
#include "textfix/wide_split.h"

namespace qx {
namespace {

// Readings below this score say nothing of the character's size.
constexpr int kSizeScore = 300;
// Lead bytes from this one on are Chinese characters of full size.
constexpr unsigned kFullHanziLead = 0xB1;
constexpr int kConfidentHanziScore = 600;
// Blocks with fewer boxes keep their width when no box measures it.
constexpr int kWidthVoteBoxes = 5;

unsigned lead(const char* code) { return static_cast<unsigned char>(code[0]); }

int boxCountOf(const BlockObject& block) { return std::clamp<int>(block.boxCount, 0, kBoxCapacity); }

// A square, confidently read Chinese character of full height.
bool measuresHeight(const CharBoxRecord& box, int H, int axes) {
    return box.h > 3 * H / 4 && box.score2 >= kSizeScore && GBK_IsInShapeSet(box.code2, axes) &&
           box.w > 3 * box.h / 4 && box.h > 5 * H / 6;
}

bool measuresWidth(const CharBoxRecord& box, int H, int axes) {
    const int w = box.w, h = box.h;
    return box.score2 >= kSizeScore && GBK_IsInShapeSet(box.code2, axes) && 2 * H / 3 <= w && w <= 2 * H &&
           w <= std::max(3 * h / 2, 3 * H / 2 + 1) && w > 2 * h / 3;
}

struct Correction {
    LrcContext* context;
    BlockObject& block;
};

void measureHeight(Correction& c) {
    LSP_MeasureRefHeight(&c.block);
    BLK_SetSizeThresholds(&c.block);
}
void measureWidth(Correction& c) { LSP_MeasureRefWidth(&c.block); }
void similarChars(Correction& c) { LSP_FixSimilarChars(c.context, &c.block); }
void brokenSymbols(Correction& c) { MrBSp(c.context, &c.block); }
void similarShapes(Correction& c) { LSP_SimilarShapeFix(c.context, &c.block); }
void wideChars(Correction& c) { LSP_SplitWideChars(c.context, &c.block); }
// Pairs of Chinese characters are looked up in the engine's word list of Chinese words,
// the default dictionary; the language's own dictionary holds Latin words only.
void dictionaryWords(Correction& c) {
    DictionaryRecord* words = c.context->resources ? c.context->resources->defaultDictionary : nullptr;
    LSP_DictWordPass(words, &c.block, c.context);
}
void numeralsAndPunctuation(Correction& c) { LSP_FixNumeralsPunct(&c.block); }

// The dictionary pass of the next block looks at this block's last box; identity cards
// keep the one of the last other block.
void keepLastBox(Correction& c) {
    if (c.block.idCardMode) return;
    const int count = boxCountOf(c.block);
    if (count > 0) c.context->prevBox = c.block.boxes[count - 1];
    else c.context->prevBox.code2[0] = 0;
}

void assembleText(Correction& c) { LSP_AssembleBlockText(&c.block); }
void mailAndWeb(Correction& c) { LSP_RepairEmail(c.context, c.block.text, c.block.language); }
void fieldText(Correction& c) { BCR_RepairFieldText(c.context->engine, c.block.text); }
void blackSquares(Correction& c) { LSP_DropBlackSquares(c.block.text); }

using CorrectionStep = void (*)(Correction&);

// Every step runs; each pass decides for itself whether it has work. The similar-character
// pass runs twice: the merges and the dictionary make repairs possible that were not.
constexpr CorrectionStep kCorrectionSteps[] = {
    measureHeight, measureWidth,    similarChars,           brokenSymbols, similarShapes,
    measureHeight, wideChars,       dictionaryWords,        similarChars,  numeralsAndPunctuation,
    keepLastBox,   assembleText,    mailAndWeb,             fieldText,     blackSquares,
};

}  // namespace

int LSP_MeasureRefHeight(BlockObject* block) {
    if (!block) return 0;
    const int H = block->charHeight;
    const int axes = block->latinPassSwitch;
    int sum = 0, count = 0, tallest = 0;
    for (int i = 0; i < boxCountOf(*block); ++i) {
        const CharBoxRecord& box = block->boxes[i];
        if (!measuresHeight(box, H, axes)) continue;
        sum += box.h;
        ++count;
        tallest = std::max<int>(tallest, box.h);
    }
    if (count == 0) return H;
    const int mean = sum / count;
    // One character much taller than the rest is a misread pair or a logo.
    block->charHeight = int16_t(tallest <= 10 * mean / 9 ? tallest : mean);
    return block->charHeight;
}

int LSP_MeasureRefWidth(BlockObject* block) {
    if (!block) return 0;
    if (block->charWidth == 0) block->charWidth = block->charHeight;
    const int H = block->charHeight;
    const int axes = block->latinPassSwitch;
    const int count = boxCountOf(*block);
    int sum = 0, measured = 0;
    for (int i = 0; i < count; ++i) {
        const CharBoxRecord& box = block->boxes[i];
        if (!measuresWidth(box, H, axes)) continue;
        sum += box.w;
        ++measured;
    }
    if (measured > 0) {
        block->charWidth = int16_t(sum / measured);
        return block->charWidth;
    }
    if (count < kWidthVoteBoxes) return block->charWidth;
    // Without a square character to measure, a line made mostly of tall Chinese
    // characters still says how wide they are at most.
    int widest = 0, voters = 0;
    for (int i = 0; i < count; ++i) {
        const CharBoxRecord& box = block->boxes[i];
        if (box.h >= H && lead(box.code2) >= kFullHanziLead && box.score2 > kConfidentHanziScore) {
            widest = std::max<int>(widest, box.w);
            ++voters;
        }
    }
    if (voters > count / 2) block->charWidth = int16_t(std::min<int>(widest, block->charWidth));
    return block->charWidth;
}

int LSP_CorrectBlockText(LrcContext* context, LytBlock* /*node*/, BlockObject* block) {
    if (!context || !block) return 1;
    Correction correction{context, *block};
    for (CorrectionStep step : kCorrectionSteps) step(correction);
    return 1;
}

}  // namespace qx
