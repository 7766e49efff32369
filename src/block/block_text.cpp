// The line assembly of a block: one walk over the final boxes that decides per box what
// it writes (through the character rules), puts spaces between words and maps every
// text byte to its box; then the passes over the whole text and the re-spacing by gaps.
#include "block/block_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "block/block_text_rules.h"
#include "block/box_ops.h"
#include "block/candidate_pickers.h"
#include "block/correction_passes.h"
#include "block/english_tokens.h"
#include "block/line_context.h"
#include "image/line_table.h"
#include "block/relabel_pass.h"
#include "block/word_autocorrect.h"
#include "image/block_tree.h"
#include "ocr/ocr_resources.h"
#include "ocr/recognizer.h"

namespace qx {

BoxContext makeBoxContext(LineWalk& walk, int i) {
    BoxContext ctx{walk, i};
    BlockObject& block = walk.block;
    const int count = walk.count();
    ctx.hasPrev = i > 0;
    ctx.hasNext = i + 1 < count;
    ctx.hasNext2 = i + 2 < count;
    ctx.prevIndex = ctx.hasPrev ? i - 1 : i;
    ctx.nextIndex = ctx.hasNext ? i + 1 : i;
    ctx.next2Index = ctx.hasNext2 ? i + 2 : i;
    const CharBoxRecord& box = block.boxes[i];
    const CharBoxRecord& prev = ctx.prev();
    const CharBoxRecord& next = ctx.next();
    ctx.c = firstByte(box.code);
    ctx.second = box.code[0] != 0 ? static_cast<unsigned char>(box.code[1]) : 0;

    // The last byte of a code; an emptied code has none.
    const auto lastByte = [](const CharBoxRecord& b) {
        const int n = static_cast<int>(strnlen(b.code, kBoxCodeBytes));
        return n > 0 ? static_cast<unsigned char>(b.code[n - 1]) : 0;
    };
    if (ctx.hasPrev) ctx.prevCode = lastByte(prev);
    if (i >= 2) ctx.prev2Code = lastByte(block.boxes[i - 2]);
    if (ctx.hasNext) ctx.nextCode = firstByte(next.code);
    if (ctx.hasNext2) ctx.next2Code = firstByte(ctx.next2().code);

    ctx.gap = ctx.hasPrev ? std::max(0, box.x0 - prev.x1) : box.x0;
    ctx.nextGap = ctx.hasNext ? std::max(0, next.x0 - box.x1) : 999;
    ctx.dyPrev = box.y1 - prev.y1;
    ctx.dyNext = box.y1 - next.y1;
    ctx.cx = (box.x0 + box.x1) / 2;

    // Offsets against the box's word; without a word table the box is its own word.
    const int wordCount = std::min<int>(block.wordCount, kWordCapacity);
    if (wordCount > 0) {
        const int wi = std::clamp<int>(box.wordIndex, 0, wordCount - 1);
        const WordEntry& word = block.words[wi];
        ctx.topOff = std::max(0, box.y0 - word.y0);
        ctx.botOff = std::max(0, word.y1 - box.y1);
        int bottom = word.y1;
        if (wi > 0) bottom = (bottom + block.words[wi - 1].y1) / 2;
        if (wi < wordCount - 1) bottom = (bottom + block.words[wi + 1].y1) / 2;
        ctx.wordBottom = bottom;
    } else {
        ctx.wordBottom = box.y1;
    }
    return ctx;
}

namespace {

// Writes the bytes of s mapped to the box; the box keeps its code.
int putForBox(BoxContext& ctx, const char* s) {
    const int n = static_cast<int>(strnlen(s, kBoxCodeBytes - 1));
    for (int k = 0; k < n; ++k) ctx.walk.put(static_cast<unsigned char>(s[k]), ctx.i);
    return n;
}

}  // namespace

void writeForBox(BoxContext& ctx, const char* s) {
    CharBoxRecord& box = ctx.box();
    const int n = putForBox(ctx, s);
    char copy[kBoxCodeBytes] = {};
    std::memcpy(copy, s, n);
    std::memcpy(box.code, copy, kBoxCodeBytes);
}

namespace {

// A box read "tt" that reaches below its neighbour and is wide is "ttp" run together;
// its previous code stops counting for any class.
void handleDoubleT(BoxContext& ctx) {
    CharBoxRecord& box = ctx.box();
    if (std::strcmp(box.code, "tt") != 0) return;
    ctx.prevCode = kNoClassByte;
    if (box.y1 - ctx.prev().y1 >= ctx.H() / 5 && box.w > ctx.H()) std::strcpy(box.code, "ttp");
}

// An 'l' close behind an 'i' or 'l' belongs to the same word even across a word break.
bool joinsStrokeRun(const BoxContext& ctx) {
    const int c = ctx.c, H = ctx.H(), i = ctx.i;
    if (!(c == 'l' || c == 'i' || c == 'I')) return false;
    if (!(ctx.prevCode == 'i' || ctx.prevCode == 'l' || c == 'I')) return false;
    if (i <= 2) return false;
    const int g2 = ctx.prev().x0 - ctx.walk.box(i - 2).x1;
    return ctx.gap < 2 * H / 3 && ctx.gap < 2 * g2 && (ctx.last() || ctx.gap < 5 * ctx.nextGap / 2);
}

// A character close behind a '1' goes on the same number, unless it starts a word in
// capitals.
bool followsOneClosely(const BoxContext& ctx) {
    if (ctx.prevCode != '1' || ctx.gap >= ctx.H() / 2) return false;
    if (ctx.upper(ctx.c) && ctx.c != 'O') return false;
    if (ctx.i <= 1) return true;
    const int g2 = ctx.prev().x0 - ctx.walk.box(ctx.i - 2).x1;
    return ctx.gap < 3 * g2;
}

void writeSpaceBefore(BoxContext& ctx) {
    const bool newWord = ctx.first() || ctx.box().wordIndex != ctx.prev().wordIndex;
    if (newWord && !joinsStrokeRun(ctx) && !followsOneClosely(ctx)) ctx.walk.putSpace();
}

// Two letters read as one box that differ from their capitals only in size take the
// case of the box's height.
bool writeCaseAlikePair(BoxContext& ctx) {
    CharBoxRecord& box = ctx.box();
    const int H = ctx.H();
    if (ctx.language() == kLanguageCyrillic) return false;
    if (!TXT_IsCaseAlike(byteOf(ctx.c)) || !TXT_IsCaseAlike(byteOf(ctx.second)) || box.code[2] != 0) return false;
    char pair[3] = {};
    if (box.h > H || (box.h == H && !ctx.lower(ctx.nextCode))) {
        pair[0] = static_cast<char>(TXT_ToUpperLookalike(byteOf(ctx.c)));
        pair[1] = static_cast<char>(TXT_ToUpperLookalike(byteOf(ctx.second)));
    } else if (!ctx.block().capitalsFlag) {
        pair[0] = static_cast<char>(TXT_ToLowerLookalike(byteOf(ctx.c)));
        pair[1] = static_cast<char>(TXT_ToLowerLookalike(byteOf(ctx.second)));
    } else {
        return false;
    }
    writeForBox(ctx, pair);
    return true;
}

// The output of a code of more than one byte; Final when only one character goes on to
// the final checks.
Outcome writeMultiByte(BoxContext& ctx) {
    CharBoxRecord& box = ctx.box();
    const int H = ctx.H(), w = box.w, h = box.h;
    if (writeCaseAlikePair(ctx)) return Outcome::Written;

    if (ctx.c == 'E' && ctx.second == '.' && ctx.next().x0 - box.x1 < H / 3) return Outcome::Final;
    if (ctx.second == '.' && ctx.next().owner == box.owner && ctx.i + 1 < ctx.walk.count() && w < h)
        return Outcome::Final;
    if (ctx.c == '.' && ctx.second != '.' && ctx.prev().owner == box.owner && ctx.walk.pos > 0 && w <= h) {
        ctx.c = ctx.second;
        return Outcome::Final;
    }
    if (TXT_IsOneLike(byteOf(ctx.c)) && TXT_IsOneLike(byteOf(ctx.second)) && box.code[2] == 0 && h < H) {
        // Two strokes lower than a letter are a 'u' or an 'n': the bowl side tells. The
        // box keeps its reading; only the text takes the letter.
        const bool bottomBar = BLK_HasInkInRange(ctx.block().image, box.x0, box.y0, w, h) == 1;
        putForBox(ctx, bottomBar ? "u" : "n");
        return Outcome::Written;
    }
    char small[kCandCodeBytes];
    if (ctx.language() != kLanguageCyrillic && ctx.upper(ctx.c) && ctx.upper(ctx.second) &&
        !ctx.block().capitalsFlag && h < H && BLK_PickSmallCandString(box.cands, small)) {
        putForBox(ctx, small);
        return Outcome::Written;
    }

    LineWalk& walk = ctx.walk;
    if (w < 9 * h / 10 || walk.lastWritten() == '+') {
        const unsigned char b0 = byteOf(box.code[0]), b1 = byteOf(box.code[1]);
        if (std::strcmp(box.code, "-4") == 0) {
            writeForBox(ctx, "4");
            return Outcome::Written;
        }
        if (TXT_IsDigit(b0) && b1 == '-' && 5 * w <= 4 * h) {
            const char digit[2] = {static_cast<char>(b0), 0};
            writeForBox(ctx, digit);
            return Outcome::Written;
        }
        if (b0 == '-' && TXT_IsDigit(b1)) {
            const char digit[2] = {static_cast<char>(b1), 0};
            writeForBox(ctx, digit);
            return Outcome::Written;
        }
    }
    for (int k = 0; k < kCandCodeBytes && box.code[k] != 0; ++k) walk.put(byteOf(box.code[k]), ctx.i);
    return Outcome::Written;
}

void decideBox(BoxContext& ctx) {
    Outcome outcome = runShapeCorrections(ctx);
    if (outcome == Outcome::Continue) outcome = runSizeRules(ctx);
    if (outcome == Outcome::MultiByte) outcome = writeMultiByte(ctx);
    if (outcome == Outcome::Final) runFinalChecks(ctx);
}

// Over 8 boxes nearly all read confidently: the node holds a line of plain text.
void markConfidentNode(LineWalk& walk) {
    BlockObject& block = walk.block;
    const int n = block.boxCount;
    if (block.idCardMode || n <= 8 || walk.confident <= 19 * n / 20) return;
    if (walk.context != nullptr && walk.context->curNode != nullptr) walk.context->curNode->keywordClass = 5;
}

struct LatinCounts {
    int solid = 0, weak = 0, dots = 0, dashes = 0;
    bool doubledMark = false, strongDoubledMark = false;
};

LatinCounts countLatinText(const char* text, int n, int language) {
    LatinCounts k;
    for (int p = 0; p < n; ++p) {
        const unsigned char b = byteOf(text[p]);
        const bool oneLike = TXT_IsOneLike(b);
        if ((TXT_IsAlnum(b) && !oneLike && b != 'L' && b != 'i') ||
            (language == kLanguageCyrillic && TXT_IsLetter1251(b)) ||
            (language == kLanguageWestern && TXT_IsLetter1252Ext(b)))
            ++k.solid;
        if ((TXT_IsSeparatorMark(b) && b != '<') || oneLike || b == 'L') ++k.weak;
        if (b == '.') ++k.dots;
        if (b == '_' || b == '-') ++k.dashes;
        if (p > 0 && TXT_IsSeparatorMark(b) && TXT_IsSeparatorMark(byteOf(text[p - 1]))) {
            k.doubledMark = true;
            if (b != '-' && text[p - 1] != '.') k.strongDoubledMark = true;
        }
    }
    return k;
}

// A Latin line made mostly of marks and strokes is noise read as text.
bool looksLikeNoise(const LatinCounts& k, int n) {
    if (k.solid <= 1) return true;
    if (2 * k.dashes > n && n >= 7) return true;
    if (k.doubledMark && k.solid <= 2 && n <= 9) return true;
    return k.solid < k.weak && k.solid < std::max(2 * k.weak / 3, 6) && (n > 9 || k.solid < 3) &&
           (k.dots != k.weak || k.doubledMark) && (k.solid <= std::max(n / 3, 3) || k.strongDoubledMark);
}

bool isLatinLanguage(int language) {
    return language == kLanguagePlain || language == kLanguageWestern || language == kLanguageCyrillic ||
           language == kLanguageCentral;
}

int nodeLineCount(const LrcContext* context) {
    if (context == nullptr || context->curNode == nullptr || context->curNode->lines == nullptr) return 0;
    return context->curNode->lines->capacity;
}

void correctWords(LrcContext* context, BlockObject& block, char* text, uint8_t* map) {
    if (context == nullptr || context->resources == nullptr) return;
    OcrResources& resources = *context->resources;
    WordCorrectionParams params;
    if (resources.base != nullptr && resources.base->resources != nullptr)
        params.matrix = resources.base->resources->confusion.get();
    params.acceptScore = block.language == kLanguageCyrillic ? 750 : 800;
    params.language = static_cast<uint32_t>(block.language);
    AutCorrectWord(&block, resources.mainDictionary, resources.labelDictionary, text, map, params);
}

// The passes over the assembled text.
void runTextPasses(LrcContext* context, BlockObject& block) {
    char* text = block.text;
    uint8_t* map = block.textMap;
    if (block.latinPassSwitch == 0 && context != nullptr && context->passes != nullptr &&
        context->passes->correctLatinLine != nullptr)
        context->passes->correctLatinLine(context, &block, text, map);
    BLK_RepairEnglishTokens(block, map, text, block.language);
    if (isLatinLanguage(block.language)) {
        const int n = static_cast<int>(strnlen(text, kBlockTextBytes));
        if (n == 0) return;
        const LatinCounts counts = countLatinText(text, n, block.language);
        if (looksLikeNoise(counts, n)) {
            text[0] = 0;
            return;
        }
        // Short, thin fragments of a node of several lines are rules or specks.
        if (nodeLineCount(context) >= 2 && n < 15 && block.height <= 20 && counts.solid < 6) {
            text[0] = 0;
            return;
        }
    }
    correctWords(context, block, text, map);
    BLK_RespaceText(&block, text, map);
}

}  // namespace

void BLK_CorrectLine(LrcContext* context, BlockObject* block) {
    if (block == nullptr) return;
    LineWalk walk{context, *block, block->text, block->textMap};
    if (block->boxCount <= 0) {
        block->text[0] = 0;
        return;
    }
    block->boxCount = std::min<int16_t>(block->boxCount, kBoxCapacity);
    std::fill(block->textMap, block->textMap + kTextLimit, kMapNoBox);
    if (block->language != kLanguageCyrillic && context != nullptr) BLK_DictWordPass(context, block, kDictWalkBoxes);

    for (int i = 0; i < walk.count(); ++i) {
        if (walk.pos > kLastWalkPosition) break;
        CharBoxRecord& box = block->boxes[i];
        if (box.deleted) {
            if (i == 0) walk.putSpace();
            continue;
        }
        if (box.score >= kConfidentScore) ++walk.confident;
        BoxContext ctx = makeBoxContext(walk, i);
        handleDoubleT(ctx);
        writeSpaceBefore(ctx);
        decideBox(ctx);
    }
    block->text[walk.pos] = 0;
    std::fill(block->textMap + walk.pos, block->textMap + kTextLimit, kMapPastEnd);
    markConfidentNode(walk);
    runTextPasses(context, *block);
}

namespace {

// Re-spacing: what the gaps around one text byte say.
struct SpacingView {
    const BlockObject& block;
    const char* text;
    const uint8_t* map;
    int n;
    int H, G;

    unsigned char at(int k) const { return k >= 0 && k < n ? byteOf(text[k]) : 0; }
    const CharBoxRecord& boxOf(int k) const { return block.boxes[map[k]]; }
    // The gap in front of box b; none for the first box.
    int gapBefore(int b) const { return b > 0 ? block.boxes[b].x0 - block.boxes[b - 1].x1 : 0; }
};

int largestGapAfterSpaces(const SpacingView& v) {
    int best = 0;
    for (int k = 3; k < v.n; ++k) {
        if (v.at(k - 1) != ' ' || v.map[k] >= kMapFirstNonBox || v.map[k] >= v.block.boxCount) continue;
        best = std::max(best, v.gapBefore(v.map[k]));
    }
    return best;
}

struct SpaceEdit {
    bool dropBefore = false;  // remove the space the output ends with
    bool skipNext = false;    // leave out the space that follows
    bool addAfter = false;    // write a space after the byte
};

// The re-spaced text as far as it is written, with the wide gap between words that the
// lone-character rule found on the line (it stays once found).
struct SpacedOutput {
    std::array<char, kBlockTextBytes> bytes{};
    int length = 0;
    bool wideGapFound = false;
    int wideGap = 0;

    void append(char b) {
        if (length < kTextLimit) bytes[length++] = b;
    }
};

// An inner byte of one-byte code with its box, the next box (itself for the last) and
// the gaps on either side.
struct SpacedByte {
    int k;
    unsigned char byte, after;
    int b;
    const CharBoxRecord& box;
    const CharBoxRecord& next;
    int gapR, gapL;
};

int countDigits(const SpacingView& v) {
    int digits = 0;
    for (int k = 0; k < v.n; ++k) digits += TXT_IsDigit(v.at(k));
    return digits;
}

// Only inner bytes of one-byte boxes are re-spaced; every other byte is copied.
bool isRespaced(const SpacingView& v, int k) {
    const int b = v.map[k];
    const bool inner = k > 0 && k < v.n - 1 && b < kMapFirstNonBox && b < v.block.boxCount;
    return inner && v.block.boxes[b].code[1] == 0;
}

SpacedByte spacedByte(const SpacingView& v, int k) {
    const BlockObject& block = v.block;
    const int b = v.map[k];
    const CharBoxRecord& box = block.boxes[b];
    const CharBoxRecord& next = b + 1 < block.boxCount ? block.boxes[b + 1] : box;
    const int gapR = next.x0 - box.x1;
    const int gapL = b > 0 ? std::max(0, box.x0 - block.boxes[b - 1].x1) : 0;
    return SpacedByte{k, v.at(k), v.at(k + 1), b, box, next, gapR, gapL};
}

// A final 'l' close to its word is not cut off by a space.
bool keepsFinalL(const SpacingView& v, const SpacedByte& s, const SpacedOutput& out) {
    const int H = v.H;
    return s.byte == 'l' && s.after == ' ' && out.length >= 3 && out.bytes[out.length - 1] != ' ' &&
           s.gapR - H / 5 < s.gapL && s.gapR < 2 * H / 3;
}

// The first gap wider than two word gaps from the box before b over the next ten boxes.
void noteWideGap(const SpacingView& v, int b, SpacedOutput& out) {
    for (int j = b - 1; j < std::min<int>(b + 10, v.block.boxCount); ++j)
        if (v.gapBefore(j) > 2 * v.G) {
            out.wideGap = v.gapBefore(j);
            out.wideGapFound = true;
            break;
        }
}

// A lone character between two spaces, on a line whose words stand wide apart.
void loneCharacter(const SpacingView& v, const SpacedByte& s, SpacedOutput& out, SpaceEdit& edit) {
    const int H = v.H, G = v.G;
    const bool lone = (TXT_IsAsciiLetter(s.byte) || s.byte == '0' || s.byte == '(') && v.at(s.k - 1) == ' ' &&
                      s.after == ' ';
    if (!lone) return;
    if (s.b > 1) noteWideGap(v, s.b, out);
    if (v.block.idCardMode && out.wideGapFound) {
        if (std::abs(s.gapR - s.gapL) < H / 4 && s.gapR < 2 * G && 4 * out.wideGap >= 5 * s.gapR) {
            edit.skipNext = true;
            edit.dropBefore = true;
        } else if (s.gapR > 2 * G && s.gapR > 2 * s.gapL) {
            edit.dropBefore = true;
        }
    }
}

// Digits of a long number: a wide gap splits it, a narrow one around a '1' joins.
void longNumberDigits(const SpacingView& v, const SpacedByte& s, int maxGap, SpaceEdit& edit) {
    const int H = v.H, k = s.k, gapR = s.gapR, gapL = s.gapL;
    const unsigned char byte = s.byte, after = s.after;
    // The split needs a gap on the left to compare with: the first box has none, and
    // reading its missing gap as 0 would cut the first digit off every number.
    if (TXT_IsDigit(byte) && byte != '1' && TXT_IsDigit(after) && after != '1' && gapR > H / 2 && s.b > 0 &&
        (gapL == 0 || 5 * gapL / 4 < gapR))
        edit.addAfter = true;
    const bool aroundOne = byte == '1' || (after == ' ' && v.at(k + 2) == '1');
    if (aroundOne && after == ' ' && TXT_IsDigit(v.at(k + 2))) {
        if (gapR <= H / 2) {
            edit.skipNext = true;
        } else if (byte == '1' && (2 * maxGap > 3 * gapR || v.at(k + 2) == '1' || !TXT_IsDigit(v.at(k + 3)))) {
            if (gapR - gapL <= H / 4 && gapR < 2 * H / 3) {
                edit.skipNext = true;
                if (gapL < gapR) edit.dropBefore = true;
            }
        }
    }
}

// A capital standing clearly taller right after a small letter starts a new word.
bool tallCapitalStartsWord(const SpacingView& v, const SpacedByte& s) {
    const int H = v.H, language = v.block.language;
    const CharBoxRecord& box = s.box;
    const CharBoxRecord& next = s.next;
    return s.byte != ' ' && s.after != ' ' && s.gapR >= H / 4 + s.gapL &&
           TXT_IsLowerByLang(byteOf(box.code[0]), language) && &next != &box &&
           TXT_IsUpperByLang(byteOf(next.code[0]), language) && next.code[0] != 'I' && next.h - box.h >= H / 4;
}

SpaceEdit spaceEdit(const SpacingView& v, const SpacedByte& s, bool manyDigits, int maxGap, SpacedOutput& out) {
    SpaceEdit edit;
    loneCharacter(v, s, out, edit);
    if (manyDigits) longNumberDigits(v, s, maxGap, edit);
    if (tallCapitalStartsWord(v, s)) edit.addAfter = true;
    return edit;
}

}  // namespace

int BLK_RespaceText(BlockObject* block, char* text, uint8_t* map) {
    if (block == nullptr || text == nullptr || map == nullptr) return 1;
    const int n = static_cast<int>(strnlen(text, kTextLimit));
    const SpacingView v{*block, text, map, n, block->charHeight, block->wordGap};
    const bool manyDigits = countDigits(v) > 6;
    const int maxGap = (manyDigits && n > 3) ? largestGapAfterSpaces(v) : 0;

    SpacedOutput out;
    for (int k = 0; k < n; ++k) {
        const unsigned char byte = v.at(k);
        if (!isRespaced(v, k)) {
            out.append(static_cast<char>(byte));
            continue;
        }
        const SpacedByte s = spacedByte(v, k);
        if (keepsFinalL(v, s, out)) {
            out.append(static_cast<char>(byte));
            ++k;
            continue;
        }
        const SpaceEdit edit = spaceEdit(v, s, manyDigits, maxGap, out);
        if (edit.dropBefore && out.length > 0 && out.bytes[out.length - 1] == ' ') --out.length;
        out.append(static_cast<char>(byte));
        if (edit.addAfter) out.append(' ');
        if (edit.skipNext && s.after == ' ') ++k;
    }
    out.bytes[out.length] = 0;
    std::memcpy(text, out.bytes.data(), out.length + 1);
    return 1;
}

}  // namespace qx
