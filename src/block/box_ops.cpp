// The box operations shared by the block passes and the correction passes: one box
// reading, candidate transfer, code assignment with neighbour take-over, tightening,
// the bar-position probe and the dictionary look-up.
#include "block/box_ops.h"

#include <algorithm>
#include <cstring>

#include "base/strings.h"
#include "base/text_string.h"
#include "block/line_context.h"
#include "g2b/preprocess_ink_band.h"
#include "image/projections.h"
#include "ocr/candidate_list.h"
#include "ocr/dictionary.h"
#include "ocr/features/timed_step.h"
#include "ocr/normalise.h"
#include "ocr/ocr_resources.h"
#include "ocr/readers.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

// ---- Reading and candidates ----------------------------------------------------------

const CandidateList* mainList(const LrcContext& context) {
    const OcrResources* resources = context.resources;
    if (resources && resources->main && resources->main->work) return &resources->main->work->copy;
    return context.mainWork ? &context.mainWork->copy : nullptr;
}

void putCandidate(ShortCandidates& list, int slot, std::string_view code, uint16_t score) {
    std::memset(list.codes[slot], 0, kCandCodeBytes);
    std::memcpy(list.codes[slot], code.data(), std::min<size_t>(code.size(), kCandCodeBytes - 1));
    list.scores[slot] = score;
}

bool takenAlready(const ShortCandidates& list, int taken, std::string_view code) {
    for (int k = 0; k < taken; ++k)
        if (std::string_view(list.codes[k]) == code.substr(0, kCandCodeBytes - 1)) return true;
    return false;
}

// The reader's best distinct codes, in rank order; class bytes stay 0.
void rebuildShortList(LrcContext& context) {
    ShortCandidates& list = context.readerCands;
    std::memset(&list, 0, sizeof list);
    const CandidateList* source = mainList(context);
    if (!source) return;
    int taken = 0;
    const int count = std::min<int>(source->count, source->capacity());
    for (int i = 0; i < count && taken < kShortCands; ++i) {
        const std::string_view code = source->codeView(i);
        if (takenAlready(list, taken, code)) continue;
        putCandidate(list, taken++, code, source->scores[i]);
    }
    list.count = taken;
}

// Read modes a reading leaves in the context: all ink of the rectangle, or the label's.
constexpr int16_t kReadAllInk = 1;
constexpr int16_t kReadLabel = 2;

// ---- Code assignment -------------------------------------------------------------

bool hasSecondByte(const CharBoxRecord& box) { return box.code[0] != 0 && box.code[1] != 0; }

void recomputeSize(CharBoxRecord& box) {
    box.w = int16_t(box.x1 - box.x0 + 1);
    box.h = int16_t(box.y1 - box.y0 + 1);
}

void widenRows(CharBoxRecord& box, const CharBoxRecord& other) {
    box.y0 = std::min(box.y0, other.y0);
    box.y1 = std::max(box.y1, other.y1);
}

void dropFirstByte(char* code) {
    std::memmove(code, code + 1, kBoxCodeBytes - 1);
    code[kBoxCodeBytes - 1] = 0;
}

void dropLastByte(char* code) {
    const size_t length = strnlen(code, kBoxCodeBytes);
    if (length > 0) code[length - 1] = 0;
}

// The box takes over the start of the next box: the next box's first letter when it
// holds several, else the whole box.
void takeFromNext(CharBoxRecord& box, CharBoxRecord& next) {
    widenRows(box, next);
    if (hasSecondByte(next)) {
        dropFirstByte(next.code);
        box.x1 = int16_t((box.x1 + next.x0) / 2);
        next.x0 = int16_t(box.x1 + 1);
    } else {
        box.x1 = next.x1;
        next.deleted = 1;
    }
    recomputeSize(box);
}

void takeFromPrevious(CharBoxRecord& box, CharBoxRecord& previous) {
    widenRows(box, previous);
    if (hasSecondByte(previous)) {
        dropLastByte(previous.code);
        box.x0 = int16_t((previous.x1 + box.x0) / 2);
        previous.x1 = int16_t(box.x0 - 1);
    } else {
        box.x0 = previous.x0;
        previous.deleted = 1;
    }
    recomputeSize(box);
}

// After a take-over the box's candidates are its new code alone.
void reduceCandidates(CharBoxRecord& box) {
    ShortCandidates& list = box.cands;
    const int count = std::clamp<int>(list.count, 0, kShortCands);
    for (int k = 0; k < count; ++k) list.codes[k][0] = 0;
    std::memset(list.codes[0], 0, kCandCodeBytes);
    std::memcpy(list.codes[0], box.code, strnlen(box.code, kCandCodeBytes - 1));
    list.count = 1;
}

// ---- Tightening ----------------------------------------------------------------------

// Pixels of labels a and b, or any ink when a is -1, in the columns x0..x1 - 1.
struct LabelRows {
    const TMastImage& image;
    int a, b;
    int x0, x1;  // x1 exclusive, both inside the image

    bool matches(uint8_t pixel) const { return (a == -1 && pixel != 0) || pixel == a || pixel == b; }
    int count(int y) const {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += matches(image.rows[y][x]);
        return n;
    }
    bool any(int y) const { return count(y) > 0; }
};

struct InkBox {
    int x0 = 0x7fff, y0 = 0x7fff, x1 = -1, y1 = -1;
    void add(const LabelRows& rows, int y) {
        for (int x = rows.x0; x < rows.x1; ++x) {
            if (!rows.matches(rows.image.rows[y][x])) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
};

// Rows of the top that a speck may occupy before the character starts.
constexpr int kTopSpeckRows = 5;
// A speck above the character holds at most this many pixels.
constexpr int kTopSpeckPixels = 9;
// Rows and pixels of a speck below the character.
constexpr int kBottomSpeckRows = 5;
constexpr int kBottomSpeckPixels = 7;
// Boxes of at most this many rows (beyond y0) are left as their ink gives them.
constexpr int kShortBoxRows = 8;

struct Span {
    int y0, y1;
};

// One top step: y0 moves to the first ink row; a small speck that an empty row parts
// from the character is dropped unless the ink band test confirms it. True when the
// step should be made again from the new y0.
bool tightenTopOnce(const LabelRows& rows, const BlockObject& block, Span& span, int x0, int x1) {
    int r = span.y0;
    while (r < span.y1 && !rows.any(r)) ++r;
    if (r >= span.y1) return false;
    span.y0 = r;
    if (span.y1 <= span.y0 + kShortBoxRows || x1 <= x0 + 6) return false;
    InkBox ink;
    int counted = 0;
    const int last = std::min(span.y0 + kTopSpeckRows - 1, span.y1);
    for (int y = span.y0; y <= last; ++y) {
        const int n = rows.count(y);
        if (n == 0 && counted <= kTopSpeckPixels) {
            const bool confirmed = LYT_TestInkBandBelow(ink.x0, ink.y0, ink.x1 - ink.x0 + 1, ink.y1 - ink.y0 + 1,
                                                        block.image->rows, block.width, block.height,
                                                        kInkBandBeside) != 0;
            if (!confirmed) {
                span.y0 = y;
                return span.y1 >= span.y0 + kShortBoxRows;
            }
        }
        counted += n;
        ink.add(rows, y);
    }
    return false;
}

// One bottom step; false when no ink was found at all (the operation ends), with
// again set when the step should be made once more.
bool tightenBottomOnce(const LabelRows& rows, Span& span, int x0, int x1, bool& again) {
    again = false;
    int r = span.y1;
    while (r >= span.y0 + 1 && !rows.any(r)) --r;
    if (r < span.y0 + 1) return false;
    span.y1 = r;
    if (span.y1 <= span.y0 + kShortBoxRows || x1 <= x0 + 4) return true;
    int counted = 0;
    const int last = std::max(span.y1 - kBottomSpeckRows, span.y0 + 3);
    for (int y = span.y1; y >= last; --y) {
        const int n = rows.count(y);
        if (n == 0) {
            if (counted < kBottomSpeckPixels) {
                span.y1 = y;
                again = span.y1 >= span.y0 + kShortBoxRows;
            }
            return true;
        }
        counted += n;
    }
    return true;
}

// ---- Dictionary ----------------------------------------------------------------------

constexpr char kMatchTag[] = "MatchDIC";

struct EntryRange {
    int lo, hi;
};

// The entries that share the word's first byte, from the first-byte index.
EntryRange bucketOf(const DictionaryRecord& dictionary, uint8_t first, int entries) {
    const uint8_t b = uint8_t(first - 1);
    int lo = int(dictionary.index[b]);
    if (lo >= entries) lo = 0;
    int hi = std::min<int>(int(dictionary.index[b + 1]), entries - 1);
    // The next byte's first slot ends the range, except behind the last bucket, where
    // the index holds the last slot itself and that slot still belongs to the range.
    const bool lastSlotInRange = hi == entries - 1 && uint8_t(dictionary.entry(uint32_t(hi))[0]) == first;
    if (hi > lo && !lastSlotInRange) --hi;
    return {lo, hi};
}

int searchEntries(const DictionaryRecord& dictionary, const char* word, EntryRange range) {
    int lo = range.lo, hi = range.hi;
    while (lo <= hi) {
        const int middle = (lo + hi) / 2;
        const int order = STR_Cmp(word, dictionary.entry(uint32_t(middle)));
        if (order == 0) return middle;
        if (order < 0)
            hi = middle - 1;
        else
            lo = middle + 1;
    }
    return 0;
}

}  // namespace

int BLK_RecognizeBox(LrcContext* context, char* code, uint16_t* score, TMastImage* image, int16_t x0, int16_t y0,
                     int16_t x1, int16_t y1, int16_t label, int16_t unusedHeight, int16_t secondLabel,
                     const char* tag) {
    if (!context || !image) {
        if (code) code[0] = 0;
        if (score) *score = 0;
        return 1;
    }
    image->tag = context->engine;
    CharBox box;
    box.image = image;
    box.x0 = x0, box.y0 = y0, box.x1 = x1, box.y1 = y1;
    box.label = label;
    box.secondLabel = secondLabel;
    // One reading is enough here: the passes that call this make their own retries.
    box.singleReading = 1;
    if (context->resources) RegEnglishChar(*context->resources, box);
    if (score) *score = box.score;
    if (code) STR_CopyChar(code, box.code);
    rebuildShortList(*context);
    context->readMode = label < 1 ? kReadAllInk : kReadLabel;
    OCR_FreeWorkImages(box);
    return 1;
}

void BLK_CopyCandidates(const LrcContext* context, ShortCandidates* destination) {
    if (!context || !destination) return;
    std::memcpy(destination, &context->readerCands, sizeof *destination);
}

void BLK_CopyFullCandidates(const LrcContext* context, ShortCandidates* destination) {
    if (!context || !destination) return;
    std::memset(destination, 0, sizeof *destination);
    const CandidateList* source = mainList(*context);
    if (!source) return;
    const int count = std::clamp<int>(source->count, 0, std::min(kShortCands, source->capacity()));
    for (int i = 0; i < count; ++i) putCandidate(*destination, i, source->codeView(i), source->scores[i]);
    destination->count = count;
}

int BLK_AssignBoxCode(CharBoxRecord* boxes, int index, int textPosition, const char* text, int mode) {
    if (!boxes || !text || index < 0 || index >= kAssignableBoxes) return 0;
    CharBoxRecord& box = boxes[index];
    if (hasSecondByte(box)) return 0;
    box.code[0] = text[0];

    switch (mode) {
    case 1:
    case 2:
        for (int k = 1; k <= mode && index + k < kBoxCapacity; ++k) takeFromNext(box, boxes[index + k]);
        reduceCandidates(box);
        break;
    case -1:
    case -2:
        for (int k = -mode; k >= 1; --k)
            if (index - k >= 0) takeFromPrevious(box, boxes[index - k]);
        reduceCandidates(box);
        break;
    case 4:
        boxes[index + 1].code[0] = text[1];
        break;
    case -4:
        // The text pointer stands inside a text, so the byte before it is the previous
        // box's letter.
        if (index >= 1) boxes[index - 1].code[0] = text[-1];
        break;
    default:
        break;
    }
    return 1;
}

int BLK_TightenBox(BlockObject* block, int a, int b, int* x0, int* y0, int* x1, int* y1) {
    if (!block || !block->image || !x0 || !y0 || !x1 || !y1) return 0;
    if (*y1 <= *y0 + 2 || *x1 <= *x0 + 1) return 0;
    const TMastImage& image = *block->image;
    *y1 = std::min(*y1, block->height - 1);
    Span span{std::max(*y0, 0), *y1};
    if (span.y1 < span.y0) return 0;
    const LabelRows rows{image, a, b, std::max(*x0, 0), std::min(*x1, int(block->width))};

    while (tightenTopOnce(rows, *block, span, *x0, *x1)) {
    }
    bool again = true;
    while (again && tightenBottomOnce(rows, span, *x0, *x1, again)) {
    }
    *y0 = span.y0;
    *y1 = span.y1;
    return 1;
}

void BLK_TightenRowRange(const TMastImage* image, int x0, int x1, int* top, int* bottom) {
    if (!image || !image->rows || !top || !bottom) return;
    if (*top > *bottom) {
        *bottom = *top - 1;
        return;
    }
    const int from = std::max(*top, 0), to = std::min(*bottom, image->height - 1);
    const int left = std::max(x0, 0), right = std::min(x1, image->width - 1);
    auto inked = [&](int y) { return IMG_CountRowInk(image->rows, y, left, right) > 0; };
    int first = from;
    while (first <= to && !inked(first)) ++first;
    if (first > to) {
        *bottom = *top - 1;
        return;
    }
    int last = to;
    while (!inked(last)) --last;
    *top = first;
    *bottom = last;
}

int BLK_HasInkInRange(const TMastImage* image, int x, int y, int w, int h) {
    if (!image || !image->rows || h < 4) return 0;
    const int left = std::max(x + w / 5, 0);
    const int right = std::min(x + w - w / 5 - 1, image->width - 1);
    auto widestRow = [&](int from, int to) {
        int best = 0;
        for (int r = std::max(from, 0); r <= std::min(to, image->height - 1); ++r)
            best = std::max(best, IMG_CountRowInk(image->rows, r, left, right));
        return best;
    };
    const int top = widestRow(y + 1, y + 3);
    const int middle = widestRow(y + h / 2 - 2, y + h / 2);
    const int bottom = widestRow(y + h - 4, y + h - 2);
    if (top > middle && top > bottom) return -1;
    if (bottom > middle && bottom > top) return 1;
    return 0;
}

int MatchDIC(const char* word, const DictionaryRecord* dictionary) {
    static Clock* clock = nullptr;
    const TimedStep timed(kMatchTag, clock);
    if (!word || !word[0] || !dictionary) return 0;
    if (dictionary->sourceKind == kSourceExternal) return dictionary->lookup ? dictionary->lookup(word) : 0;

    char buffer[kMatchWordBytes + 1] = {};
    std::memcpy(buffer, word, strnlen(word, kMatchWordBytes));
    TextString upper{uint16_t(sizeof buffer), uint16_t(std::strlen(buffer)), dictionary->language, buffer, nullptr};
    TSTR_ToUpper(&upper);

    const int entries = int(std::min<size_t>(dictionary->entryCount, dictionary->entryTable.size()));
    if (entries < 1 || !dictionary->data || !buffer[0]) return 0;
    return searchEntries(*dictionary, buffer, bucketOf(*dictionary, uint8_t(buffer[0]), entries));
}

int DIC_MatchDefault(const char* word, const LrcContext* context) {
    if (!context || !context->resources) return 0;
    return MatchDIC(word, context->resources->defaultDictionary);
}

}  // namespace qx
