// The rebuild of the working box list from the first readings and the choice, box by box,
// between the first reading and the Chinese re-reading.
#include "textfix/remerge_pass.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "base/strings.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "block/box_predicates.h"
#include "block/gbk_sets.h"
#include "block/line_context.h"
#include "block/relabel_component_merge.h"
#include "ocr/ocr_resources.h"
#include "ocr/recognizer.h"
#include "textfix/box_view.h"
#include "textfix/numeral_repair.h"

namespace qx {
namespace {

// Boxes from this index on are not written: the rest of the line is dropped.
constexpr int kWritableBoxes = 150;
// Lead byte that a missing neighbour counts as: a Chinese one.
constexpr int kNoNeighbourLead = 160;
// Compared with GBK lead bytes. kNoNeighbourLead has the same value, so the first box of a line
// passes the test for a Chinese predecessor.
constexpr int kChineseLead = 160;
constexpr int kFullHanziLead = 176;
constexpr int kPassMarkSplit = 4;
// Threshold of the first reading, in hundredths of its score; after an accepted label
// colon the first readings need to be beaten by more.
constexpr int kFirstReadingFactor = 83;
// A larger factor raises the score a re-reading has to reach. For a first reading of 800 the
// threshold is 664 at 83 and 744 at 93, so a re-reading of 700 passes the first and fails the
// second.
constexpr int kAfterLabelFactor = 93;
constexpr int kRuleDashScore = 1000;
constexpr int kFlatStrokeScore = 900;
constexpr int kFlatStrokeScoreSwapped = 700;
constexpr int kCompanyWordScore = 900;
// Blocks at least this high with at most this many cells may hold two lines of sizes.
constexpr int kWideGapBlockHeight = 55;
constexpr int kWideGapMaxCells = 11;
// SvLaSp begins its walk at this record, so raw records 0 and 1 do not become boxes;
// LSP_TestPrevHanziPair2 still measures the gap to record 1.
constexpr int kFirstRawBox = 2;

// The cast matters where char is signed: GBK lead bytes would come out negative and fail each
// comparison with 128 or 160. An empty code gives 0.
int lead(const char* code) { return static_cast<unsigned char>(code[0]); }
// Exactly one byte. An empty code fails, so the tests built on this one treat a cleared reading as
// neither digit nor Latin letter.
bool lone(const char* code) { return code[0] != 0 && code[1] == 0; }
bool loneIs(const char* code, char c) { return code[0] == c && code[1] == 0; }
bool loneDigit(const char* code) { return lone(code) && TXT_IsDigit(static_cast<unsigned char>(code[0])); }
// The bounded length keeps the count inside the code field even when it holds no terminator.
bool threeBytes(const char* code) { return strnlen(code, kBoxCodeBytes) >= 3; }
bool is(const char* code, const char* text) { return std::strcmp(code, text) == 0; }
bool alnumLead(int c) { return TXT_IsAlnum(static_cast<unsigned char>(c)); }
bool parenLead(int c) { return c == '(' || c == ')'; }

// Code and score change together. The code must not point into the cell being written, which is
// why the exchanges below go through a local copy.
void setReading(char* cell, uint16_t* score, const char* code, uint16_t value) {
    setCode(cell, code);
    *score = value;
}

void clearReading(char* cell, uint16_t* score) {
    cell[0] = 0;
    *score = 0;
}

// The code of a "B", "8", "a", "E" or "g" that a tall Chinese character is often read as.
bool roundLatinInTallBox(const CharBoxRecord& box, int H) {
    const char* c = box.code;
    const bool shape = loneIs(c, 'B') || loneIs(c, '8') || loneIs(c, 'a') || loneIs(c, 'E') || loneIs(c, 'g');
    // With H 48 the height limit is 40, so a box of 41 rows with a score of 859 qualifies and one
    // scoring 860 does not.
    return shape && box.h > 5 * H / 6 && box.score < 860;
}

// The band of the box's line and of the lines next to it.
struct Band {
    int top, bottom;
};
// Starts from an inverted band (top at the block height, bottom 0) that min and max then tighten.
// With no usable line among the three, the whole block height is returned, so callers get a valid
// band even for a line index out of range.
Band bandOf(const BlockObject& block, int line) {
    Band band{block.height, 0};
    bool any = false;
    const int bands = std::clamp<int>(block.wordCount, 0, kWordCapacity);
    for (int j = line - 1; j <= line + 1; ++j) {
        if (j < 0 || j >= bands) continue;
        band.top = std::min<int>(band.top, block.words[j].y0);
        band.bottom = std::max<int>(band.bottom, block.words[j].y1);
        any = true;
    }
    return any ? band : Band{0, block.height - 1};
}

// Both ends are included and nothing is checked here; the caller must have clipped the range to
// the image.
bool rowEmpty(const TMastImage& image, int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
        if (image.rows[y][x]) return false;
    return true;
}
bool columnEmpty(const TMastImage& image, int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
        if (image.rows[y][x]) return false;
    return true;
}

struct BoxEdges {
    int16_t x0, y0, x1, y1, w, h;
};
BoxEdges edgesOf(const CharBoxRecord& box) { return {box.x0, box.y0, box.x1, box.y1, box.w, box.h}; }
// Width and height go back along with the edges because shrinkEmptyBorders recomputes them.
void restoreEdges(CharBoxRecord& box, const BoxEdges& r) {
    box.x0 = r.x0, box.y0 = r.y0, box.x1 = r.x1, box.y1 = r.y1;
    box.w = r.w, box.h = r.h;
}

// One step in from each side whose border row or column holds no ink.
void shrinkEmptyBorders(const BlockObject& block, CharBoxRecord& box) {
    const TMastImage* image = block.image;
    if (!image || !image->rows) return;
    // Clipped copies are used for the pixel reads only; the steps below move the box's own edges.
    const int x0 = std::max<int>(box.x0, 0), x1 = std::min<int>(box.x1, image->width - 1);
    const int y0 = std::max<int>(box.y0, 0), y1 = std::min<int>(box.y1, image->height - 1);
    // At least three rows and three columns must remain after clipping. A side three pixels long
    // can lose one at each end and still keeps one, so shrinking cannot turn the box inside out.
    if (x1 - x0 < 2 || y1 - y0 < 2) return;
    // All four sides are tested against the rectangle as it was on entry, so an empty top row does
    // not change the range over which the columns are checked.
    if (rowEmpty(*image, y0, x0, x1)) ++box.y0;
    if (rowEmpty(*image, y1, x0, x1)) --box.y1;
    if (columnEmpty(*image, x0, y0, y1)) ++box.x0;
    if (columnEmpty(*image, x1, y0, y1)) --box.x1;
    box.w = int16_t(box.x1 - box.x0 + 1);
    box.h = int16_t(box.y1 - box.y0 + 1);
}

// Points into the recognizer's shared state, or is null when the resources are absent. Whoever
// sets the flag for a single call has to put the old value back, as rereadDoubtful does.
uint16_t* retryFlagOf(LrcContext& context) {
    OcrResources* resources = context.resources;
    return resources && resources->main ? &resources->main->retryFlag : nullptr;
}

// Which source the walk reads: the cells of an identity card or the labelled boxes.
enum class Source { Cells, RawBoxes };

// The walk that writes boxes[k] from the source records.
class Rebuild {
public:
    Rebuild(LrcContext& context, BlockObject& block, Source source)
        : c_(context), b_(block), source_(source), H_(block.charHeight),
          swapped_(block.latinPassSwitch != 0), codeType_(chineseCodeType(&context)) {}

    void setWideGap(bool found) { wideGap_ = found; }

    // Writes box k from source record i (next: the source record after it, or null).
    // False when the pass ends at once with result 0.
    enum class Step { Next, StopLoop, EndPass };
    // The order is fixed: rereadDoubtful may replace the source reading before it is copied,
    // shapeReadings may supply a re-reading that spares the recognizer, and threshold may lower
    // the first score before needsReread looks at it. On EndPass the current box is not counted.
    Step write(int i, CharBoxRecord& src, const CharBoxRecord* next, int n, int start) {
        CharBoxRecord& box = b_.boxes[k_];
        copyGeometry(box, src);
        if (confidentSmallLatin(box, src)) return advance();
        rereadDoubtful(src);
        takeFirstReading(box, src);
        if (isConfidentHttp(src)) return advance();
        shapeReadings(box, start);
        const int T = threshold(box, next);
        const bool reread = swapped_ || needsReread(box, i, T);
        if (reread) {
            const Step step = rereadBox(box, i, next, n, start, T);
            if (step != Step::Next) return step;
        }
        afterBox(box, i);
        return advance();
    }

    int written() const { return k_; }
    bool full() const { return k_ >= kWritableBoxes; }

private:
    // Null when the box would lie before the start of the list, so callers test the pointer before
    // comparing sizes.
    const CharBoxRecord* prevBox(int back = 1) const { return k_ - back >= 0 ? &b_.boxes[k_ - back] : nullptr; }
    // Looks at code2 because the walk leaves the winning reading there: when the first reading
    // beats a fresh re-reading, choose exchanges the two.
    int prevLead(int back = 1) const {
        const CharBoxRecord* p = prevBox(back);
        return p ? lead(p->code2) : kNoNeighbourLead;
    }
    bool prevChinese() const { return prevLead() >= kChineseLead; }

    Step advance() {
        ++k_;
        return Step::Next;
    }

    void copyGeometry(CharBoxRecord& box, const CharBoxRecord& src) {
        box.x0 = src.x0, box.y0 = src.y0, box.x1 = src.x1, box.y1 = src.y1;
        box.w = src.w, box.h = src.h;
        box.wordIndex = src.wordIndex;
        // Cells bring only their pass mark. Raw boxes also carry label and owner, and their mark
        // counts only when the block has final boxes; otherwise it is zeroed and the stricter
        // rules for marked boxes do not apply.
        if (source_ == Source::Cells) {
            box.passMark = src.passMark;
        } else {
            box.label = src.label;
            box.owner = src.owner;
            box.passMark = b_.outCount > 0 ? src.passMark : 0;
        }
    }

    // A small Latin glyph read confidently keeps its first reading outright.
    bool confidentSmallLatin(CharBoxRecord& box, const CharBoxRecord& src) {
        // The height limit is the smaller of half the block and the character height: a block of
        // 60 rows with H 40 accepts glyphs below 30 rows. The score must exceed 650.
        if (swapped_ || is(src.code, "www") || src.score <= 650 || src.h >= std::min<int>(b_.height / 2, H_))
            return false;
        char code[kCandCodeBytes];
        setCode(code, src.code);
        // More than three times as wide as high means a dash: 20 by 5 gives 15 < 20 and becomes
        // "-". An underscore is just as flat and is therefore exempted.
        if (!loneIs(code, '-') && !loneIs(code, '_') && 3 * src.h < src.w && src.h < H_ / 2) setCode(code, "-");
        const CharBoxRecord* p = prevBox();
        // A small ring is a full stop rather than a letter if it is very low in height or begins
        // far below the previous box. With H 40 that means under 13 rows high, or a top more than
        // 20 rows down.
        if (loneIs(code, 'o') && src.w <= H_ / 2 && (src.h < H_ / 3 || (p && src.y0 - p->y0 > H_ / 2)))
            setCode(code, "。");
        // Both slots get the same code and score, so a later exchange in LSP_ChooseReading has no
        // effect on this box.
        setReading(box.code, &box.score, code, src.score);
        setReading(box.code2, &box.score2, code, src.score);
        box.cands = src.cands;
        return true;
    }

    void rereadDoubtful(CharBoxRecord& src) {
        // Marked boxes are left alone whatever their score, and so are readings of 700 or more.
        if (src.score >= 700 || src.passMark) return;
        int flag = 0;
        // The index comes from pointer subtraction, so src must be an element of the array that
        // belongs to the current source.
        const int index = int(&src - (source_ == Source::Cells ? b_.cells : b_.compBoxes));
        // A flag of 0 means the box looks like a Chinese character and stays for the later
        // re-reading; 1 lets it be read again here.
        if (source_ == Source::Cells) LSP_TestPrevHanziPair(&b_, index, &flag, k_);
        else LSP_TestPrevHanziPair2(&b_, index, &flag, k_);
        if (!flag || (source_ == Source::Cells && src.readMode == 2)) return;
        uint16_t* retry = retryFlagOf(c_);
        const uint16_t kept = retry ? *retry : 0;
        const bool small = src.h < H_;
        // Raised only for raw boxes lower than a character and only around the one call below; the
        // saved value is written back whatever the result.
        if (source_ == Source::RawBoxes && retry && small) *retry = swapped_ ? 2 : 1;
        char code[kCandCodeBytes] = {};
        uint16_t score = 0;
        BLK_RecognizeBox(&c_, code, &score, b_.image, src.x0, src.y0, src.x1, src.y1, -1, int16_t(H_), -1,
                         source_ == Source::Cells ? "Mer3" : "SvLaSp");
        if (retry) *retry = kept;
        // A score of 0 counts as no result, and the earlier reading stays in the source record.
        if (score == 0) return;
        setReading(src.code, &src.score, code, score);
        src.readMode = uint8_t(c_.readMode);
        if (source_ == Source::RawBoxes) BLK_CopyCandidates(&c_, &src.cands);
    }

    void takeFirstReading(CharBoxRecord& box, CharBoxRecord& src) {
        // The tweaks alter the source record, so they have to precede the copy into the box.
        if (source_ == Source::RawBoxes) labelledBoxTweaks(src);
        std::memcpy(box.code, src.code, kBoxCodeBytes);
        // The copy takes the raw bytes, so the last byte is forced to zero to keep string
        // functions inside the field.
        box.code[kBoxCodeBytes - 1] = 0;
        box.score = src.score;
        box.readMode = src.readMode;
        box.cands = src.cands;
    }

    // Marks that labelling gives away: a backslash read as a dot, two apostrophes.
    static void labelledBoxTweaks(CharBoxRecord& src) {
        // A backslash among the candidates is enough; its rank and score play no part.
        if ((loneIs(src.code, '.') || loneIs(src.code, ',')) && hasCandidate(src, "\\")) setCode(src.code, "\\");
        if (is(src.code, "''")) setCode(src.code, "\"");
    }
    static bool hasCandidate(const CharBoxRecord& box, const char* code) {
        const int count = std::clamp<int>(box.cands.count, 0, kShortCands);
        for (int k = 0; k < count; ++k)
            if (std::strncmp(box.cands.codes[k], code, kCandCodeBytes) == 0) return true;
        return false;
    }

    static bool isConfidentHttp(const CharBoxRecord& src) {
        // Such a reading leaves write before doubtful is asked, which distrusts codes of three or
        // more bytes in boxes no wider than they are high.
        return threeBytes(src.code) && (std::strstr(src.code, "http") || std::strstr(src.code, "Http")) &&
               src.score >= 701;
    }

    void shapeReadings(CharBoxRecord& box, int start) {
        if (box.w > std::max(2 * b_.charWidth, 5 * box.h) && box.h < H_ / 2)
            setReading(box.code2, &box.score2, "—", kRuleDashScore);
        // A pass starting beyond cell 0 drops the re-reading here, so that needsReread judges the
        // box afresh. The flat-stroke rule comes later in this method, and what it sets survives.
        if (start > 0) clearReading(box.code2, &box.score2);
        // A speck of at most 3 by 3 pixels loses both readings. Its score of 0 gives a threshold
        // of 0, which bars the narrow shortcut in needsReread, and doubtful then asks for a new
        // reading.
        if (box.w <= 3 && box.h <= 3) {
            clearReading(box.code, &box.score);
            clearReading(box.code2, &box.score2);
        }
        // For text on its side the stroke stands upright, so width and height change roles. In the
        // normal case with a charWidth of 32, a stroke must be wider than 28 pixels and more than
        // twice as wide as high.
        const bool flat = swapped_ ? box.w < H_ / 2 && box.h > 7 * b_.refSize / 8 && box.h > 3 * box.w
                                   : box.h < H_ / 2 && box.w > 7 * b_.charWidth / 8 && box.w > 2 * box.h;
        if (flat && !loneIs(box.code, '-') && !loneIs(box.code, '_'))
            setReading(box.code2, &box.score2, "一", swapped_ ? kFlatStrokeScoreSwapped : kFlatStrokeScore);
    }

    int threshold(CharBoxRecord& box, const CharBoxRecord* next) {
        // A slash is narrow by nature, so one nearly as wide as high loses a fifth of its score:
        // 800 becomes 640. The lower score stays in the box and also counts in the later choices.
        if (loneIs(box.code, '/') && box.w > 7 * box.h / 8) box.score = uint16_t(box.score - box.score / 5);
        const int s = box.score;
        const CharBoxRecord* p = prevBox();
        // The last character of a label: wider than H, after a Chinese one, followed by ':' and at
        // most 2 pixels lower than its predecessor. The pointer is tested separately because
        // prevChinese is also true when no box precedes.
        const bool colonAfterChinese = next && loneIs(next->code, ':') && prevChinese() && box.w > H_ && p &&
                                       box.h + 2 >= p->h;
        // A digit this wide is suspect, so half its score is enough for the re-reading: "8" at 800
        // in a 40 by 40 box is replaced by a re-reading of 400.
        if ((loneDigit(box.code) && box.w > 9 * box.h / 10) || colonAfterChinese) return s / 2;
        if ((swapped_ && !loneIs(box.code, '(')) || (box.w > H_ && box.h > H_ && loneDigit(box.code)))
            return 3 * s / 4;
        return factor_ * s / 100;
    }

    bool needsReread(CharBoxRecord& box, int i, int T) {
        // Narrow boxes normally settle on the first reading without a recognizer call. This needs
        // a threshold above 0, as there must be a first reading to fall back on, and is switched
        // off when a wide gap was found.
        const bool narrow = box.w <= 2 * b_.charWidth / 3 && i >= 2 && !wideGap_ && T > 0;
        if (box.code2[0] != 0 || (narrow && !narrowGoesToTest(box))) {
            choose(box, T, false);
            return false;
        }
        if (doubtful(box)) return true;
        // The qualifier is required: the member function of the same name takes two arguments and
        // hides the one at namespace level.
        qx::takeFirstReading(box);
        return false;
    }

    bool narrowGoesToTest(const CharBoxRecord& box) const {
        const CharBoxRecord* p = prevBox();
        const char* c = box.code;
        // A "B" or "8" after a Chinese character is tested unless the previous box is at least a
        // quarter higher: for a box of 40 rows the previous one must be under 50.
        if (prevChinese() && (loneIs(c, 'B') || loneIs(c, '8')) && p && p->h < 5 * box.h / 4) return true;
        if (box.passMark == kPassMarkSplit && box.h > H_) return true;
        if (roundLatinInTallBox(box, H_)) return true;
        const bool numberChar = lone(c) && (TXT_IsNumberPunct(static_cast<unsigned char>(c[0])) ||
                                            TXT_IsDigit(static_cast<unsigned char>(c[0])));
        if (numberChar && box.w > 5 * H_ / 6) return true;
        return loneIs(c, 'D') && prevChinese() && box.score < 800;
    }

    // The first reading is too doubtful to be taken without reading the box again.
    bool doubtful(const CharBoxRecord& box) const {
        const CharBoxRecord* p = prevBox();
        const CharBoxRecord* pp = prevBox(2);
        // After two Latin boxes, a box of at most 17/16 of the previous height continues the run
        // (34 rows after 32 still fits). This lowers the score that needs no re-reading from 950
        // to 700.
        const bool latinRun = p && pp && isLatinBox(p) && isLatinBox(pp) && 16 * box.h <= 17 * p->h;
        const int s = box.score;
        const char* c = box.code;
        if (s < 950 && !latinRun) return true;
        if (s < 700) return true;
        if (threeBytes(c) && box.w <= box.h) return true;
        if (s < 760 && box.h > H_) return true;
        if (threeBytes(c) && s < 800 && box.h > H_) return true;
        if (box.passMark == kPassMarkSplit && box.h > H_) return true;
        if (roundLatinInTallBox(box, H_)) return true;
        if (!(p && isAlnumReading(p->code2)) && !box.passMark && strnlen(c, kBoxCodeBytes) >= 2 && s < 750)
            return true;
        // A "7" wider than five sixths of H is read again even with the best score.
        return loneIs(c, '7') && box.w > 5 * H_ / 6;
    }

    // Whether the first reading replaces the re-reading. afterReread: the re-reading is
    // fresh, so a win of the first reading exchanges the two, and a "日", a split piece
    // or text lying on its side keeps its re-reading.
    void choose(CharBoxRecord& box, int T, bool afterReread) {
        const CharBoxRecord* p = prevBox();
        // A marked box with a weak first reading is left as it is, so its re-reading stands
        // without being compared.
        if (box.score < 651 && box.passMark) return;
        bool first = box.score2 < T;
        // In a marked box, falling below the threshold is not enough. The first reading also needs
        // a Latin box before it, a box at least a quarter of H lower than the previous one, or a
        // re-reading under 500.
        if (first && box.passMark)
            first = prevLead() < 127 || (p && box.h + H_ / 4 <= p->h) || box.score2 < 500;
        if (!first) {
            // A second chance for the first reading in narrow boxes. First 800 against 700 passes
            // a threshold of 664, yet in a box 20 wide and 40 high (30 > 20) the first reading
            // still wins, being higher and above 650. A box 30 or more wide keeps the re-reading.
            const bool keep = 3 * box.h / 4 <= box.w || box.score <= box.score2 || box.score <= 650 ||
                              (afterReread && (is(box.code2, "日") || box.passMark == kPassMarkSplit || swapped_));
            first = !keep;
        }
        if (!first) return;
        // Exchanging with an empty re-reading would leave box.code blank, so that case takes the
        // first reading over as well.
        if (!afterReread || box.code2[0] == 0) {
            qx::takeFirstReading(box);
            return;
        }
        // The copy is needed because box.code is overwritten before its old content reaches code2.
        char code[kCandCodeBytes];
        setCode(code, box.code);
        const uint16_t score = box.score;
        setReading(box.code, &box.score, box.code2, box.score2);
        setReading(box.code2, &box.score2, code, score);
    }

    Step rereadBox(CharBoxRecord& box, int i, const CharBoxRecord* next, int n, int start, int T) {
        // The re-reading and its checks look at the ink without empty borders; the box keeps
        // its rectangle, so that its gaps measure like those of the boxes not re-read.
        const BoxEdges kept = edgesOf(box);
        shrinkEmptyBorders(b_, box);
        const CharBoxRecord* p = prevBox();
        // Tall mode needs a box at least eight ninths as high as both neighbours: 32 rows next to
        // 36 are enough. A missing neighbour does not stand in the way.
        const bool tall = codeType_ >= kTallModeCodeType && (!p || 9 * box.h >= 8 * p->h) &&
                          (!next || 9 * box.h >= 8 * next->h);
        BLK_RecognizeBoxEx(&c_, box.code2, &box.score2, b_.image, box.x0, box.y0, box.x1, box.y1, -1, -1,
                           tall ? kReadModeTall : 0, source_ == Source::Cells ? "Mer3" : "SvSp2");
        if (source_ == Source::Cells) {
            // Success means the label check has already written the block's text, so the walk ends
            // without finishing the box list.
            if (i >= 1 && i <= 3 && LSP_CheckWordPair(&c_, &b_, i, 0)) {
                c_.chineseLine = 0;
                return Step::EndPass;
            }
            // Only "有" with three or four cells after it qualifies. With 12 cells that is cell 8,
            // followed by one cell per character, or cell 7, where "限" is spread over two.
            // LSP_FixCompanyWords leaves the index of its last box in k_; the increment makes it a
            // count again, and StopLoop bypasses advance.
            if (i > 4 && (i + 5 == n || i + 4 == n) && is(box.code2, "有")) {
                int cell = i;
                LSP_FixCompanyWords(&b_, &cell, &k_, n, 1);
                ++k_;
                return Step::StopLoop;
            }
            if (i == 0 && n - start >= 9 && n > 2 && b_.cells[1].w > H_ && b_.cells[2].h < H_ &&
                b_.cells[2].w <= H_ / 2 && is(box.code2, "地")) {
                int cell = i;
                LSP_FixCompanyWords(&b_, &cell, &k_, n, 3);
                skipTo_ = cell + 1;
                ++k_;
                return Step::Next;
            }
        } else {
            latinFixes(box, next);
        }
        LSP_ScanBoxRow(&c_, &box);
        const Band band = bandOf(b_, box.wordIndex);
        LSP_FixPunctChar(box.code2, box.x0, box.y0, box.x1, box.y1, band.top, band.bottom, &b_);
        // Corrections come before checkFit, so the size test judges the code that will really be
        // offered to choose.
        kingNotRen(box);
        checkFit(box);
        // Favours the slash over the character it resembles: a re-reading of 700 drops to 630,
        // below the 664 that a narrow slash scoring 800 sets as threshold.
        if (loneIs(box.code, '/') && is(box.code2, "厂") && box.w < 9 * box.h / 10)
            box.score2 = uint16_t(box.score2 - box.score2 / 10);
        // A lost re-reading takes its score with it, so the choice rule falls back to
        // the first reading instead of keeping an empty box.
        if (!swapped_ && GBK_IsFullwidthLetter(box.code2)) clearReading(box.code2, &box.score2);
        // The choice uses the shrunken size, so the edges may be restored only after it.
        choose(box, T, true);
        restoreEdges(box, kept);
        return Step::Next;
    }

    // Confident Latin readings of labelled boxes: marks that the shape of the column
    // under them tells apart, then the punctuation rules.
    void latinFixes(CharBoxRecord& box, const CharBoxRecord* /*next*/) {
        if (b_.idCardMode || box.score < 701) return;
        const char* c = box.code;
        // These readings are too easily mistaken at such scores to be used as evidence, so the box
        // passes on without corrections.
        if ((loneIs(c, '?') && box.score < 751) || (loneIs(c, 'I') && box.score < 851) ||
            (loneIs(c, '7') && 3 * box.w > 2 * box.h && box.score <= 800))
            return;
        const int middle = (box.x0 + box.x1) / 2;
        const int runs = middle >= 0 && middle < b_.width ? b_.colRuns[middle] : 0;
        const bool small = box.w < 2 * H_ / 3 && box.h < 2 * H_ / 3 && box.h <= box.w;
        const CharBoxRecord* p = prevBox();
        // The middle column tells a dot from a ring: a filled dot crosses it once, a ring twice. A
        // candidate that is round as well must back this up before "o" is written.
        if (small && (loneIs(c, '.') || (lone(c) && TXT_IsOneLike(uint8_t(c[0])))) && runs == 2 &&
            (hasCandidate(box, "o") || hasCandidate(box, "0") || hasCandidate(box, "O"))) {
            setCode(box.code, "o");
            return;
        }
        if (loneIs(c, ')') && p && box.y1 < p->y0 + p->h / 2 && (hasCandidate(box, ",") || runs == 2)) {
            setCode(box.code, ",");
            return;
        }
        const Band band = bandOf(b_, box.wordIndex);
        // The rules rewrite their argument in place, so they work on a copy that is then stored
        // back.
        char reading[kCandCodeBytes];
        setCode(reading, box.code);
        const CharBoxRecord* next = k_ + 1 < b_.boxCount ? &b_.boxes[k_ + 1] : nullptr;
        LSP_RepairPunctuation(reading, box.x0, box.y0, box.x1, box.y1, band.top, band.bottom, &b_, p, next);
        setCode(box.code, reading);
        // A two-byte result is written over the re-reading too, so the corrected mark comes out
        // whichever side wins; score2 stays as it was.
        if (isTwoByte(reading)) setCode(box.code2, reading);
    }

    // A "壬" whose outer strokes start low is a "王" with its top stroke cut off.
    void kingNotRen(CharBoxRecord& box) {
        if (!is(box.code2, "壬") || !b_.colTop) return;
        // One column in from each edge, clamped to the block so that the lookups in colTop stay in
        // range.
        const int left = std::clamp<int>(box.x0 + 1, 0, b_.width - 1);
        const int right = std::clamp<int>(box.x1 - 1, 0, b_.width - 1);
        if (!(b_.colTop[left] > 2 * box.h / 5 && b_.colTop[right] > 2 * box.h / 5)) return;
        setCode(box.code2, "王");
        // The corrected character takes first place with the old one behind it, and the count is
        // raised to at least 2 so that both are seen.
        LongCandidates& list = box.candsLong;
        setCode(list.codes[0], "王");
        setCode(list.codes[1], "壬");
        list.count = std::max(list.count, 2);
    }

    void checkFit(CharBoxRecord& box) {
        if (wideGap_) return;
        // The size test needs a first reading worth falling back on, or a box so thin that a
        // Chinese character is unlikely.
        const bool confidentFirst = box.score >= 551 || box.w <= box.h / 4;
        // For boxes as high as H or higher, the first score must also exceed four fifths of the
        // second: 600 against 740 is tested (3000 > 2960), 600 against 750 is not.
        const bool check = confidentFirst && (box.h < H_ || 5 * box.score > 4 * box.score2);
        // These marks are small or flat by nature, and a test of size would discard them wrongly.
        const bool exempt = GBK_IsSmallPunct(box.code2) || is(box.code2, "、") || is(box.code2, "一");
        if (check && !exempt && !LSP_CheckPunctBox(box.code2, box.w, box.h, H_, b_.latinPassSwitch))
            clearReading(box.code2, &box.score2);
    }

    // A confident ':' after a label makes the first readings after it harder to keep.
    void afterBox(const CharBoxRecord& box, int i) {
        if (is(box.code2, ":") && box.score2 >= 701 && i >= 1 && i <= 8 && LSP_CheckWordPair(&c_, &b_, i, 1)) {
            factor_ = kAfterLabelFactor;
            c_.chineseLine = 0;
        }
    }

public:
    int skipTo_ = -1;  // the next source record after a written company word

private:
    LrcContext& c_;
    BlockObject& b_;
    Source source_;
    int H_;
    bool swapped_;
    int codeType_;
    bool wideGap_ = false;
    // Index of the box being written, and the number of boxes once the walk has ended.
    int k_ = 0;
    // Raised at most to the label factor and not lowered again, so a label affects the rest of the
    // line.
    int factor_ = kFirstReadingFactor;
};

// Both rebuilds end here: the readings are chosen, and a line that reads as no labelled
// field gives its re-readings to the first readings of its Chinese boxes.
int finish(LrcContext& context, BlockObject& block, int written, int processed) {
    // The count must be set first, because LSP_ChooseReading takes its range from it.
    block.boxCount = int16_t(written);
    LSP_ChooseReading(&context, &block);
    // A non-zero result, the number of source records covered, is returned only when label
    // characters were found.
    if (BCR_CountLabelChars(&block)) return processed;
    for (int i = 0; i < written; ++i) {
        CharBoxRecord& box = block.boxes[i];
        if (lead(box.code) >= 128) confirmReReading(box);
    }
    return 0;
}

// An empty text fails, since its first byte is 0; otherwise it must begin with an ASCII byte and
// contain a colon somewhere.
bool savedTextIsLatinLabel(const BlockObject& block) {
    const int first = lead(block.textSaved);
    return first != 0 && first < 128 && std::strchr(block.textSaved, ':') != nullptr;
}

// ---- Reading choice ----

struct Around {
    int p, n, pp, nn;  // lead bytes of the re-readings around the box; ' ' for none
    const CharBoxRecord* prev;
    const CharBoxRecord* next;
    const CharBoxRecord* next2;
};

// A blank for a missing neighbour is neither alphanumeric nor Chinese, so the ends of the line
// support neither side.
Around around(BlockObject& block, int i) {
    const auto leadAt = [&](int j) {
        const CharBoxRecord* box = boxAt(block, j);
        return box ? lead(box->code2) : ' ';
    };
    return {leadAt(i - 1), leadAt(i + 1), leadAt(i - 2), leadAt(i + 2), boxAt(block, i - 1), boxAt(block, i + 1),
            boxAt(block, i + 2)};
}

bool keepsChineseReading(const BlockObject& block, const CharBoxRecord& box, const Around& a) {
    const int H = block.charHeight;
    // A true result makes LSP_ChooseReading pass over the box. Here the first reading is a thin
    // stroke while the box is wider than three quarters of H, which does not fit.
    if (box.w > 3 * H / 4 && lone(box.code) && TXT_IsOneLike(uint8_t(box.code[0]))) return true;
    // Also covers boxes where the first reading has already won and moved to code2, as well as
    // empty re-readings: there is no Chinese reading to weigh.
    if (lead(box.code2) < kChineseLead) return true;
    if (!alnumLead(a.p) && !parenLead(a.p)) {
        const bool nextLower = a.next && a.next->y0 - box.y0 > box.h / 2;
        // Outside identity cards a zero-like neighbour does not count as Latin unless it starts
        // more than half a box height lower.
        const bool zeroNext = TXT_IsZeroLike(uint8_t(a.n)) && !block.idCardMode;
        const bool latinNext = alnumLead(a.n) && (!zeroNext || nextLower);
        if (!latinNext) {
            // Two thirds of the first score is enough before a Chinese neighbour: 600 holds
            // against 900.
            if (a.n >= 128 && !alnumLead(a.nn) && box.score2 >= 2 * box.score / 3) return true;
            if (a.next && a.next->y0 - box.y0 > box.h / 2 + 1 && a.next2 && a.next2->h <= 2 * H / 3) return true;
        }
    }
    // The remaining reasons to keep the Chinese reading rest on size, and boxes under 25 rows do
    // not get their benefit.
    if (box.h < 25) return false;
    if (loneDigit(box.code) && box.w > 4 * box.h / 5) return true;
    if (codeInSet(box.code2, "转层楼路室编真")) return true;
    return a.p >= 130 && a.n >= 130 && a.prev && a.next && std::abs(a.prev->h - box.h) <= 2 &&
           std::abs(a.next->h - box.h) <= 2;
}

struct Weight {
    int num, den;
};
constexpr Weight kOne{1, 1}, kNineTenths{9, 10}, kSevenTenths{7, 10}, kTenNinths{10, 9};

// Gives the factor for the re-reading's score. The lowest one, 7/10, is reached only with
// alphanumeric text two places on and neither a Chinese box nor the line start two places back.
Weight contextWeight(const BlockObject& block, const CharBoxRecord& box, const Around& a) {
    const int H = block.charHeight;
    const bool split = box.passMark == kPassMarkSplit;
    if (a.pp >= 129 || a.pp == ' ' || !alnumLead(a.nn)) {
        // A split piece beside a Chinese character is the one case where the re-reading is raised:
        // 810 counts as 900.
        if (split && (a.p >= 128 || a.n >= 128)) return kTenNinths;
        const int gapBefore = a.prev ? box.x0 - a.prev->x1 : 0;
        const int gapAfter = a.next ? a.next->x0 - box.x1 : 0;
        // A box far from what precedes it but close to Latin text belongs to that text. With H 40,
        // the gap before must exceed 40 and the gap after must be under 10.
        if (alnumLead(a.n) && a.prev && a.next && gapBefore > H && gapAfter < H / 4) return kNineTenths;
        return kOne;
    }
    if (split || (!alnumLead(a.p) && !alnumLead(a.n)) || box.score < 600 ||
        (box.passMark && (a.p > 129 || a.n >= 130) && box.score2 > 650) || (threeBytes(box.code) && box.h > H))
        return kNineTenths;
    if (threeBytes(box.code) && a.n >= 130 && box.w - 1 <= box.h) return kOne;
    if (!block.idCardMode) {
        const bool smallNext = a.next && a.next->h < H / 2 && a.next->w < H / 2;
        if (a.p >= 128 && smallNext) return kNineTenths;
        if (a.n >= 128 && a.prev && a.prev->h < H / 2 && a.next && a.next->w < H / 2) return kNineTenths;
    }
    return kSevenTenths;
}

// Small boxes are rarely Chinese characters, whatever the re-reading says.
Weight sizeWeight(const BlockObject& block, const CharBoxRecord& box, Weight weight) {
    if ((is(box.code2, "口") || is(box.code2, "门")) && box.h <= 20) return kSevenTenths;
    // The limit is half the block height for low blocks and 25 otherwise: 20 for a block of 41
    // rows, 25 for one of 80.
    const int even = block.height & ~1;
    const int L = even < 50 ? block.height / 2 : 25;
    // Replaces whatever weight the context gave, even the raised one for split pieces.
    if (box.h <= L && !is(box.code2, "一")) return kSevenTenths;
    // Touches only the neutral weight. In a block of 40 rows the limit above is 20, so a box of 22
    // rows ends up here.
    if (box.h < 25 && weight.num == weight.den) return kNineTenths;
    return weight;
}

// ---- Label and company words ----

constexpr int kWordPairScore = 660;
constexpr int kMailPairScoreChecked = 630;
constexpr int kMaxWordPairIndex = 4;

// Kind 1 labels demand phone-number characters after them; kind 2 labels are judged by score
// alone. 0 means no label.
int labelKind(const char* word) {
    if (is(word, "电话") || is(word, "传真") || is(word, "手机")) return 1;
    if (is(word, "邮件") || is(word, "邮箱")) return 2;
    return 0;
}

// The saved text from the first position that the final box produced.
const char* savedTextFrom(const BlockObject& block, int finalIndex) {
    // textMap gives the final box for each byte position, so the first match is where that box's
    // text begins. Null if the box left no text.
    const int length = STR_LenN(block.textSaved, kBlockTextBytes - 1);
    for (int p = 0; p < length; ++p)
        if (block.textMap[p] == finalIndex) return block.textSaved + p;
    return nullptr;
}

void writeCompanyBox(BlockObject& block, int box, const CharBoxRecord& first, const CharBoxRecord& last,
                     const char* code) {
    // The box spans from the first cell's left edge to the last cell's right edge, so the cells
    // must be passed in reading order. Equal readings in both slots keep LSP_ChooseReading from
    // altering the word.
    CharBoxRecord& out = block.boxes[box];
    out.x0 = first.x0, out.x1 = last.x1;
    out.y0 = std::min(first.y0, last.y0), out.y1 = std::max(first.y1, last.y1);
    out.w = int16_t(out.x1 - out.x0 + 1), out.h = int16_t(out.y1 - out.y0 + 1);
    out.passMark = first.passMark;
    out.wordIndex = first.wordIndex;
    setReading(out.code2, &out.score2, code, kCompanyWordScore);
    setReading(out.code, &out.score, code, kCompanyWordScore);
}

// The two output boxes before box k read as Chinese characters.
bool followsHanziPair(const BlockObject& block, int k) {
    return k > 1 && lead(block.boxes[k - 1].code2) >= kChineseLead && lead(block.boxes[k - 2].code2) >= kChineseLead;
}

// Height, top and bottom within 3 pixels of the other box.
bool agreesWith(const CharBoxRecord& c, const CharBoxRecord& other) {
    return std::abs(c.h - other.h) <= 3 && std::abs(c.y0 - other.y0) <= 3 && std::abs(c.y1 - other.y1) <= 3;
}

}  // namespace

// Returns the index of the first cell of a lower, smaller part of the line, or 0 for none. The
// search starts at 2, so 0 cannot be mistaken for a hit.
int LSP_CheckWideGap(const BlockObject* block) {
    if (!block) return 0;
    const int n = std::clamp<int>(block->cellCount, 0, kCellCapacity);
    const CharBoxRecord* c = block->cells;
    const int quarter = block->height / 4;
    for (int j = 2; j < n; ++j) {
        const CharBoxRecord& above = c[j - 1];
        const CharBoxRecord& cell = c[j];
        // In a block of 60 rows the cell must start more than 15 rows lower than the one before
        // and be more than 15 rows shorter, while still having 21 rows and a gap of over 10
        // pixels.
        if (!(cell.y0 - above.y0 > quarter && above.h - cell.h > quarter && cell.h >= 21 && cell.x0 - above.x1 > 10))
            continue;
        // All later cells must stay below the top of the larger cell, and none may both jump
        // vertically and stand apart, or the step is not the start of one run.
        bool laterPass = true;
        for (int m = j + 1; m < n && laterPass; ++m) {
            const bool below = c[m].y0 - above.y0 > above.h / 5;
            const bool stepAndGap = std::abs(c[m].y0 - c[m - 1].y0) > cell.h / 5 && c[m].gapLeft > cell.h / 5;
            laterPass = below && !stepAndGap;
        }
        if (!laterPass) continue;
        int gapsAfter = 0, gapsBefore = 0;
        for (int m = j + 1; m < n; ++m) gapsAfter += c[m].gapLeft;
        for (int m = 1; m < j; ++m) gapsBefore += c[m].gapLeft;
        const int meanAfter = n - j - 1 > 0 ? gapsAfter / (n - j - 1) : 0;
        // j is at least 2, so the divisor is at least 1. The loose part must come first: means of
        // 24 before and 10 after pass, as 20 < 24.
        const int meanBefore = gapsBefore / (j - 1);
        if (2 * meanAfter < meanBefore && meanBefore > 20) return j;
    }
    return 0;
}

// The return value is 1 on every path; the answer is in *flag, where 0 means the cell looks like a
// Chinese character and 1 that it may be read again as something else.
int LSP_TestPrevHanziPair(const BlockObject* block, int cell, int* flag, int k) {
    if (!flag) return 1;
    *flag = 0;
    if (!block || cell < 0 || cell >= kCellCapacity || k < 0 || k > kBoxCapacity) return 1;
    const CharBoxRecord& c = block->cells[cell];
    const int H = block->charHeight;
    // After two Chinese characters a cell of their size is one more of them.
    if (followsHanziPair(*block, k)) {
        const CharBoxRecord& prev = block->boxes[k - 1];
        if (c.w > H && c.h >= H) return 1;
        if (agreesWith(c, prev) && c.w > 2 * H / 3) return 1;
    }
    // A large cell standing alone, with more than two thirds of H free on both sides, is taken as
    // a Chinese character.
    if (c.w > H && c.h > H && c.gapLeft > 2 * H / 3 && c.gapRight > 2 * H / 3) return 1;
    // Two neighbouring columns that cross five strokes belong to one dense character.
    for (int x = std::max<int>(c.x0, 0); x < std::min<int>(c.x1, block->width - 1); ++x)
        if (block->colRuns[x] >= 5 && block->colRuns[x + 1] >= 5) return 1;
    *flag = 1;
    return 1;
}

// Differs from the cell version in three ways: the previous re-reading must score above 550 to
// serve as a model, an isolated box of any size counts as Chinese, and three dense columns in a
// row are needed instead of two.
int LSP_TestPrevHanziPair2(const BlockObject* block, int rawBox, int* flag, int k) {
    if (!flag) return 1;
    *flag = 0;
    if (!block || rawBox < 0 || rawBox >= kCompCapacity || k < 0 || k > kBoxCapacity) return 1;
    const CharBoxRecord& c = block->compBoxes[rawBox];
    const int H = block->charHeight;
    if (followsHanziPair(*block, k)) {
        const CharBoxRecord& prev = block->boxes[k - 1];
        if (c.w > H && c.h >= H) return 1;
        if (agreesWith(c, prev) && prev.score2 > 550 && c.w > 2 * H / 3) return 1;
    }
    // The list's ends count as wide gaps.
    const bool farBefore = rawBox < 1 || c.x0 - block->compBoxes[rawBox - 1].x1 > 2 * H / 3;
    const bool farAfter = rawBox + 1 >= block->compCount || block->compBoxes[rawBox + 1].x0 - c.x1 > 2 * H / 3;
    if (farBefore && farAfter) return 1;
    // Boxes more than three times as high as wide are released before the column test, which
    // therefore cannot hold them back.
    if (c.h > 3 * c.w) {
        *flag = 1;
        return 1;
    }
    for (int x = std::max<int>(c.x0, 0); x + 2 <= std::min<int>(c.x1, block->width - 1); ++x)
        if (block->colRuns[x] >= 5 && block->colRuns[x + 1] >= 5 && block->colRuns[x + 2] >= 5) return 1;
    *flag = 1;
    return 1;
}

// With check 0 the label is looked for in boxes i-2 and i-1, with check 1 in boxes i-3 and i-2.
// Given the upper limit on i, the first can succeed for 2 to 4 and the second for 3 and 4.
int LSP_CheckWordPair(LrcContext* context, BlockObject* block, int i, int check) {
    if (!context || !block || i > kMaxWordPairIndex) return 0;
    const int end = check == 1 ? i - 1 : i;
    if (end < 2 || end > kBoxCapacity) return 0;
    const CharBoxRecord& a = block->boxes[end - 2];
    const CharBoxRecord& b = block->boxes[end - 1];
    // Two bytes from each code make four plus the terminator; if either is not a two-byte
    // character, the comparison with the label words fails.
    char word[2 * kCandCodeBytes] = {};
    STR_CopyN(word, a.code2, 2);
    STR_CatN(word, b.code2, 2);
    const int kind = labelKind(word);
    if (kind == 0) return 0;
    if (block->outCount < 2 && check == 0) {
        // Without final boxes there is nothing to confirm the label with, so only the flag is left
        // set for later recognizer calls.
        if (uint16_t* retry = retryFlagOf(*context)) *retry = 1;
        return 0;
    }
    const int finals = std::clamp<int>(block->outCount, 0, kBoxCapacity);
    const int needed = kind == 2 && check == 1 ? kMailPairScoreChecked : kWordPairScore;
    int firstRight = -1;
    // Every final box to the right of the label must pass; one weak score, or one character unfit
    // for a phone number, rejects it. With no box there the label is accepted and becomes the
    // whole text.
    for (int f = 2; f < finals; ++f) {
        const CharBoxRecord& box = block->outBoxes[f];
        if (box.x0 <= b.x1) continue;
        if (firstRight < 0) firstRight = f;
        if (box.score < needed) return 0;
        if (kind == 1 && !TXT_IsPhoneNumberChar(uint8_t(box.code[0]))) return 0;
    }
    // With check 1 the call only answers; the block's text is rewritten for check 0 alone.
    if (check == 1) return 1;
    // The label's characters and the saved text from the first box after it; the text
    // buffer bounds the result.
    char rewritten[kBlockTextBytes] = {};
    STR_CopyN(rewritten, word, kBlockTextBytes - 1);
    const char* rest = firstRight >= 0 ? savedTextFrom(*block, firstRight) : nullptr;
    if (rest) STR_CatN(rewritten, rest, kBlockTextBytes - 1 - STR_Len(rewritten));
    STR_CopyN(block->text, rewritten, kBlockTextBytes - 1);
    return 1;
}

// On entry cell and box are the indices of the character just handled, on exit those of the last
// one written. If cells or room are lacking, both stay unchanged, and the return value is 1 either
// way.
int LSP_FixCompanyWords(BlockObject* block, int* cell, int* box, int n, int kind) {
    if (!block || !cell || !box) return 1;
    const int cells = std::min(n, std::clamp<int>(block->cellCount, 0, kCellCapacity));
    int c = *cell + 1;
    int k = *box + 1;
    const auto room = [&](int boxes) { return k + boxes <= kWritableBoxes; };
    if (kind == 1) {
        // Four remaining cells mean that "限" was cut in two, so its box is made from both halves.
        const bool four = cells - c == 4;
        if (cells - c < 3 || !room(3)) return 1;
        writeCompanyBox(*block, k, block->cells[c], block->cells[four ? c + 1 : c], "限");
        c += four ? 2 : 1;
        writeCompanyBox(*block, ++k, block->cells[c], block->cells[c], "公");
        writeCompanyBox(*block, ++k, block->cells[c + 1], block->cells[c + 1], "司");
        ++c;
    } else {
        if (c >= cells || !room(1)) return 1;
        writeCompanyBox(*block, k, block->cells[c], block->cells[c], kind == 3 ? "址" : "理");
    }
    *cell = c;
    *box = k;
    return 1;
}

int LSP_ChooseReading(LrcContext* /*context*/, BlockObject* block) {
    if (!block) return 1;
    const int count = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    // Runs from left to right and exchanges in place, so a box sees its left neighbours after
    // their choice and its right neighbours before theirs.
    for (int i = 0; i < count; ++i) {
        CharBoxRecord& box = block->boxes[i];
        const Around a = around(*block, i);
        if (keepsChineseReading(*block, box, a)) continue;
        const Weight weight = sizeWeight(*block, box, contextWeight(*block, box, a));
        // Equal scores leave the box alone. A re-reading of 900 weighted 7/10 counts 630 and loses
        // to a first reading of 700.
        if (box.score2 * weight.num / weight.den >= box.score) continue;
        char code[kCandCodeBytes];
        setCode(code, box.code);
        const uint16_t score = box.score;
        setReading(box.code, &box.score, box.code2, box.score2);
        setReading(box.code2, &box.score2, code, score);
    }
    return 1;
}

int LSP_RemergePass(LrcContext* context, BlockObject* block, int start) {
    if (!context || !block) return 0;
    if (!block->idCardMode) return SvLaSp(context, block);
    start = std::max(start, 0);
    int n = block->cellCount;
    int gap = 0;
    if (block->height >= kWideGapBlockHeight && block->cellCount <= kWideGapMaxCells && start == 0) {
        gap = LSP_CheckWideGap(block);
        // Only the cells before the step are rebuilt in this pass.
        if (gap > 0) n = gap;
    }
    n = std::clamp(n, 0, kCellCapacity);
    LSP_RebuildCells(block, start, n);
    // LSP_RebuildCells may change the number of cells, so the limit is read again unless the pass
    // covers only part of the line.
    if (start == 0 && gap == 0) n = std::clamp<int>(block->cellCount, 0, kCellCapacity);
    // Must happen before the walk, because LSP_CheckWordPair builds the new text from textSaved.
    if (start == 0 && n == block->cellCount && savedTextIsLatinLabel(*block)) {
        block->scratchText[0] = 0;
        STR_CopyN(block->textSaved, block->text, kBlockTextBytes - 1);
    }

    Rebuild rebuild(*context, *block, Source::Cells);
    rebuild.setWideGap(gap > 0);
    for (int i = start; i < n && !rebuild.full(); ++i) {
        if (rebuild.skipTo_ > i) continue;
        const CharBoxRecord* next = i + 1 < n ? &block->cells[i + 1] : nullptr;
        const auto step = rebuild.write(i, block->cells[i], next, n, start);
        // Leaves before finish, so the text written by the label check stands and boxCount is not
        // updated.
        if (step == Rebuild::Step::EndPass) return 0;
        if (step == Rebuild::Step::StopLoop) break;
    }
    return finish(*context, *block, rebuild.written(), n);
}

int SvLaSp(LrcContext* context, BlockObject* block) {
    if (!context || !block) return 0;
    // The codes are gathered before the merge, which sets the number of raw boxes the walk relies
    // on.
    BLK_GatherPieceCodes(block);
    block->compCount = int16_t(BLK_MergeOverlappingBoxes(block));
    const int raws = std::clamp<int>(block->compCount, 0, kCompCapacity);
    Rebuild rebuild(*context, *block, Source::RawBoxes);
    for (int i = kFirstRawBox; i < raws && !rebuild.full(); ++i) {
        CharBoxRecord& raw = block->compBoxes[i];
        if (raw.deleted) continue;
        const CharBoxRecord* next = nullptr;
        // Deleted records are passed over here too, so gaps and heights are compared with a box
        // that will really be written.
        for (int j = i + 1; j < raws && !next; ++j)
            if (!block->compBoxes[j].deleted) next = &block->compBoxes[j];
        // The result can be ignored: EndPass and StopLoop arise only when the source is the cells.
        rebuild.write(i, raw, next, raws, 0);
    }
    return finish(*context, *block, rebuild.written(), raws);
}

}  // namespace qx
