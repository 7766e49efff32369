// The seam between layout nodes and the block recogniser: a node's block rectangles and
// line table before recognition, the line each recognised block leaves in the table,
// the node's own line image and the upside-down probe of a page.
#include "block/node_recognition.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "base/char_classes.h"
#include "base/clocks.h"
#include "base/memory.h"
#include "base/strings.h"
#include "block/block_driver.h"
#include "block/block_object.h"
#include "block/italic.h"
#include "block/line_bands.h"
#include "block/line_context.h"
#include "image/line_table.h"
#include "block/node_hook.h"
#include "block/node_side.h"
#include "engine/options.h"
#include "g2b/components.h"
#include "image/image_record.h"
#include "image/image_rotate.h"
#include "image/block_tree.h"
#include "ocr/ocr_resources.h"
#include "ocr/recognizer.h"
#include "engine/progress.h"
#include "block/script_languages.h"

namespace qx {
namespace {

// Cuts a node's pixels out of the page into a line image, has that image read, and turns each
// recognised block into an entry of the node's line table. ExtractLine moves the node's rectangle
// into the coordinates of the copy and keeps the page position in the node; BLK_RestoreBox undoes
// this, so code that needs page coordinates has to run after it. NODE_PrepareLines sets up the
// line table and the context's rectangles before BLK_StoreLineResult can append to the table, and
// BLK_ResetRecogState releases them. NODE_Recognize takes one node through the cycle, while
// NODE_RecognizeTree reads a fresh copy of one wide node upright and, if that is not accepted,
// turned by 180 degrees.
constexpr char kVersionTag[] = "R00";

// In a double-byte language, a byte from here up starts a two-byte character, provided another
// byte follows it.
constexpr unsigned char kLeadByteFrom = 0x80;

int languageOf(const OcrOptions* options) { return options ? options->language : kLatinLanguage; }

// ---- line extraction -----------------------------------------------------------------

// Where the node is copied from and how wide the copy is.
struct CopyWindow {
    int originX, originY;
    int margin;          // empty columns left of the copied pixels
    int outWidth;
    int copiedWidth;
};

CopyWindow copyWindowOf(const LytBlock& node, int pad) {
    // An extracted node stands at 0, 0 and its width already includes both margins, so the page
    // position comes from the saved fields and pad is ignored. A 100 by 20 node cut with pad 1
    // gets margin 20 and width 140; cut again, it yields 140 - 40 = 100 copied columns and the
    // same output width.
    if (node.extracted)
        return {node.savedX, node.savedY, node.margin, node.w, node.w - 2 * node.margin};
    // A column of vertical text gets margins of its width, a line margins of its height.
    const int margin = pad == 1 ? (node.h > 2 * node.w ? node.w : node.h) : 0;
    // With pad 1, a 10 by 30 node counts as a column (30 > 20) and gets margin 10, while a 100 by
    // 20 node gets margin 20.
    return {node.x, node.y, margin, node.w + 2 * margin, node.w};
}

// Ink of the page at (x, y) for the page forms a node can come from.
class PageInk {
public:
    PageInk(const TMastImage& page, const LytBlock& node, int originX)
        : page_(page), node_(node), originX_(originX), packed_(IMG_IsPacked(&page) != 0) {}

    // The coordinates must lie on the page, which copyInk ensures by clipping. Column bands are
    // applied to packed pages only; on an unpacked page a nonzero byte is enough.
    bool at(int x, int y) const {
        if (!packed_) return page_.rows[y][x] != 0;
        if (!IMG_PackedPixel(page_, x, y)) return false;
        return withinColumnBand(x, y);
    }

private:
    // With column bands, only ink within its byte column's band belongs to the node.
    bool withinColumnBand(int x, int y) const {
        if (!node_.colBands || node_.colBandCount == 0) return true;
        // Bands are eight pixels wide, counted from the left edge of the copy window, and the last
        // one also covers the columns beyond it. With originX 100, x 117 falls into band 17 >> 3 =
        // 2.
        const int column = std::min((x - originX_) >> 3, node_.colBandCount - 1);
        const ColumnBand& band = node_.colBands[column];
        return y >= band.top && y <= band.bottom;
    }

    const TMastImage& page_;
    const LytBlock& node_;
    int originX_;
    bool packed_;
};

long copyInk(const TMastImage& page, const LytBlock& node, const CopyWindow& window, TMastImage& out) {
    const PageInk ink(page, node, window.originX);
    // The window is clipped to the page, but target positions are still counted from the unclipped
    // origin, so the ink keeps its place. With originX -3 and no margin, page column 0 lands in
    // column 3 of the copy.
    const int rowEnd = std::min(window.originY + node.h, static_cast<int>(page.height));
    const int columnEnd = std::min(window.originX + window.copiedWidth, static_cast<int>(page.width));
    long count = 0;
    for (int y = std::max(window.originY, 0); y < rowEnd; ++y) {
        unsigned char* row = out.rows[y - window.originY];
        for (int x = std::max(window.originX, 0); x < columnEnd; ++x) {
            if (!ink.at(x, y)) continue;
            row[x - window.originX + window.margin] = 1;
            ++count;
        }
    }
    // Zero tells ExtractLine that the node is blank and the copy can be dropped.
    return count;
}

Clock* extractClock = nullptr;

// ---- line storing --------------------------------------------------------------------

// Bins of the style histogram that can make a line's dominant style.
constexpr int kStyleBins = 10;
// Keeps the low six bits of a style byte, so the result always fits the 64-entry histogram in
// ChangedResult.
constexpr int kStyleMask = 63;
constexpr int kDominantStyleMinChars = 3;
constexpr int kRecordSlots = kCharRecordSlots;

// This count sizes the record array, so its stepping has to match StoreSource::isDoubleByteAt. The
// bytes B0 A1 41 are two characters in a double-byte language and three otherwise; a high byte at
// the very end of the text counts as one character.
int characterCount(std::string_view text, int language) {
    int count = 0;
    for (size_t p = 0; p < text.size(); ++count)
        p += isDoubleByteKind(language) && static_cast<unsigned char>(text[p]) >= kLeadByteFrom && p + 1 < text.size() ? 2 : 1;
    return count;
}

// What the storing walk needs of the block: the text, the boxes its map names, and
// the shift from block to node coordinates.
struct StoreSource {
    const BlockObject& block;
    std::string_view text;
    // Added to block coordinates to give node coordinates; BLK_StoreLineResult takes the left
    // margin of the copy off dx.
    int dx, dy;

    // The box the map names at text position p, or null when it names none. The map is
    // written against the working boxes, which the correction passes rebuild, so it is
    // read against them even when the compacted first-reading boxes exist.
    const CharBoxRecord* boxAt(size_t p) const {
        const int index = block.textMap[p];
        // The box count is clamped to the array's capacity, so a map entry beyond the standing
        // boxes gives null instead of an outside read.
        const int count = std::clamp<int>(block.boxCount, 0, kBoxCapacity);
        return index < kMapFirstNonBox && index < count ? &block.boxes[index] : nullptr;
    }
    // The position must be the start of a character: a trail byte can also be 0x80 or more and
    // would be taken for a lead byte.
    bool isDoubleByteAt(size_t p) const {
        return isDoubleByteKind(block.language) && static_cast<unsigned char>(text[p]) >= kLeadByteFrom &&
               p + 1 < text.size();
    }
};

void setCode(QX_CharRecord& record, int slot, std::string_view code) {
    // Clearing the slot first and copying at most its size less one keeps the code terminated; a
    // longer code is cut.
    std::memset(record.codes[slot], 0, sizeof record.codes[slot]);
    std::memcpy(record.codes[slot], code.data(), std::min(code.size(), sizeof record.codes[slot] - 1));
}

void setBox(QX_CharRecord& record, const CharBoxRecord& box, const StoreSource& source) {
    record.x0 = static_cast<int16_t>(box.x0 + source.dx);
    record.y0 = static_cast<int16_t>(box.y0 + source.dy);
    record.x1 = static_cast<int16_t>(box.x1 + source.dx);
    record.y1 = static_cast<int16_t>(box.y1 + source.dy);
}

std::string_view codeOf(const char* code, size_t capacity) {
    // The length is bounded by the array, so a code that fills it without a terminator is still
    // read correctly.
    return std::string_view(code, strnlen(code, capacity));
}

template <int N>
void copyCandidates(QX_CharRecord& record, const BoxCandidates<N>& list) {
    // The count is held to both the list's and the record's slots, and a negative count becomes
    // zero. The record's count is set even then, and callers test for zero to fall back to the
    // box's own reading.
    const int n = std::clamp(list.count, 0, std::min(N, kRecordSlots));
    for (int i = 0; i < n; ++i) {
        setCode(record, i, codeOf(list.codes[i], kCandCodeBytes));
        record.scores[i] = list.scores[i];
    }
    record.count = static_cast<int16_t>(n);
}

void setSingleCandidate(QX_CharRecord& record, std::string_view code, uint16_t score) {
    // Only slot 0 is written; the count of 1 is what keeps readers off the other slots.
    setCode(record, 0, code);
    record.scores[0] = score;
    record.count = 1;
}

void setSpace(QX_CharRecord& record) { setSingleCandidate(record, " ", 0); }

// A character whose map entry names no box keeps its code and stays without a box.
void setUnboxed(QX_CharRecord& record, std::string_view character) { setSingleCandidate(record, character, 0); }

// The box's candidates with its final code in the first slot.
void fillFromBox(QX_CharRecord& record, const CharBoxRecord& box, bool doubleByte, const StoreSource& source) {
    setBox(record, box, source);
    if (doubleByte && box.candsLong.count > 0) copyCandidates(record, box.candsLong);
    else copyCandidates(record, box.cands);
    // Only the code of the first slot is replaced; its score stays that of the first listed
    // candidate.
    setCode(record, 0, codeOf(box.code, kBoxCodeBytes));
    // An empty list leaves a record whose code was just written from the box, so only the score
    // and the count have to be added.
    if (record.count == 0) {
        record.scores[0] = box.score;
        record.count = 1;
    }
}

// The text came through correction unchanged: every character gets the box the map names.
int storeUnchanged(QX_CharRecord* records, int capacity, const StoreSource& source) {
    int used = 0;
    // Starts at -1, which is no box index. Spaces and unboxed characters do not reset it, so a box
    // met again after a space still counts as already stored.
    int previous = -1;
    for (size_t p = 0; p < source.text.size() && used < capacity;) {
        const bool doubleByte = source.isDoubleByteAt(p);
        const size_t length = doubleByte ? 2 : 1;
        const std::string_view character = source.text.substr(p, length);
        const int index = source.block.textMap[p];
        p += length;
        // A skipped byte takes no record, so the returned number can be smaller than the allocated
        // count. A space is kept even when it maps to no box.
        if (index == kMapNoBox && character != " ") continue;  // an inserted byte: no record
        QX_CharRecord& record = records[used++];
        if (character == " ") {
            setSpace(record);
            continue;
        }
        // The position has already moved on, so the character's start is p - length.
        const CharBoxRecord* box = source.boxAt(p - length);
        if (!box) {
            setUnboxed(record, character);
            continue;
        }
        // The record was claimed above, so it stays in the line as CHR_AllocRecords left it. Text
        // "ab c" with boxes 0, 0, none, 1 gives four records: box 0, a blank, a space and box 1.
        if (index == previous) continue;  // a further character of the same box stays blank
        previous = index;
        fillFromBox(record, *box, doubleByte, source);
    }
    return used;
}

// The single-byte reading of a box: its list when the list agrees with one of its codes,
// else the second reading or the first.
void fillSingleByte(QX_CharRecord& record, const CharBoxRecord& box, const StoreSource& source) {
    setBox(record, box, source);
    const std::string_view first = box.cands.count > 0 ? codeOf(box.cands.codes[0], kCandCodeBytes) : std::string_view();
    const std::string_view code = codeOf(box.code, kBoxCodeBytes);
    const std::string_view second = codeOf(box.code2, kCandCodeBytes);
    // The test for an empty first candidate matters because an empty second reading would
    // otherwise equal an empty list head and count as agreement.
    if (!first.empty() && (code == first || second == first)) copyCandidates(record, box.cands);
    else if (!second.empty()) setSingleCandidate(record, second, box.score2);
    else setSingleCandidate(record, code, box.score);
}

// What storeChanged hands back: the records used, and the style counts of the boxed double-byte
// characters from which dominantStyle chooses.
struct ChangedResult {
    int used = 0;
    std::array<int, kStyleMask + 1> styles{};
    int doubleByteChars = 0;
};

// The text was rewritten by correction: the records follow the text bytes, and every
// box leaves its style byte in the line's style buffer.
ChangedResult storeChanged(QX_CharRecord* records, int capacity, uint8_t* styleBuffer, const StoreSource& source) {
    ChangedResult result;
    int previous = -1;
    for (size_t p = 0; p < source.text.size() && result.used < capacity;) {
        const bool doubleByte = source.isDoubleByteAt(p);
        const size_t length = doubleByte ? 2 : 1;
        const std::string_view character = source.text.substr(p, length);
        const int index = source.block.textMap[p];
        const CharBoxRecord* box = source.boxAt(p);
        // The style buffer is indexed by text byte, not by record, so the start of the character
        // is kept before p moves on. A double-byte character marks only its first byte.
        const size_t at = p;
        p += length;
        if (doubleByte) {
            QX_CharRecord& record = records[result.used++];
            if (!box) {
                setUnboxed(record, character);
                continue;
            }
            const uint8_t style = box->readMode;
            if (at < kLineStyleBytes) styleBuffer[at] = style;
            // Styles are counted even for characters beyond the end of the style buffer, so a long
            // line is judged by all its stored boxed double-byte characters. There is no check for
            // a repeated box here: each double-byte character gets its own record.
            ++result.styles[style & kStyleMask];
            ++result.doubleByteChars;
            setBox(record, *box, source);
            copyCandidates(record, box->candsLong);
            if (record.count == 0) setSingleCandidate(record, codeOf(box->code, kBoxCodeBytes), box->score);
            // The first candidate is the character the line says, also when a pass
            // rewrote the box's reading after its candidates were found.
            else setCode(record, 0, character);
            continue;
        }
        // A single-byte character that maps to no box becomes a space record here, whatever the
        // byte is, whereas storeUnchanged drops it unless it is a space.
        if (index == kMapNoBox) {
            setSpace(records[result.used++]);
            continue;
        }
        if (!box) {
            setUnboxed(records[result.used++], character);
            continue;
        }
        // A further single byte of the same box takes no record, unlike in storeUnchanged, which
        // leaves a blank one.
        if (index == previous) continue;
        previous = index;
        if (at < kLineStyleBytes) styleBuffer[at] = box->readMode;
        fillSingleByte(records[result.used++], *box, source);
    }
    return result;
}

// The most frequent style of three or more double-byte characters, plus one, when it
// covers more than a third of them; 0 otherwise.
uint32_t dominantStyle(const ChangedResult& result) {
    if (result.doubleByteChars < kDominantStyleMinChars) return 0;
    int best = 0;
    for (int bin = 1; bin < kStyleBins; ++bin)
        if (result.styles[bin] > result.styles[best]) best = bin;
    // With seven characters, three of style 2 win (9 > 7) and give 3, while two would not (6 < 7).
    // The added one keeps style 0 distinct from the answer 0 for no dominant style. Styles of 10
    // and above count in the total but cannot win, and a tie goes to the lower style.
    return 3 * result.styles[best] > result.doubleByteChars ? static_cast<uint32_t>(best + 1) : 0;
}

// ---- line layout test ----------------------------------------------------------------

constexpr int kLayoutLinesMax = 8;
constexpr int kManyRuns = 4;
constexpr int kBrokenLinePairs = 3;

// Fewer than three neighbouring column pairs both cross four or more strokes.
bool isPlainLine(const BlockObject& block, const CharBoxRecord& line) {
    // Columns are taken in separate pairs starting one inside the line's left edge: for x0 10
    // these are 11 and 12, then 13 and 14. The bound on c + 1 keeps the second read inside the
    // block.
    int pairs = 0;
    for (int c = line.x0 + 1; c < line.x1 && c + 1 < block.width; c += 2)
        if (c >= 0 && block.colRuns[c] >= kManyRuns && block.colRuns[c + 1] >= kManyRuns) ++pairs;
    return pairs < kBrokenLinePairs;
}

bool rowIsEmpty(const BlockObject& block, int y, int x0, int x1) {
    const unsigned char* row = block.image->rows[y];
    // The right edge x1 is exclusive, and a range with no column inside the block counts as empty.
    for (int x = std::max(x0, 0); x < x1 && x < block.width; ++x)
        if (row[x]) return false;
    return true;
}

// A narrow, low line with an empty row across its middle: a mark split in two.
bool hasEmptyMiddleRow(const BlockObject& block, const CharBoxRecord& line) {
    const int h = line.h;
    // Only the middle fifth or so is searched: for y0 0, y1 19 and height 20 these are rows 8 to
    // 11. One empty row is enough.
    for (int y = line.y0 + 2 * h / 5; y <= line.y1 - 2 * h / 5; ++y)
        if (y >= 0 && y < block.height && rowIsEmpty(block, y, line.x0, line.x1)) return true;
    return false;
}

// ---- upside-down probe ---------------------------------------------------------------

constexpr int kProbeWidening = 5;
constexpr int kTallyCounters = 4;

LytBlock* probeNodeOf(LytBlock** nodes, int count) {
    for (int i = 0; i < count; ++i) {
        LytBlock* node = nodes[i];
        // The first node at least twice as wide as high is taken, since the probe needs a
        // horizontal line of text; later nodes are not compared with it.
        if (node && node->w != 0 && node->h != 0 && node->w >= 2 * node->h) return node;
    }
    return nullptr;
}

bool hasLines(const LytBlock& node) { return node.lines && node.lines->entries && node.lines->used > 0; }

// Whether a line of the node reads as text, for the probe.
bool acceptsReading(LrcContext* context, LytBlock& fresh) {
    if (!hasLines(fresh)) return false;
    for (int i = 0; i < fresh.lines->used; ++i) {
        std::array<int32_t, kTallyCounters> tally{};
        const char* text = fresh.lines->entries[i].text ? fresh.lines->entries[i].text : "";
        // The hook accepts every text, so a node with one stored line passes. A line without text
        // is handed over as an empty string.
        if (ENG_Nop(context, text, tally.data())) return true;
        if (!isLatinScript(languageOf(context->options)) && NODE_IsConfidentChinese(context, &fresh)) return true;
    }
    return false;
}

// The recognisers' link to the engine they read for.
void pointRecognisersAt(LrcContext& context) {
    OcrResources* resources = context.resources;
    if (!resources || !context.engine) return;
    for (Recognizer* recognizer : {resources->main, resources->extra, resources->third})
        if (recognizer) recognizer->context = context.engine;
    for (RecognizerChainItem* item = resources->chain; item; item = item->next)
        if (item->recognizer) item->recognizer->context = context.engine;
}

// ---- leaf search ---------------------------------------------------------------------

bool isEmptyBox(const NodeBox& box) { return static_cast<long>(box.w) * box.h == 0; }

}  // namespace

// ---- line extraction -----------------------------------------------------------------

int ExtractLine(TMastImage** out, const TMastImage* page, LytBlock* node, const OcrOptions* options, int pad) {
    if (!out) return 0;
    // An image already in out is freed first, so out must point to null or to an image the caller
    // owns. This lets NODE_CutLineImage replace its sheared line with a second call.
    IMG_Free(out);
    if (!page || !page->rows || !node) return 0;
    const ScopedClock clock("ExtractLine", &extractClock);
    if (node->w > page->width || node->h > page->height) return 0;

    const CopyWindow window = copyWindowOf(*node, pad);
    if (window.outWidth < 1 || node->h < 1) return 0;
    if (!IMG_Create(out, window.outWidth, node->h, QX_IMAGE_BINARY, 0, page->tag)) return 0;
    const long ink = copyInk(*page, *node, window, **out);
    // A blank copy is reported as failure before any field of the node is touched, so the node
    // still holds its page rectangle.
    if (ink == 0) {
        IMG_Free(out);
        return 0;
    }
    // The page position is saved on the first extraction only; x and y are zero afterwards, and
    // saving again would lose it.
    if (!node->extracted) {
        node->extracted = 1;
        node->margin = static_cast<int16_t>(window.margin);
        node->savedX = node->x;
        node->savedY = node->y;
    }
    // From here on the node describes the whole copied image, margins included, until
    // BLK_RestoreBox is called. The height stays as it was.
    node->x = 0;
    node->y = 0;
    node->w = static_cast<uint16_t>(window.outWidth);
    return static_cast<int>(std::min<long>(ink, 0x7fffffff));
}

// The width has to be reduced before the margin is cleared: 140 with margin 20 goes back to 100. A
// second call finds the flag cleared and changes nothing, so callers may restore without knowing
// whether a copy was made.
int BLK_RestoreBox(LytBlock* node) {
    if (!node || !node->extracted) return 0;
    node->x = node->savedX;
    node->y = node->savedY;
    node->w = static_cast<uint16_t>(node->w - 2 * node->margin);
    node->extracted = 0;
    node->margin = 0;
    return 1;
}

// The caller owns the returned image and gets the node back still extracted, with its rectangle in
// image coordinates. Null means that no line could be cut.
TMastImage* NODE_CutLineImage(const TMastImage* page, LytBlock* node, const OcrOptions* options) {
    if (!node) return nullptr;
    const int widthBefore = node->w;
    TMastImage* line = nullptr;
    if (!ExtractLine(&line, page, node, options, 0)) return nullptr;
    const int direction = shearsLeftward(languageOf(options)) ? -1 : 1;
    int slant = ITL_DeItalicStep(node, line, widthBefore, direction, 0);
    if (slant < 0) {
        // The shear made the line worse: a fresh copy drops it.
        slant = 0;
        // The node is marked as extracted by now, so this copy is taken from its saved page
        // position, and ExtractLine frees the sheared image.
        ExtractLine(&line, page, node, options, 0);
    }
    node->slant = static_cast<uint8_t>(slant);
    return line;
}

// ---- recognition of a node -----------------------------------------------------------

int NODE_RecognizeBlock(LrcContext* context, TMastImage* image, LytBlock* node) {
    if (!context) return 0;
    pointRecognisersAt(*context);
    OcrOptions* options = context->options;
    // The working orientation starts from the configured one for each reading, because the lines
    // below may change it for what follows.
    if (options) options->orientationRun = options->orientation;
    ENG_SetInputImage(context, image, node);
    const int result = BlockRecog(context, node, image, 0);
    // The second check takes precedence when both are set. The flag keepOrient is only raised
    // here; NODE_RecognizeTree lowers it again when a rejected turned reading raised the second
    // check.
    if (options && options->orientCheck2) {
        context->keepOrient = 1;
        options->orientationRun = 2;
    } else if (options && options->orientCheck1) {
        context->keepOrient = 1;
        options->orientationRun = 1;
    }
    return result;
}

int NODE_Recognize(LrcContext* context, TMastImage* page, LytBlock* node) {
    if (!context || !node) return 0;
    // Set before the reading, because NODE_PrepareLines does not split a vertical node into bands.
    // A width of 10 needs a height of at least 21; the flag is not cleared here for other shapes.
    if (node->h > 2 * node->w) node->vertical = 1;
    TMastImage* line = nullptr;
    context->slant = static_cast<uint32_t>(DeItalic(page, &line, node, context->options, 1, 1));
    const bool recognised = line != nullptr;
    if (line) {
        NODE_RecognizeBlock(context, line, node);
        IMG_Free(&line);
    }
    // Runs whether or not a line was made, so that the dump and the caller see the page rectangle.
    BLK_RestoreBox(node);
    NODE_Dump(context, node);
    // The result says that a line image was made, not that reading it succeeded.
    return recognised ? 1 : 0;
}

// Returns -1 when no node suits the probe, 1 when the turned reading was accepted, and 0
// otherwise, which includes missing arguments and a line that could not be cut.
int NODE_RecognizeTree(LrcContext* context, LytBlock** nodes, int count, TMastImage* page) {
    if (!nodes || count < 1) return -1;
    LytBlock* probe = probeNodeOf(nodes, count);
    if (!probe) return -1;
    if (!context || !page) return 0;

    probe->w = static_cast<uint16_t>(probe->w + kProbeWidening);
    // On a page 1000 wide, a probe at 900 with width 98 grows to 103, passes the edge and is cut
    // to 99. The probe node itself keeps the changed width.
    if (probe->x + probe->w >= page->width) probe->w = static_cast<uint16_t>(page->width - probe->x - 1);
    context->pageHeight = static_cast<uint32_t>(page->height);
    context->pageWidth = static_cast<uint32_t>(page->width);

    // The reading works on a separate node, so extraction does not move the probe's rectangle. The
    // corners passed are inclusive, hence the - 1.
    LytBlock* fresh = NODE_Create(probe->x, probe->y, probe->x + probe->w - 1, probe->y + probe->h - 1, kBlockOrdinary);
    if (!fresh) return 0;
    OcrOptions* options = context->options;
    TMastImage* line = NODE_CutLineImage(page, fresh, options);
    context->slant = fresh->slant;
    LytBlock* rememberedNode = context->inputNode;

    int result = 0;
    // The checks as they stood before the turned reading; 0 when it was never tried.
    uint8_t savedCheck1 = 0;
    uint8_t savedCheck2 = 0;
    bool uprightFoundTurned = false;
    const int upright = line ? NODE_RecognizeBlock(context, line, fresh) : 0;
    // Whatever the reading gave, the checks it left behind say how the line was read.
    if (line && options && options->orientCheck2) uprightFoundTurned = options->orientCheck1 != 0;
    if (upright == 1) {
        // The upright lines are copied to the probe before the turned reading, which starts by
        // freeing the fresh node's table.
        if (hasLines(*fresh)) NODE_CopyLines(probe, fresh);
        if (!acceptsReading(context, *fresh)) {
            LINE_FreeTable(&fresh->lines);
            if (options) {
                savedCheck2 = options->orientCheck2;
                savedCheck1 = options->orientCheck1;
            }
            // The line image is turned in place, so the second reading needs no new cut and uses
            // the same node rectangle.
            IMG_Rotate180Rows(line->rows, line->width, line->height);
            if (NODE_RecognizeBlock(context, line, fresh) == 1 && acceptsReading(context, *fresh)) result = 1;
        }
    }
    IMG_Free(&line);

    // ENG_SetInputImage was given the line image, already freed, and the fresh node, about to be
    // freed, so the context is pointed back at the page and the earlier node before returning.
    context->inputImage = page;
    context->inputNode = rememberedNode;
    if (result == 0) {
        probe->recognised = 1;
        if (options) {
            // The saved checks are still zero when the turned reading was not tried, and the first
            // check is then cleared. keepOrient is lowered only if the second check is set now and
            // was not set before the turn.
            if (savedCheck2 == 0 && options->orientCheck2) context->keepOrient = 0;
            options->orientCheck1 = savedCheck1;
        }
        if (uprightFoundTurned) probe->rotFlag = 1;
        probe->slant = fresh->slant;
        NODE_Dump(context, probe);
        CHR_OffsetBoxes(probe->lines, -fresh->margin, 0);
    } else {
        // The probe may hold the rejected upright lines; they are dropped because the page turned
        // out to be upside down.
        LINE_FreeTable(&probe->lines);
    }
    NODE_Free(&fresh);
    return result;
}

int NODE_IsConfidentChinese(LrcContext*, const LytBlock* node) {
    constexpr uint16_t kConfidentScore = 700;
    // Both limits are exclusive: a lead byte of 0xB0 or a score of exactly 700 does not count as
    // good.
    constexpr unsigned char kChineseLeadAbove = 0xB0;
    if (!node || !node->side || !node->side->lineSet || !node->side->lineSet->lines) return 0;
    const LineSet& set = *node->side->lineSet;
    int all = 0;
    int good = 0;
    for (int i = 0; i < set.count; ++i) {
        const SideLine* line = set.lines[i];
        if (!line || !line->chars) continue;
        for (int k = 0; k < line->count; ++k) {
            const SideChar* character = line->chars[k];
            if (!character) continue;
            ++all;
            if (character->score > kConfidentScore && static_cast<unsigned char>(character->code[0]) > kChineseLeadAbove)
                ++good;
        }
    }
    // More than half of the characters must be good: 5 of 9 pass, 5 of 10 do not. A node without
    // characters gives 0.
    return good > 0 && all > 0 && 2 * good > all ? 1 : 0;
}

// Makes a deep copy: text, records and style buffers are allocated anew, so either node can free
// its table without touching the other. On a failed allocation it returns 0 and leaves the lines
// copied so far in the destination.
int NODE_CopyLines(LytBlock* destination, const LytBlock* source) {
    if (!destination || !source || !source->lines || !source->lines->entries) return 0;
    destination->keywordClass = source->keywordClass;
    const LineTable& from = *source->lines;
    const int used = std::clamp<int>(from.used, 0, from.capacity);
    if (!LINE_AllocTable(&destination->lines, used)) return 0;
    LineTable& to = *destination->lines;
    for (int i = 0; i < used; ++i) {
        const QX_LineEntry& entry = from.entries[i];
        QX_LineEntry& copy = to.entries[i];
        // The count is raised before the entry is filled, so an entry left half done by a failed
        // allocation is still counted in the table.
        to.used = static_cast<int16_t>(i + 1);
        if (entry.text && !(copy.text = STR_Dup(entry.text))) return 0;
        if (entry.records && entry.count > 0) {
            if (!CHR_AllocRecords(&copy.records, entry.count)) return 0;
            std::copy_n(entry.records, entry.count, copy.records);
            copy.count = entry.count;
        }
        if (entry.buffer) {
            copy.buffer = MEM_New<uint8_t>(kLineStyleBytes);
            if (!copy.buffer) return 0;
            std::copy_n(entry.buffer, kLineStyleBytes, copy.buffer);
        }
        copy.language = entry.language;
    }
    return 1;
}

// ---- per-node state of BlockRecog ----------------------------------------------------

int NODE_PrepareLines(LrcContext* context, TMastImage* image, LytBlock* node) {
    if (!context || !image || !node) return 0;
    // This function owns the rectangles until they are handed to the context below, so a failure
    // before that has to free them.
    auto* rects = MEM_New<LineRect>(kLineRectsMax);
    if (!rects) return 0;
    OcrOptions* options = context->options;
    const bool oneLine = (options && (options->procFlags & kProcOneLineMode)) || node->oneLine;
    int count = 0;
    // Only a wide image is cut into bands: at height 36 the limit is 37 * 36 / 9 = 148, so the
    // width must be at least 149.
    if (!oneLine && image->width > 37 * image->height / 9 && !node->vertical)
        count = BLK_SplitNarrow(node, image, rects, languageOf(options));
    // A node the band cut leaves no rectangle is read whole rather than dropped.
    if (count < 1) {
        rects[0] = {node->x, node->y, static_cast<int16_t>(node->x + node->w - 1),
                    static_cast<int16_t>(node->y + node->h - 1)};
        count = 1;
    }
    SP_ReportProgress(options, kProgressPoll);
    // Reaching the maximum exactly also clears the keyword class; a larger count is cut to what
    // the table will hold.
    if (count >= kNodeLinesMax) {
        count = kNodeLinesMax;
        node->keywordClass = 0;
    }
    if (!LINE_AllocTable(&node->lines, count)) {
        MEM_Free(rects);
        return 0;
    }
    // The old rectangles are released only after the new table exists, so a failed call leaves the
    // context as it was.
    MEM_Free(context->lineRects);
    context->curNode = node;
    context->lineIndex = 0;
    context->lineRects = rects;
    // The pointer is only cleared, not freed; a block from an earlier node has to be released
    // beforehand, as BLK_ResetRecogState does.
    context->block = nullptr;
    return 1;
}

int BLK_StoreLineResult(LytBlock* node, const BlockObject* block) {
    if (!node || !block || !node->lines || !node->lines->entries) return 0;
    LineTable& table = *node->lines;
    if (table.used < 0 || table.used >= table.capacity) return 0;
    // The entry is claimed before anything is allocated, so a failure further down still leaves it
    // in the table with what it has so far.
    QX_LineEntry& entry = table.entries[table.used++];

    const std::string_view text(block->text, strnlen(block->text, kBlockTextBytes - 1));
    // The extra byte is for the terminator. The copy below does not write it, so the text depends
    // on MEM_New returning cleared memory.
    entry.text = MEM_New<char>(static_cast<long>(text.size()) + 1);
    if (!entry.text) return 0;
    std::copy(text.begin(), text.end(), entry.text);

    // The margin is taken off so that boxes refer to the node without its padding: block x 25 and
    // margin 20 shift a box edge from 3 to 8.
    const StoreSource source{*block, text, block->x - node->margin, block->y};
    const int count = characterCount(text, block->language);
    // An empty text is still a stored line, with a text but no records.
    if (count == 0) return 1;
    if (!CHR_AllocRecords(&entry.records, count)) return 0;
    const std::string_view saved(block->textSaved, strnlen(block->textSaved, kBlockTextBytes - 1));
    // The saved text decides the path: an equal one stores no style buffer and leaves the entry's
    // language unset here, because both come from storeChanged.
    if (text == saved) {
        entry.count = storeUnchanged(entry.records, count, source);
        return 1;
    }
    entry.buffer = MEM_New<uint8_t>(kLineStyleBytes);
    if (!entry.buffer) return 0;
    const ChangedResult result = storeChanged(entry.records, count, entry.buffer, source);
    entry.count = result.used;
    entry.language = dominantStyle(result);
    return 1;
}

int BLK_ResetRecogState(LrcContext* context, int freeLines) {
    if (!context) return 0;
    // The lines have to go before curNode is cleared below, since that is the only way to them
    // here. The node itself is not freed.
    if (freeLines && context->curNode) LINE_FreeTable(&context->curNode->lines);
    BLK_FreeBlock(&context->block);
    MEM_FreeAndNull(context->lineRects);
    context->lineIndex = 0;
    context->curNode = nullptr;
    return 1;
}

// ---- block tests ---------------------------------------------------------------------

int BLK_TestLineLayout(const BlockObject* block) {
    if (!block) return 0;
    const int lines = std::clamp<int>(block->cellCount, 0, kCellCapacity);
    // Without a line there is nothing to doubt.
    if (lines < 1) return 1;
    // At most the first eight lines are judged, so in a longer list the last one here is the
    // eighth.
    const int n = std::min(lines, kLayoutLinesMax);
    const CharBoxRecord& first = block->cells[0];
    const CharBoxRecord& last = block->cells[n - 1];
    const int H = block->charHeight;
    const bool lastIsFullHeight = 10 * last.h > 7 * block->height && 8 * last.h > 7 * first.h &&
                                  last.h < std::max(3 * first.h / 2, 3 * H / 2);
    if (lastIsFullHeight || n < 2) return 1;

    int plain = 0;
    bool splitMark = false;
    for (int i = 1; i < n; ++i) {
        const CharBoxRecord& line = block->cells[i];
        // The first line is only the reference and is not counted. A line of nine tenths of the
        // block height or more does not count as plain.
        if (10 * line.h < 9 * block->height && isPlainLine(*block, line)) ++plain;
        if (line.w <= H / 3 + 1 && 3 * line.h <= 2 * block->height && !splitMark && hasEmptyMiddleRow(*block, line))
            splitMark = true;
    }
    if (splitMark && plain >= n / 2) return 0;
    // For four lines the limit is 8 / 3 = 2, so three plain lines reject the layout. With a split
    // mark, two are already enough.
    return plain <= 2 * n / 3 ? 1 : 0;
}

int BLK_IsSpeckBlock(const ComponentList* components, int n, int charHeight) {
    constexpr int kWideComponent = 400;
    constexpr int kTallCap = 15;
    constexpr int kTallCountCap = 4;
    if (components) n = std::min(n, components->count());
    if (!components || n < 1) return 1;
    // Ten components allow a tall count of 4 and three allow none. For a single component the
    // limit is -1, so the answer is 0 unless that component is very wide.
    const int tallLimit = std::min(n / 2 - 1, kTallCountCap);
    int small = 0;
    int tall = 0;
    for (int k = 0; k < n; ++k) {
        const ComponentEntry& c = components->entries[k];
        const int w = c.x1 - c.x0;
        const int b = c.y1 - c.y0;
        if (!c.removed && w > kWideComponent) return 1;
        const bool wide = w > charHeight / 3;
        if (w < charHeight / 3 && b < charHeight / 3) ++small;
        // A tall component that is also wide counts twice, so fewer of them are needed to rule out
        // specks. Removed components are still counted here and among the small ones; only the
        // width test above skips them.
        if (b > std::min(charHeight / 2, kTallCap)) tall += wide ? 2 : 1;
        if (tall > tallLimit) return 0;
    }
    // The share is rounded down: of ten components, seven small ones are enough.
    return small >= 3 * n / 4 ? 1 : 0;
}

// ---- small members -------------------------------------------------------------------

int NODE_FindLeafBox(const LytBlock* node, NodeBox* box, int bound) {
    if (!node || !box) return 0;
    // The box is both input and result: one that already has an area is left alone and ends the
    // search, so the caller must pass an empty one.
    if (isEmptyBox(*box)) {
        const bool leaf = !node->children || node->childCount == 0;
        if (leaf) {
            // Both sides must exceed the bound; a leaf that fails leaves the box empty and the
            // search goes on with its siblings.
            if (node->type == kBlockOrdinary && node->w > bound && node->h > bound)
                *box = {node->x, node->y, node->w, node->h};
        } else {
            // Children are searched depth first and in order, and the loop stops at the first one
            // that fills the box.
            for (int i = 0; i < node->childCount && isEmptyBox(*box); ++i) NODE_FindLeafBox(node->children[i], box, bound);
        }
    }
    return isEmptyBox(*box) ? 0 : 1;
}

int OCR_GetVersion(char* buffer, int size) {
    if (!buffer || size < 1) return 0;
    // One byte of the buffer is held back for the terminator, so a size of 1 leaves no room for
    // any of the tag.
    return STR_CopyN(buffer, kVersionTag, size - 1);
}

}  // namespace qx
