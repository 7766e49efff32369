// Character sets, size tests, ink probes, the Chinese re-reading of a rectangle and the
// two edits of the working box array that the character-box passes share.
#include "block/box_predicates.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/char_classes.h"
#include "block/gbk_sets.h"
#include "block/line_context.h"
#include "ocr/candidate_list.h"
#include "ocr/normalise.h"
#include "ocr/ocr_resources.h"
#include "ocr/pattern_data.h"
#include "ocr/readers.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

constexpr unsigned kHanziLead = 0xB0;       // first lead byte of the Chinese characters
constexpr unsigned kFullwidthLead = 0xA3;   // full-width Latin letters and signs
// Full-width trail bytes are the ASCII code plus 0x80: 'A' (0x41) gives 0xC1 and 'z' (0x7A) gives
// 0xFA.
constexpr unsigned kFullwidthFirstLetter = 0xC1;
constexpr unsigned kFullwidthLastLetter = 0xFA;

unsigned leadByte(const char* code) { return code ? static_cast<unsigned char>(code[0]) : 0; }
// A null code has lead byte 0, so code[1] is read only behind a real lead byte.
bool twoByte(const char* code) { return leadByte(code) >= 0x80 && code[1] != 0; }
bool oneByte(const char* code) { return code && code[0] != 0 && leadByte(code) < 0x80; }
bool lone(const char* code) { return oneByte(code) && code[1] == 0; }
bool is(const char* code, const char* character) { return code && std::strcmp(code, character) == 0; }
// Null, empty and one-byte codes are turned away here, so the set functions below can pass their
// argument on unchecked.
bool inSet(const char* code, const char* set) { return twoByte(code) && GBK_CharInList(code, set) == 1; }

// The reader's candidate list of the last reading; null without a recogniser.
CandidateList* lastReading(const LrcContext* context) {
    if (!context) return nullptr;
    const OcrResources* resources = context->resources;
    // The base recogniser's list goes before the main one's. preferHeaven edits and LSP_ScanBoxRow
    // copies the list chosen here, so both must keep using this one function to see the same list.
    if (resources && resources->base && resources->base->work) return &resources->base->work->copy;
    if (resources && resources->main && resources->main->work) return &resources->main->work->copy;
    return nullptr;
}

// The side of the normalised character image that the Chinese reader scales boxes to.
int normalisedSize(const LrcContext* context) {
    const OcrResources* resources = context ? context->resources : nullptr;
    if (resources && resources->base && resources->base->work) return resources->base->work->width;
    return kWorkImageSide;
}

// The loops of this and the other ink helpers check no bounds: callers clip the range to the image
// first. Both ends are inclusive.
bool rowHasInk(const TMastImage& image, int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
        if (image.rows[y][x] != 0) return true;
    return false;
}

bool columnHasInk(const TMastImage& image, int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
        if (image.rows[y][x] != 0) return true;
    return false;
}

// A rectangle clipped to the image; empty when nothing of it lies inside.
struct Clip {
    int x0, y0, x1, y1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};
// For an image 100 wide, columns -3..120 become 0..99, while 110..120 become 110..99, which
// empty() reports. Callers must ask empty() before they read pixels.
Clip clipTo(const TMastImage& image, int x0, int y0, int x1, int y1) {
    return {std::max(x0, 0), std::max(y0, 0), std::min(x1, image.width - 1), std::min(y1, image.height - 1)};
}

int inkInRow(const TMastImage& image, int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += image.rows[y][x] != 0;
    return n;
}

int inkInColumn(const TMastImage& image, int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += image.rows[y][x] != 0;
    return n;
}

// The reader's "夭" is nearly always a "天" whose top stroke leans.
constexpr char kLeaningHeaven[] = "夭";
constexpr char kHeaven[] = "天";

void preferHeaven(LrcContext* context, char* code) {
    if (!is(code, kLeaningHeaven)) return;
    std::strcpy(code, kHeaven);
    CandidateList* list = lastReading(context);
    if (!list || list->capacity() < 2) return;
    // The first entry's score and class are saved because the rewritten slot 0 keeps them: only
    // the character changes, not its rank or confidence.
    const uint16_t first = list->scores[0];
    const uint8_t firstClass = list->classes[0];
    list->set(0, kHeaven, first, firstClass);
    // The original reading stays available as second choice. It replaces whatever stood in slot 1
    // but takes over that slot's score and class, so the scores keep their order.
    list->set(1, kLeaningHeaven, list->scores[1], list->classes[1]);
    // A list that held one entry must grow to two, or the second choice just written would not be
    // seen.
    if (list->count < 2) list->count = 2;
}

}  // namespace

// ---- Character sets ----

int GBK_IsHanziCode(const char* code) { return twoByte(code) && leadByte(code) >= kHanziLead ? 1 : 0; }

// Returns 1 for a Chinese character that is expected to fill its cell, 0 for the listed narrow or
// flat ones. LSP_CheckPunctBox demands a minimum width only from the former, so "目" may be narrow
// in upright text and "天" may not.
int GBK_IsInShapeSet(const char* code, int axesSwapped) {
    if (leadByte(code) < kHanziLead) return 0;
    const char* flat = axesSwapped ? "一二口白" : "卜日及自月白口目了";
    return inSet(code, flat) ? 0 : 1;
}

int GBK_IsFullwidthLetter(const char* code) {
    if (!twoByte(code) || leadByte(code) != kFullwidthLead) return 0;
    const unsigned trail = static_cast<unsigned char>(code[1]);
    return trail >= kFullwidthFirstLetter && trail <= kFullwidthLastLetter ? 1 : 0;
}

int GBK_IsSmallPunct(const char* code) { return inSet(code, "，’，·。") ? 1 : 0; }

int LSP_IsCjkPunct(const char* code) {
    return inSet(code, "’，。（）〗〖《》？！：“”‘％＃＄＋－—·、「」") ? 1 : 0;
}

int GBK_IsFalseMergeChar(const char* code) {
    return inSet(code, "皿「上量日闭占口血冒肌及～巾叮抓略川呜刊") ? 1 : 0;
}

// With swapped axes the set holds characters with stacked parts, such as "三"; otherwise it holds
// ones such as "川" with parts side by side. Only the exact value 1 selects the first set.
int GBK_IsMultiPartChar(const char* code, int axesSwapped) {
    if (axesSwapped == 1) return inSet(code, "言三警喜些高兰立量亮六曼盲亨慧竟竞亢烹畜宣壹意赢宗亘嵩崽鬲") ? 1 : 0;
    return inSet(code, "川州小到顺洲外副列划利测情性侧制惜懂剖列补仆刺师") ||
                   inSet(code, "门心恨剂临们则创刻一厂假脚街柳驯训抑粥俳圳蚓帐")
               ? 1
               : 0;
}

// A null or empty code also gives 1, since its lead byte counts as 0. The plain strokes "一" and
// "厂" are named one by one because their lead bytes lie in the Chinese range.
int LSP_IsNotHanzi(const char* code) {
    return leadByte(code) < kHanziLead || is(code, "一") || is(code, "厂") ? 1 : 0;
}

int TXT_HasEnoughLetters(const char* text) {
    if (!text || !text[0]) return 0;
    int letters = 0, digits = 0, nonBlank = 0;
    // Counting starts at the second byte, so the first one adds to none of the three sums.
    for (const char* p = text + 1; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (ch != ' ') ++nonBlank;
        if (TXT_IsAsciiLetter(ch)) ++letters;
        if (TXT_IsDigit(ch)) ++digits;
    }
    // A quarter of the non-blank bytes must be letters, and at least two: 12 bytes need 3 letters,
    // 5 bytes need 2.
    if (letters >= std::max(nonBlank / 4, 2)) return 1;
    // A single letter is enough beside at most six digits. "AB123" passes this way: after the
    // skipped 'A' there are one letter and three digits.
    return letters == 1 && digits < 7 ? 1 : 0;
}

// ---- Size tests ----

int LSP_IsDotBox(const CharBoxRecord& box, int H) { return box.w <= H / 4 && box.h <= H / 4 ? 1 : 0; }

// Returns 1 when the box size contradicts the code and 0 when it fits or no test applies. Sizes
// are measured against the character height H; for H = 30, T is 20, so a "。" 21 wide or 20 high
// gives 1.
int LSP_IsPunctBySize(char* code, int w, int h, int H, int axesSwapped) {
    if (!code || !code[0]) return 0;
    if (twoByte(code)) {
        const int T = 2 * H / 3;
        if ((is(code, "。") || is(code, "·")) && (w > T || h >= T)) return 1;
        if (inSet(code, "’，”“、")) {
            const int tall = axesSwapped ? 4 * H / 5 : 3 * H / 4;
            return w > T || h >= tall ? 1 : 0;
        }
        if ((is(code, "！") || is(code, "；")) && w > H / 2) return 1;
        if (is(code, "：") && w > H / 2) {
            // Two wide marks one above the other are taken for the two strokes of this character,
            // and the caller's buffer is changed. The new code has as many bytes as the old, so it
            // fits.
            std::strcpy(code, "二");
            return 1;
        }
        if (is(code, "口") && h < H / 2) return 1;
        // The bracket and block tests below hold for upright text only.
        if (axesSwapped) return 0;
        if ((is(code, "「") || is(code, "」")) && h <= H / 3) return 1;
        if (inSet(code, "／【】（）■") && h < T) return 1;
        return 0;
    }
    return oneByte(code) && TXT_IsAlnum(static_cast<unsigned char>(code[0])) && h <= H / 2 ? 1 : 0;
}

// The code is not const because the size test in the upright branch may rewrite it. With swapped
// axes no size is looked at, and the sentence marks that give 0 in upright text give 1.
int LSP_IsHanziBox(char* code, const CharBoxRecord& box, const BlockObject& block) {
    const bool swapped = block.latinPassSwitch == 1;
    const bool sentenceMark = inSet(code, "？！；：，");
    if (!swapped) {
        if (leadByte(code) < 160 || sentenceMark) return 0;
        return LSP_IsPunctBySize(code, box.w, box.h, block.charHeight, block.latinPassSwitch) == 1 ? 0 : 1;
    }
    if (sentenceMark) return 1;
    if (leadByte(code) < 176) return 0;
    if (is(code, "一") || is(code, "日") || is(code, "且") || is(code, "丫")) return 0;
    return 1;
}

// Returns 1 when the box size is plausible for the code, the opposite sense of LSP_IsPunctBySize.
// The code is never changed.
int LSP_CheckPunctBox(const char* code, int w, int h, int H, int axesSwapped) {
    if (!code) return 0;
    // Turning the box first lets the shared tests below treat w as the width and h as the height
    // of the character in both directions.
    if (axesSwapped) std::swap(w, h);
    const bool dash = is(code, "一") || is(code, "—");
    if (!axesSwapped) {
        if (GBK_IsSmallPunct(code) && (h > 3 * H / 4 || w > H / 2)) return 0;
        if (lone(code) && TXT_IsOneLike(static_cast<unsigned char>(code[0])) && h <= H / 2) return 0;
        if (is(code, "。") && std::max(w, h) >= H / 2) return 0;
    } else if (is(code, "一") && w < 9 * H / 10) {
        return 0;
    }
    // A dash is at most half the character height and at least twice as wide as high: with H = 40,
    // 30 x 12 passes and 30 x 16 fails, as 30 < 32.
    if (dash && (h > H / 2 || w < 2 * h)) return 0;
    // A flat stroke is the one Chinese character that may be low.
    if (GBK_IsHanziCode(code) && !dash && h < H / 2) return 0;
    // With H = 42 a full-shaped character must be wider than 24 pixels.
    if (GBK_IsHanziCode(code) && GBK_IsInShapeSet(code, axesSwapped) && w <= 4 * H / 7) return 0;
    return 1;
}

// ---- Ink and profile tests ----

int BLK_CountInkInRect(const TMastImage* image, int x0, int y0, int x1, int y1, int mode) {
    if (!image || !image->rows) return 0;
    const Clip r = clipTo(*image, x0, y0, x1, y1);
    if (r.empty()) return 0;
    int most = 0;
    // Mode 1 gives the ink of the fullest row, any other value that of the fullest column. Pixels
    // are counted, gaps between them ignored.
    if (mode == 1) {
        for (int y = r.y0; y <= r.y1; ++y) most = std::max(most, inkInRow(*image, y, r.x0, r.x1));
    } else {
        for (int x = r.x0; x <= r.x1; ++x) most = std::max(most, inkInColumn(*image, x, r.y0, r.y1));
    }
    return most;
}

int BLK_MinInkInRows(const TMastImage* image, int x0, int y0, int x1, int y1) {
    // The start value is also the upper limit and the answer for a null image or a rectangle
    // outside it. It is one less than the inclusive width: solid rows over columns 10..19 give 9.
    int fewest = x1 - x0;
    if (!image || !image->rows) return fewest;
    const Clip r = clipTo(*image, x0, y0, x1, y1);
    if (r.empty()) return fewest;
    for (int y = r.y0; y <= r.y1; ++y) fewest = std::min(fewest, inkInRow(*image, y, r.x0, r.x1));
    return fewest;
}

int BLK_HasInkBelow(const BlockObject* block, int x0, int y0, int x1, int y1, int code) {
    if (!block || !block->image || !block->image->rows || !block->colRuns) return 0;
    const TMastImage& image = *block->image;
    x0 = std::max(x0, 0);
    x1 = std::min<int>(x1, std::min<int>(block->width, image.width) - 1);
    if (x0 > x1) return 0;
    const int lastRow = std::min<int>(block->height, image.height) - 1;
    // The search depth is a quarter of the box height. For y0 = 10 and y1 = 30, q is 5: a dot is
    // sought in rows 31..35, or a gap in rows 24..29.
    const int q = (y1 - y0) / 4;
    const int middle = (x0 + x1) / 2;
    // The middle column's run count tells whether the box already includes the dot. Two runs mean
    // it does, so a gap is sought instead of more ink; '9' takes that way whatever its count.
    if (block->colRuns[middle] != 2 && code != '9') {
        // A dot just below the stroke.
        for (int y = std::max(y1 + 1, 0); y <= std::min(y1 + q, lastRow); ++y)
            if (rowHasInk(image, y, x0, x1)) return 1;
        return 0;
    }
    // The dot lies inside the box: an empty row parts it from the stroke.
    for (int y = std::max(y1 - q - 1, 0); y <= std::min(y1 - 1, lastRow); ++y)
        if (!rowHasInk(image, y, x0, x1)) return 1;
    return 0;
}

// Codes other than '7' go to BLK_HasInkBelow; note that the two functions order their coordinates
// differently.
int BLK_CheckSevenBar(const BlockObject* block, int x0, int x1, int y0, int y1, int code) {
    if (code != '7') return BLK_HasInkBelow(block, x0, y0, x1, y1, code);
    if (!block || !block->colRuns) return 0;
    const int w = x1 - x0 + 1;
    int threeStrokes = 0;
    // Only the middle half of the columns counts. A box over columns 0..23 is tested in 6..17 and
    // needs max(24 / 6, 2) = 4 columns with three runs.
    for (int x = std::max(x0 + w / 4, 0); x <= std::min(x1 - w / 4, block->width - 1); ++x)
        threeStrokes += block->colRuns[x] == 3;
    return threeStrokes >= std::max(w / 6, 2) ? 1 : 0;
}

// Compares the lowest profile value of the left third with that of the right half. The profile is
// indexed by image column, not from the box edge, so it must cover x0..x1.
int BLK_IsFlatRun(const CharBoxRecord& box, const int32_t* profile) {
    if (!profile || box.w < 2) return 0;
    const int w = box.x1 - box.x0 + 1;
    const int h = box.y1 - box.y0 + 1;
    int leftMin = profile[box.x0];
    for (int x = box.x0; x < box.x0 + std::max(w / 3, 1); ++x) leftMin = std::min<int>(leftMin, profile[x]);
    int rightMin = profile[box.x1];
    for (int x = box.x1 - w / 2 + 1; x <= box.x1; ++x) rightMin = std::min<int>(rightMin, profile[x]);
    const int difference = std::abs(leftMin - rightMin);
    // A difference of up to 2 always passes. Height widens that limit only from 24 rows on: minima
    // 4 and 9 pass for h = 40, where 5 is allowed, but not for h = 20.
    return (h >= 16 && difference <= h / 8) || difference < 3 ? 1 : 0;
}

void LSP_FindInkSpan(const LrcContext* context, int x0, int* x1, int y0, int* y1, bool rightToo) {
    if (!context || !context->block || !x1 || !y1) return;
    const BlockObject& block = *context->block;
    const TMastImage* image = block.image;
    if (!image || !image->rows) return;
    const int N = normalisedSize(context);
    const int lastColumn = std::min<int>(block.width, image->width) - 1;
    const int lastRow = std::min<int>(block.height, image->height) - 1;
    // The normaliser leaves a short window's last row or column out; one more pixel of
    // window keeps the ink there.
    const auto longEnough = [N](int start, int end) {
        const int length = end - start + 1;
        return length + 1 >= N || start + (length + 2) * (N - 2) / N <= end;
    };
    const int left = std::max(x0, 0);
    const int top = std::max(y0, 0);
    // y1 moves by one row at most, and only when the present last row has ink and another row
    // exists in both block and image. The left column is clamped first because rowHasInk checks no
    // bounds.
    if (*y1 >= top && *y1 < lastRow && left <= std::min(*x1, lastColumn) &&
        rowHasInk(*image, *y1, left, std::min(*x1, lastColumn)) && longEnough(y0, *y1))
        ++*y1;
    // This runs after the row step, so the column probe already covers a row just added.
    if (rightToo && *x1 >= left && *x1 < lastColumn && top <= std::min(*y1, lastRow) &&
        columnHasInk(*image, *x1, top, std::min(*y1, lastRow)) && longEnough(x0, *x1))
        ++*x1;
}

// ---- Re-reading and box-array edits ----

int BLK_RecognizeBoxEx(LrcContext* context, char* code, uint16_t* score, TMastImage* image, int x0, int y0,
                       int x1, int y1, int label, int secondLabel, int mode, const char* /*tag*/) {
    // The outputs are cleared before the arguments are checked. As the result is 1 on every path,
    // an empty code is how a caller sees that nothing was read.
    if (code) code[0] = 0;
    if (score) *score = 0;
    if (!context || !image || !context->resources) return 1;
    image->tag = context->engine;
    CharBox box;
    box.image = image;
    box.x0 = int16_t(x0), box.y0 = int16_t(y0), box.x1 = int16_t(x1), box.y1 = int16_t(y1);
    box.label = int16_t(label);
    box.secondLabel = int16_t(secondLabel);
    box.mode = uint16_t(mode);
    OCR_RecognizeLineRetry(*context->resources, box);
    if (code) {
        std::memcpy(code, box.code, sizeof box.code);
        code[kCandCodeBytes - 1] = 0;
        // The correction also edits the reader's list, so it must come before LSP_ScanBoxRow
        // copies that list into a box. A call without a code buffer leaves the list as read.
        preferHeaven(context, code);
    }
    if (score) *score = box.score;
    context->readMode = box.readMode;
    OCR_FreeWorkImages(box);
    return 1;
}

// Copies the candidates of the last reading into the box's long list without repeats. Call it
// before another reading replaces them; without a reader the list is left empty.
void LSP_ScanBoxRow(const LrcContext* context, CharBoxRecord* box) {
    if (!box) return;
    LongCandidates& list = box->candsLong;
    std::memset(&list, 0, sizeof list);
    const CandidateList* source = lastReading(context);
    if (!source) return;
    int taken = 0;
    const int count = std::min<int>(source->count, source->capacity());
    for (int i = 0; i < count && taken < kLongCands; ++i) {
        // Codes are shortened before the comparison, so two that agree in the stored bytes count
        // as one and the better-ranked score stays. The byte left over keeps the zero from the
        // memset as terminator.
        const std::string_view code = source->codeView(i).substr(0, kCandCodeBytes - 1);
        if (code.empty()) break;
        bool repeat = false;
        for (int k = 0; k < taken && !repeat; ++k) repeat = code == list.codes[k];
        if (repeat) continue;
        std::memcpy(list.codes[taken], code.data(), code.size());
        list.scores[taken] = source->scores[i];
        list.classes[taken] = source->classes[i];
        ++taken;
    }
    list.count = taken;
}

// Only the first box's y range and x1 change; its w, h, code and candidates stay as they were, so
// a caller that uses them must renew them.
int LSP_MergeBoxRun(BlockObject* block, int i, int n) {
    if (!block) return 0;
    const int count = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    if (i < 0 || n < 1 || i + n > count) return block->boxCount;
    CharBoxRecord& first = block->boxes[i];
    for (int k = i + 1; k < i + n; ++k) {
        first.y0 = std::min(first.y0, block->boxes[k].y0);
        first.y1 = std::max(first.y1, block->boxes[k].y1);
    }
    first.x1 = block->boxes[i + n - 1].x1;
    // With count 10, i = 2 and n = 3, box 2 absorbs 3 and 4, boxes 5..9 move to 3..7 and the count
    // becomes 8.
    std::memmove(&block->boxes[i + 1], &block->boxes[i + n], sizeof(CharBoxRecord) * (count - i - n));
    block->boxCount = int16_t(count - (n - 1));
    return block->boxCount;
}

// Replaces box i by n prepared records that the caller has placed offset records behind the last
// box. A request that does not fit changes nothing and returns the old count.
int LSP_InsertBoxes(BlockObject* block, int i, int n, int offset) {
    if (!block) return 0;
    const int count = block->boxCount;
    const int scratch = count + offset;
    const bool fits = count >= 1 && count <= kBoxCapacity && i >= 0 && i < count && n >= 1 &&
                      count + n - 1 <= kBoxCapacity && scratch >= count && scratch + n <= kBoxCapacity;
    if (!fits) return count;
    // The pieces first: the boxes moving up may run over the scratch records.
    const std::vector<CharBoxRecord> pieces(&block->boxes[scratch], &block->boxes[scratch] + n);
    // With count 10, i = 3, n = 2 and offset 0, the pieces come from 10 and 11. Boxes 4..9 move to
    // 5..10, overwriting record 10, then the pieces fill 3 and 4 and the count is 11.
    std::memmove(&block->boxes[i + n], &block->boxes[i + 1], sizeof(CharBoxRecord) * (count - i - 1));
    std::memcpy(&block->boxes[i], pieces.data(), sizeof(CharBoxRecord) * n);
    block->boxCount = int16_t(count + n - 1);
    return block->boxCount;
}

int LSP_AlwaysTrue() { return 1; }

int chineseCodeType(const LrcContext* context) {
    const OcrResources* resources = context ? context->resources : nullptr;
    if (!resources) return 0;
    // The preferred item goes before the current one. The chain is searched only when the chosen
    // item is missing or has no recogniser; a recogniser without a pattern gives 0 with no further
    // search.
    const RecognizerChainItem* item = resources->preferred ? resources->preferred : resources->current;
    if (!item || !item->recognizer)
        for (item = resources->chain; item && !item->recognizer; item = item->next) {
        }
    if (!item || !item->recognizer || !item->recognizer->pattern) return 0;
    return item->recognizer->pattern->kind;
}

}  // namespace qx
