// What the character rules of the line assembly share: the walk over the boxes (text,
// map and write position), the context of one box (its neighbours, gaps and offsets,
// computed once before its rules run), and the entry points of the rule groups. Only
// the line assembly and its rule files include this.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/char_classes.h"
#include "block/block_object.h"

namespace qx {

struct LrcContext;

// Text positions a box may start writing at: its output (at most four bytes and a
// space) always fits the 151-byte text.
constexpr int kLastWalkPosition = 130;
// The last text position that takes a byte; the terminator stands at most one further.
constexpr int kTextLimit = kBlockTextBytes - 1;
// Scores from this one on count as confident readings.
constexpr int kConfidentScore = 701;
// Languages the rules tell apart.
constexpr int kLanguageChinese = 2;
constexpr int kLanguageJapanese = 6;
constexpr int kLanguageGbk8 = 8;
constexpr int kLanguagePlain = 1;
// The byte that stands for the previous code of a box read "tt": no class accepts it.
constexpr int kNoClassByte = 1;

constexpr unsigned char kDoubleQuote = '"';
constexpr unsigned char kOpenGuillemet = 0xAB;
constexpr unsigned char kCloseGuillemet = 0xBB;

// One pass over the boxes: where the text stands and how many boxes are left.
struct LineWalk {
    LrcContext* context;
    BlockObject& block;
    char* text;
    uint8_t* map;
    int pos = 0;
    int confident = 0;

    int language() const { return block.language; }
    int count() const { return block.boxCount; }
    CharBoxRecord& box(int i) { return block.boxes[std::clamp(i, 0, std::max(count() - 1, 0))]; }
    // The byte before the write position; 0 at the start.
    int lastWritten() const { return pos > 0 ? static_cast<unsigned char>(text[pos - 1]) : 0; }
    // Writes one byte mapped to box (kMapNoBox for a space); false when the text is full.
    bool put(int byte, int mapValue) {
        if (pos >= kTextLimit) return false;
        text[pos] = static_cast<char>(byte);
        map[pos] = static_cast<uint8_t>(mapValue);
        ++pos;
        return true;
    }
    void putSpace() { put(' ', kMapNoBox); }
};

// How a box's rule chain ended.
enum class Outcome {
    Continue,   // no rule decided yet
    Final,      // the final checks write c
    Written,    // the box's output is in the text already
    MultiByte,  // the output paths of codes of more than one byte take over
};

// The box being decided and what its rules read about it.
struct BoxContext {
    LineWalk& walk;
    int i;
    int c = 0;        // the working character
    int second = 0;   // the code's second byte
    int prevIndex = 0, nextIndex = 0, next2Index = 0;
    bool hasPrev = false, hasNext = false, hasNext2 = false;
    int prevCode = ' ', prev2Code = ' ', nextCode = ' ', next2Code = ' ';
    int gap = 0, nextGap = 0, dyPrev = 0, dyNext = 0, topOff = 0, botOff = 0;
    int wordBottom = 0, cx = 0;
    int merge = 0;    // boxes the final checks absorb into this one

    BlockObject& block() const { return walk.block; }
    CharBoxRecord& box() const { return walk.box(i); }
    CharBoxRecord& prev() const { return walk.box(prevIndex); }
    CharBoxRecord& next() const { return walk.box(nextIndex); }
    CharBoxRecord& next2() const { return walk.box(next2Index); }
    bool first() const { return i == 0; }
    bool last() const { return i + 1 >= walk.count(); }
    int H() const { return block().charHeight; }
    int blockH() const { return block().height; }
    int G() const { return block().wordGap; }
    int language() const { return walk.language(); }

    // Column profiles of the block; a column outside the block reads as an empty one.
    bool inside(int x) const { return x >= 0 && x < block().width; }
    int ink(int x) const { return inside(x) ? block().colInk[x] : 0; }
    int runs(int x) const { return inside(x) ? block().colRuns[x] : 0; }
    int top(int x) const { return inside(x) ? block().colTop[x] : block().height - 1; }
    int bottomProfile(int x) const { return inside(x) ? block().colBottom[x] : block().height - 1; }
    // How far the column's lowest ink stands above the box bottom.
    int D(int x) const { return bottomProfile(x) - blockH() + box().y1; }

    // Class tests with the block's language.
    bool lower(int ch) const { return TXT_IsLowerByLang(static_cast<unsigned char>(ch), language()); }
    bool upper(int ch) const { return TXT_IsUpperByLang(static_cast<unsigned char>(ch), language()); }
    bool letter(int ch) const { return TXT_IsLetterByLang(static_cast<unsigned char>(ch), language()); }
};

// Byte-valued class tests for ints (the rule code keeps bytes in ints).
inline unsigned char byteOf(int ch) { return static_cast<unsigned char>(ch); }
inline int firstByte(const char* code) { return static_cast<unsigned char>(code[0]); }

// Fills the context of box i of the walk.
BoxContext makeBoxContext(LineWalk& walk, int i);
// Writes S for the box: every byte mapped to it, and S becomes its code.
void writeForBox(BoxContext& ctx, const char* s);
// The rules on the shape of the character, in their order; Continue when none decided.
Outcome runShapeCorrections(BoxContext& ctx);
// The rules by size and height for one-byte codes the shape rules left; always ends the
// chain (Final, or Written when the box was cleared).
Outcome runSizeRules(BoxContext& ctx);
// The final checks: case by height, the merge a rule asked for, stray marks, and the
// write of c.
void runFinalChecks(BoxContext& ctx);

}  // namespace qx
