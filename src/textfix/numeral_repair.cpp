// Punctuation, digits and single Latin letters settled by their size and their place in
// the text line.
#include "textfix/numeral_repair.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "block/box_predicates.h"
#include "block/line_context.h"
#include "textfix/address_repair_mail.h"
#include "textfix/box_view.h"

namespace qx {

namespace {

// Compared with block->language: the sign, zero, thin-letter and stroke rules of
// LSP_RepairPunctuation run only for this value, as does the full-stop rule of oneByteMarks.
constexpr int kLanguageGbk = 2;
constexpr int kRunBytes = 7;        // a Latin run this long is no misread number
constexpr int kLevelMargin = 4;     // a run member's top and bottom stay this close
constexpr int kDotStrokes = 2;

// A reading in its place: sizes with the axes exchanged for text on its side.
struct Place {
    // Points into the caller's buffer, so a rule that calls set changes the box's reading at once
    // and later is() tests see the new code.
    char* r;
    int x0, y0, x1, y1, T, B;
    BlockObject& block;
    bool swapped;
    // Only w and h follow the exchange for sideways text. The gaps above and below are still
    // measured along y, and H and W stay as the block gives them, so rules for sideways text often
    // need their own branch.
    int w, h, above, below, H, W;
    bool idMode;

    // Box edges are inclusive, hence the + 1 in the sizes. A box reaching outside the band gets a
    // gap of 0, not a negative one.
    Place(char* reading, int ax0, int ay0, int ax1, int ay1, int t, int b, BlockObject& blk)
        : r(reading), x0(ax0), y0(ay0), x1(ax1), y1(ay1), T(t), B(b), block(blk),
          swapped(blk.latinPassSwitch != 0), H(blk.charHeight), W(blk.charWidth), idMode(blk.idCardMode != 0) {
        w = x1 - x0 + 1;
        h = y1 - y0 + 1;
        if (swapped) std::swap(w, h);
        above = std::max(y0 - T, 0);
        below = std::max(B - y1, 0);
    }
    bool is(const char* code) const { return sameCode(r, code); }
    // The constant true lets a rule write and report its match in one return statement; it does
    // not mean that the code differs from the old one.
    bool set(const char* code) {
        setCode(r, code);
        return true;
    }
    // The rectangle keeps its image coordinates; the last argument carries the sideways case,
    // because callers compare the result with the already exchanged h.
    int largestInk() const { return BLK_CountInkInRect(block.image, x0, y0, x1, y1, swapped ? 1 : 0); }
};

// ---- two-byte readings ----

struct Mapping {
    const char* from;
    const char* to;
};
// Used only in id-card mode, where signs are wanted in one byte. Several signs may share a target:
// both the semicolon and the equals sign become a colon.
constexpr Mapping kIdCardHalfWidth[] = {{"／", "/"}, {"，", ","}, {"＃", "#"}, {"：", ":"}, {"；", ":"},
                                       {"＝", ":"}, {"·", "-"}, {"！", "1"}, {"－", "-"}};

bool idCardSigns(Place& x) {
    if (!x.idMode) return false;
    for (const Mapping& m : kIdCardHalfWidth)
        if (x.is(m.from)) return x.set(m.to);
    // The sign is told from the character by height: with H = 40 a reading 31 high becomes "+",
    // one 32 high stays "十".
    if (x.is("十") && x.h < 4 * x.H / 5) return x.set("+");
    if (x.is("入") && x.h < x.w - 1) return x.set("八");
    if (x.is("二") && x.h > 2 * x.w) return x.set(":");
    if (x.is("井") && x.h < 4 * x.H / 5) return x.set("#");
    return false;
}

// Works on exchanged sizes, so w runs along the reading direction. With H = 40 a one-like at least
// 35 long is the numeral "一", and a zero-like of at most 13 by 13 is a full stop.
bool sidewaysStrokes(Place& x) {
    if (!x.swapped) return false;
    const bool lone = x.r[0] && !x.r[1];
    if (lone && x.w >= 7 * x.H / 8 && TXT_IsOneLike(leadOf(x.r))) return x.set("一");
    if (lone && TXT_IsZeroLike(leadOf(x.r)) && 3 * x.w <= x.H && 3 * x.h <= x.H) return x.set("。");
    return false;
}

// "二"/"工" and "三"/"王" differ in one upright stroke.
bool uprightStroke(Place& x) {
    if (!(x.is("二") || x.is("工") || x.is("三") || x.is("王"))) return false;
    // The count must reach three quarters of the height, so a box 32 high needs 24. The test works
    // both ways: the stroke adds to "二" or "三" and its absence takes it from "工" or "王".
    const bool stroke = x.largestInk() >= 3 * x.h / 4;
    if (!stroke && x.is("工")) return x.set("二");
    if (!stroke && x.is("王")) return x.set("三");
    if (stroke && x.is("二")) return x.set("工");
    if (stroke && x.is("三")) return x.set("王");
    return false;
}

bool yuanAndYue(Place& x) {
    // The two top bars of "元" have a blank row between them, while in "无" a stroke crosses it. Ink
    // in all rows of the top third, the first row left out, therefore means "无". The test reads
    // image rows and so is skipped for sideways text.
    if (x.is("元") && !x.swapped && BLK_MinInkInRows(x.block.image, x.x0, x.y0 + 1, x.x1, x.y0 + x.h / 3) > 0)
        return x.set("无");
    if (x.is("曰") && x.w < x.h) return x.set("日");
    return false;
}

bool blackSquare(Place& x) {
    if (!x.is("■")) return false;
    if (x.w >= x.W && x.h < x.H / 2) return x.set("一");
    if (3 * x.w <= x.W && x.h >= 4 * x.H / 5) return x.set("1");
    return false;
}

// The tests run from the largest shape to the smallest, and their order decides. With H = W = 30,
// 25 by 25 is a square, a width of 45 a long dash, above 20 "一"; a box 18 by 8 reaches the ratio
// test (36 > 24) and becomes "-". Once the reading is one of the two dashes the result is true,
// even if the code stays the same.
bool dashes(Place& x) {
    if (!(x.is("一") || x.is("—"))) return false;
    if (x.w >= 5 * x.W / 6 && x.h >= 5 * x.H / 6) return x.set("■");
    if (x.w >= std::max(4 * x.W / 3, 3 * x.H / 2)) return x.set("—");
    if (3 * x.w > 2 * x.H) return x.set("一");
    if (2 * x.w > 3 * x.h) return x.set("-");
    if (x.h >= x.H / 2) return x.set("l");
    return x.set(".");
}

// Comma and apostrophe share a shape and differ in height within the band. Both directions use the
// same limit, two thirds of the gap below: with 12 below, a mark with 6 above is an apostrophe and
// one with 8 above a comma.
bool smallMarks(Place& x) {
    bool turned = false;  // a sideways apostrophe is a comma; the later rules still apply
    if (x.swapped) {
        if (x.is("口") && x.w < x.H / 2 && x.h < x.H / 2) return x.set("。");
        if (x.is("’")) turned = x.set("，");
    } else if (x.is("，") && x.above < 2 * x.below / 3) {
        return x.set("’");
    }
    if (x.is("’") && x.above >= 2 * x.below / 3) return x.set("，");
    if (x.is("·") && x.above > 2 * x.below) return x.set(".");
    // A ring this tall is no full stop. With H = 30 a height of 20 to 29 gives "o", and 30 or more
    // gives "0".
    if (x.is("。") && x.h >= 2 * x.H / 3) return x.set(x.h < x.H ? "o" : "0");
    if (x.is("口") && x.w < x.H / 2 && x.h < x.H / 2) return x.set("。");
    return turned;
}

// ---- one-byte readings ----

struct Neighbours {
    const CharBoxRecord* prev;
    const CharBoxRecord* next;
};

bool guillemets(Place& x) {
    // Guillemets fill most of the line and reach near its bottom; with H = 30 that is more than 20
    // high with less than 10 below. Otherwise the pair is taken as a raised quotation mark.
    const bool mark = x.below < x.H / 3 && 3 * x.h > 2 * x.H;
    if (x.is("<<")) return x.set(mark ? "《" : "“");
    if (x.is(">>")) return x.set(mark ? "》" : "”");
    return false;
}

bool bottomNear(const CharBoxRecord* box, int y1, int H) {
    // True only for a neighbour ending level with y1 or up to H / 3 lower; one that ends higher,
    // or is absent, does not count.
    return box && box->y1 - y1 >= 0 && box->y1 - y1 <= H / 3;
}

// Two short strokes become a double quote only if neither neighbour ends near their bottom, that
// is, if they hang above the line's foot.
bool doubleSlash(Place& x, const Neighbours& nb) {
    if (x.idMode || !x.is("//")) return false;
    if (bottomNear(nb.prev, x.y1, x.H) || bottomNear(nb.next, x.y1, x.H) || x.h >= x.H / 2) return false;
    return x.set("\"");
}

bool tallDot(Place& x) {
    if (x.swapped || !(x.is(",") || x.is("."))) return false;
    // With H = 40 and a width of 8 the box must be at least 31 high; a dot or comma never has such
    // a shape, a stroke does.
    if (4 * x.h <= 3 * x.H || x.h < 5 * x.w / 2) return false;
    return x.set("l");
}

// The id-card counterpart of fullWidthMarks: results stay in one byte, except where a wide colon
// or a long sideways stroke is really a Chinese character.
bool idCardOneByte(Place& x) {
    if (x.is("!")) return x.set("1");
    if (x.is(":")) {
        if (x.swapped || 2 * x.w <= x.W) return false;
        return x.set("二");
    }
    if (!x.swapped) return false;
    if ((TXT_IsOneLike(leadOf(x.r)) || x.is("t")) && 2 * x.h < x.w) return x.set("一");
    if ((x.is("<") || x.is("c") || x.is("C")) && 5 * x.w > 4 * x.H) return x.set("八");
    return false;
}

// A column through a ring meets ink twice, through a solid dot once. Four columns around the
// middle are tested, for x0 = 100 and x1 = 109 columns 102 to 105, and fullWidthMarks asks for two
// hits. Columns outside the block, or a block with no run table, count as no hit.
int middleRunsOfTwo(const BlockObject& block, int x0, int x1) {
    const int middle = (x0 + x1) / 2;
    int count = 0;
    for (int x = middle - 2; x <= middle + 1; ++x)
        if (x >= 0 && x < block.width && block.colRuns && block.colRuns[x] == kDotStrokes) ++count;
    return count;
}

bool fullWidthMarks(Place& x, const Neighbours& nb) {
    if (x.is(":")) {
        if (!x.swapped && 2 * x.w > x.W) {
            // Two stacked bars are "二" when they are high for the line or for either neighbour:
            // with H = 30 above 24, but beside a neighbour 25 high already above 20. Lower bars
            // are an equals sign.
            const bool tall = 5 * x.h > 4 * x.H || (nb.prev && 5 * x.h > 4 * nb.prev->h) ||
                              (nb.next && 5 * x.h > 4 * nb.next->h);
            return x.set(tall ? "二" : "=");
        }
        return x.set("：");
    }
    static constexpr Mapping kFullWidth[] = {{"?", "？"}, {"!", "！"}, {";", "；"}, {"\"", "”"}};
    for (const Mapping& m : kFullWidth)
        if (x.is(m.from)) return x.set(m.to);
    if (x.is("'") && !x.swapped) return x.set("’");
    if (x.is(",") && x.below < x.H / 2) return x.set("，");
    // A tailed comma can be read as "9"; it is accepted only when small and near the foot of the
    // band, so that a real digit is kept.
    if (x.is("9") && 3 * x.above > 2 * x.H && x.below < x.H / 4 && x.h < x.H / 2) return x.set("，");
    if (x.is(".") && x.h < x.H / 2 && middleRunsOfTwo(x.block, x.x0, x.x1) >= 2) return x.set("。");
    return false;
}

// Sets leave when the shape is too large for a full stop yet fits no other rule. The caller must
// then stop, or the later small-mark rules would judge a real letter or digit.
bool zeroLikes(Place& x, const Neighbours& nb, bool& leave) {
    if (!TXT_IsZeroLike(leadOf(x.r)) || x.r[1]) return false;
    // With H = 40 both sides must reach 38. This comes before the digit test, which would turn
    // such a circle into "0" after a digit.
    if (x.w >= 95 * x.H / 100 && x.h >= 95 * x.H / 100) return x.set("O");
    if (x.h >= 3 * x.H / 4) {
        const bool afterDigit = nb.prev && TXT_IsDigitLike(leadOf(nb.prev->code));
        if (afterDigit || x.swapped || x.h >= 4 * x.w / 3) return x.set("0");
    }
    if (x.h >= x.H / 2 || x.w >= x.H / 2) {
        // A mid-sized ring still counts as a mark when it follows a Chinese box, starts more than
        // its own height below that box's top, and has more than twice its width free before the
        // next box.
        const bool apart = isChineseBox(nb.prev) && x.y0 > nb.prev->y0 + x.h && nb.next && nb.next->x0 > x.x1 + 2 * x.w;
        if (!apart) {
            leave = true;
            return false;
        }
    }
    if (x.swapped) return x.set(4 * x.below > x.H ? "。" : "o");
    // With a band from 0 to 39 and H = 36 the limit is max(19, 12) = 19, so a ring with 20 rows
    // above it is a full stop and one with 19 is "o".
    return x.set(x.above > std::max((x.B - x.T) / 2, x.H / 3) ? "。" : "o");
}

bool lowMarks(Place& x, const Neighbours& nb) {
    if (x.idMode || 2 * x.h > x.H) return false;
    const bool low = x.swapped ? 3 * x.below > x.H : 3 * x.above > x.H;
    if (!low) return false;
    if (x.is("\\") || x.is(")")) return x.set("、");
    if (!(x.is("a") || x.is("D") || x.is("Q") || x.is("e") || x.is("c"))) return false;
    if (nb.prev && x.y0 - nb.prev->y0 < x.H / 3) return false;
    // A missing neighbour leaves a gap of 0. A ring at least as close to the next box as to the
    // previous one, and no further off than its own width, belongs to the following word: gaps of
    // 6 and 3 at width 10 keep the letter.
    const int prevGap = nb.prev ? x.x0 - nb.prev->x1 : 0;
    const int nextGap = nb.next ? nb.next->x0 - x.x1 : 0;
    if (nb.next && nextGap <= prevGap && nextGap <= x.w) return false;
    return x.set("。");
}

bool thinLetters(Place& x) {
    if (x.is("t") && x.h >= 4 * x.w) return x.set("l");
    if (x.is("a") && x.h > 3 * x.w) return x.set("l");
    if (x.is("D") && 3 * x.h <= x.H) return x.set("。");
    return false;
}

bool flatStrokes(Place& x, const Neighbours& nb) {
    const int c = leadOf(x.r);
    if (TXT_IsOneLike(c) || x.is("-")) {
        // With H = W = 36 a stroke is flat at width 36 and height up to 18, or, outside id-card
        // mode, from width 27 if the height is below half the width.
        const bool flat = (2 * x.h <= x.H && x.w >= std::max(x.H, 8 * x.W / 9)) ||
                          (!x.idMode && x.w >= 3 * x.W / 4 && x.h < x.w / 2);
        if (flat) {
            // On the common baseline of a tall left neighbour and a right one, within two pixels,
            // the stroke is an underscore; in the middle of the line it is the numeral.
            const bool underline = nb.prev && 4 * nb.prev->h > 3 * x.H && nb.next &&
                                   std::abs(nb.prev->y1 - x.y1) <= 2 && std::abs(nb.next->y1 - x.y1) <= 2;
            return x.set(underline ? "_" : "一");
        }
    }
    if (x.is("I") && x.w >= 3 * x.h / 4 && x.h >= x.H / 2 && 3 * x.w > 2 * x.W)
        return x.set(4 * x.largestInk() <= 3 * x.h ? "二" : "工");
    return false;
}

// Small marks told by their place in the band; returns 0 for the one "," it keeps.
int placedMarks(Place& x) {
    const int c = leadOf(x.r);
    const bool known = TXT_IsSmallPunct(c) || TXT_IsOneLike(c) || x.is("/");
    // Readings other than marks and strokes are let in only when low and more than four times as
    // wide as high, so ordinary letters are not replaced by punctuation.
    if (!known && !(x.h < x.H / 2 && x.w > 4 * x.h)) return 0;
    if (3 * x.h <= x.H && 8 * x.above <= x.H && 3 * x.below > x.H) {
        if (!x.swapped) return x.set("'");
        if (!x.is(".") && x.h > x.w + 1) return x.set(",");
    }
    // With H = 40 a width of 50 or more gives a long dash, up to 32 a hyphen, and 33 to 49 the
    // numeral "一".
    if (3 * x.h <= x.H && x.w >= 2 * x.h && !x.swapped) {
        if (x.w >= 5 * x.H / 4) return x.set("—");
        if (5 * x.w <= 4 * x.H) return x.set("-");
        return x.set("一");
    }
    if (2 * x.h <= x.H) {
        const int topGap = x.y0 - x.T, bottomGap = x.B - x.y1;
        if (3 * topGap <= x.H && 3 * bottomGap > x.H) return x.set(x.swapped ? "," : "'");
        // A tail makes the comma: at width 5 a height of 9 gives 27 > 24 and a comma, a height of
        // 8 a full stop.
        if (3 * topGap > x.H && !(x.is(",") && !x.idMode)) return x.set(3 * x.h > 4 * (x.w + 1) ? "," : ".");
        if (x.is(",") && !x.idMode) return 0;
        if (x.swapped && x.h > x.w + 1) {
            x.set(",");
            return 0;
        }
        if (2 * x.w > x.H) return 0;
        if (!x.is(".")) return x.set(".");
    }
    if (x.is(".") && 3 * (x.y0 - x.T) > x.H && 3 * (x.B - x.y1) > x.H && std::abs(x.w - x.h) < 4) return x.set("·");
    return 0;
}

}  // namespace

int LSP_FixPunctChar(char* reading, int x0, int y0, int x1, int y1, int bandTop, int bandBottom,
                     BlockObject* block) {
    if (!reading || !block) return 0;
    Place x(reading, x0, y0, x1, y1, bandTop, bandBottom, *block);
    // The first rule that matches ends the chain, so a reading gets one correction here. The
    // id-card rules stand first because they take signs to one byte before the general rules see
    // them.
    if (idCardSigns(x) || sidewaysStrokes(x) || uprightStroke(x) || yuanAndYue(x) || blackSquare(x) || dashes(x))
        return 1;
    if (x.w >= x.H / 2) return 0;
    return smallMarks(x) ? 1 : 0;
}

// Handles one-byte codes only. Two-character readings pass the guillemet and double-slash rules
// and then leave; a null or empty reading returns 0.
int LSP_RepairPunctuation(char* reading, int x0, int y0, int x1, int y1, int bandTop, int bandBottom,
                          BlockObject* block, const CharBoxRecord* previous, const CharBoxRecord* next) {
    if (!reading || !block || !reading[0] || leadOf(reading) >= 128) return 0;
    Place x(reading, x0, y0, x1, y1, bandTop, bandBottom, *block);
    const Neighbours nb{previous, next};
    if (guillemets(x) || doubleSlash(x, nb)) return 1;
    if (reading[1]) return 0;
    int changed = 0;
    // The folded letter is written straight away, so the later rules test the new case, and
    // changed keeps the result at 1 if none of them matches.
    const int folded = BLK_FoldCaseByPos(leadOf(reading), x.h, x.H);
    if (folded != leadOf(reading)) {
        reading[0] = static_cast<char>(folded);
        changed = 1;
    }
    if (tallDot(x)) return 1;
    if (block->language != kLanguageGbk) return changed;
    if (x.is("+") && 5 * x.h > 4 * x.H) return x.set("十");
    if (x.idMode ? idCardOneByte(x) : fullWidthMarks(x, nb)) return 1;
    bool leave = false;
    if (zeroLikes(x, nb, leave)) return 1;
    if (leave) return changed;
    if (lowMarks(x, nb) || thinLetters(x) || flatStrokes(x, nb)) return 1;
    return placedMarks(x) ? 1 : changed;
}

namespace {

// The walk of LSP_FixNumeralsPunct over the working boxes.
struct NumeralWalk {
    BlockObject& block;
    char run[kRunBytes + 1] = {};
    int runLength = 0;
    // Once set it stays until resetRun, so the rest of a run that is too long or uneven is ignored
    // and settleRun leaves its boxes alone.
    bool runDropped = false;
    const CharBoxRecord* lastMember = nullptr;

    void resetRun() {
        runLength = 0;
        run[0] = 0;
        runDropped = false;
        lastMember = nullptr;
    }
};

bool digitReading(unsigned char c) { return TXT_IsDigitLike(c) || c == 'S' || c == 's' || c == 'g'; }

unsigned char asDigit(const CharBoxRecord& box) {
    const unsigned char c = static_cast<unsigned char>(box.code2[0]);
    if (c == 'g') return '9';
    // "S" stands for 8 if the first candidate says so, else for 5: a run "S5g" becomes 559, or 859
    // when "8" leads the candidates of its first box.
    if (c == 'S' || c == 's') return sameCode(box.cands.codes[0], "8") ? '8' : '5';
    if (TXT_IsOneLike(c)) return '1';
    if (TXT_IsZeroLike(c)) return '0';
    return c;
}

// A Latin run of one to six bytes between Chinese boxes: digits, or capitals.
void settleRun(NumeralWalk& walk, int i) {
    const int n = walk.runLength;
    if (walk.runDropped || n < 1 || n > 6) return;
    bool allDigits = true;
    int capitals = 0, digits = 0;
    bool smallClue = false;
    for (int k = 0; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(walk.run[k]);
        allDigits = allDigits && digitReading(c);
        if (TXT_IsUpperCaseClue(c)) ++capitals;
        if (TXT_IsDigit(c)) ++digits;
        if (c == 'e' || c == 'a' || c == 'n') smallClue = true;
    }
    // Capitals win by strict majority, or by matching the number of digits when no e, a or n
    // speaks for lower case. One capital clue and one digit in a run of three pass by the second
    // test only.
    const bool toCapitals = 2 * capitals > n || (capitals > 0 && !smallClue && capitals >= digits);
    if (!allDigits && !toCapitals) return;
    // Walks back from the Chinese box that ended the run. The bytes come from the boxes as they
    // stand now, not from the copy in run.
    for (int k = i - 1; k >= 0 && isLatinBox(&walk.block.boxes[k]); --k) {
        CharBoxRecord& box = walk.block.boxes[k];
        box.code2[0] = static_cast<char>(allDigits ? asDigit(box) : TXT_ToUpperLookalike(leadOf(box.code2)));
        box.score2 = kRuleScore;
    }
}

struct Around {
    CharBoxRecord& c;
    CharBoxRecord* p;
    CharBoxRecord* n;
    int T, B;
};

Around around(BlockObject& block, int i) {
    CharBoxRecord& c = block.boxes[i];
    CharBoxRecord* p = boxAt(block, i - 1);
    CharBoxRecord* n = boxAt(block, i + 1);
    int T = c.y0, B = c.y1;
    // The band is the union of the box and its existing neighbours: a box from 20 to 30 after one
    // from 5 to 38 gets 5 to 38. At either end of the line one box fewer takes part.
    for (const CharBoxRecord* box : {p, n})
        if (box) {
            T = std::min<int>(T, box->y0);
            B = std::max<int>(B, box->y1);
        }
    return {c, p, n, T, B};
}

void dashBetweenChinese(Around& a) {
    if (!sameCode(a.c.code2, "--") || !isChineseBox(a.p) || !isChineseBox(a.n)) return;
    const int ph = a.p->h;
    if (a.c.w >= 5 * ph / 4) return;
    // The strokes must lie inside the previous character's height with more than a quarter free on
    // both sides; with ph = 40 that is over 10 above and below.
    if (4 * (a.c.y0 - a.p->y0) > ph && 4 * (a.p->y1 - a.c.y1) > ph) setCode(a.c.code2, "一");
}

int middleInk(const BlockObject& b, const CharBoxRecord& box) {
    const int x = (box.x0 + box.x1) / 2;
    return x >= 0 && x < b.width && b.colInk ? b.colInk[x] : 0;
}
int middleRuns(const BlockObject& b, const CharBoxRecord& box) {
    const int x = (box.x0 + box.x1) / 2;
    return x >= 0 && x < b.width && b.colRuns ? b.colRuns[x] : 0;
}

void exclamation(BlockObject& b, Around& a) {
    if (b.idCardMode) return;
    CharBoxRecord& c = a.c;
    const int ch = leadOf(c.code2);
    const bool shape = (isOneByte(c.code2) && (TXT_IsOneLike(ch) || ch == 'i' || ch == ':')) ||
                       (sameCode(c.code2, "t") && c.w < c.h / 3) ||
                       (sameCode(c.code2, "：") && 5 * middleInk(b, c) > 3 * b.charHeight);
    // The middle column must be inked over more than three quarters of the height, 23 of 30 rows
    // for example, which leaves room for the gap above the dot.
    if (!shape || c.passMark != 0 || c.h <= 2 * c.w || 4 * middleInk(b, c) <= 3 * c.h) return;
    const bool apart = !a.p || a.p->y1 > c.y1 + c.w || middleRuns(b, *a.p) == 2;
    if (!apart) return;
    if (BLK_HasInkBelow(&b, c.x0, c.y0, c.x1, c.y1, ch) == 1) setCode(c.code2, "！");
}

void chineseNumerals(BlockObject& b, Around& a) {
    if (!b.latinPassSwitch) return;
    // The previous box has already been through the walk, so a numeral it was corrected to counts
    // here; the next box still has its earlier reading.
    const bool numeralBeside = (a.p && GBK_IsChineseDigit(a.p->code2)) || (a.n && GBK_IsChineseDigit(a.n->code2));
    if (!numeralBeside) return;
    static constexpr Mapping kNumerals[] = {{"大", "六"}, {"入", "八"}, {"人", "八"}, {"田", "四"}, {"正", "五"}};
    for (const Mapping& m : kNumerals)
        if (sameCode(a.c.code2, m.from)) return setCode(a.c.code2, m.to);
}

bool hasCandidate(const ShortCandidates& list, const char* code) {
    // The clamp keeps the loop inside the candidate table whatever count holds.
    for (int k = 0; k < std::clamp<int>(list.count, 0, kShortCands); ++k)
        if (sameCode(list.codes[k], code)) return true;
    return false;
}

void oneByteMarks(BlockObject& b, Around& a) {
    const int H = b.charHeight;
    CharBoxRecord& c = a.c;
    if (!b.idCardMode && b.language == kLanguageGbk && sameCode(c.code2, ".") && isChineseBox(a.p) &&
        middleRuns(b, *a.p) < 2) {
        if (sameCode(c.cands.codes[1], "\\")) setCode(c.code2, "、");
        else if (c.h > c.w) setCode(c.code2, "，");
    }
    // With H = 36 the mark must end more than 12 rows above the bottoms of both neighbours, so at
    // the edge of a line no quote is made. The bracket among the candidates gives the direction of
    // the curve.
    const bool raised = a.p && a.n && 3 * (a.p->y1 - c.y1) > H && 3 * (a.n->y1 - c.y1) > H && c.h < H / 2 &&
                        c.h > c.w + 1;
    if (!raised) return;
    if (hasCandidate(c.cands, "(")) setCode(c.code2, "‘");
    else if (sameCode(c.code2, ",") || hasCandidate(c.cands, ")")) setCode(c.code2, "’");
}

void collectRun(NumeralWalk& walk, const CharBoxRecord& c) {
    if (!isAlnumReading(c.code2) || walk.runDropped) return;
    if (walk.lastMember &&
        (std::abs(c.y0 - walk.lastMember->y0) > kLevelMargin || std::abs(c.y1 - walk.lastMember->y1) > kLevelMargin)) {
        walk.runDropped = true;
        return;
    }
    const int n = static_cast<int>(std::strlen(c.code2));
    // Checked before the copy: at most six bytes and the terminator enter the buffer. A run of 4
    // with a reading of 3 makes 7 and is dropped.
    if (walk.runLength + n >= kRunBytes) {
        walk.runDropped = true;
        return;
    }
    std::memcpy(walk.run + walk.runLength, c.code2, static_cast<size_t>(n));
    walk.runLength += n;
    walk.run[walk.runLength] = 0;
    walk.lastMember = &c;
}

bool level(const CharBoxRecord* a, const CharBoxRecord& c, int margin) {
    return a && std::abs(a->y1 - c.y1) <= margin;
}

void letterCase(BlockObject& b, Around& a) {
    CharBoxRecord& c = a.c;
    if (b.idCardMode || !isOneByte(c.code2) || sameCode(c.code2, "0")) return;
    const int ch = leadOf(c.code2);
    if (TXT_IsLetterP(static_cast<unsigned char>(ch)) && a.p && a.n) {
        auto levelPartner = [&](const CharBoxRecord* box) {
            return isAlnumReading(box->code2) && !TXT_IsLetterP(leadOf(box->code2)) && level(box, c, 3);
        };
        // A letter whose bottom is level with a neighbour's, within 3 pixels, has no part below
        // the baseline. With both neighbours present this test is final and the case rules are not
        // reached.
        if (levelPartner(a.p) || levelPartner(a.n))
            c.code2[0] = static_cast<char>(TXT_DropDescender(static_cast<unsigned char>(ch)));
        return;
    }
    if (!(TXT_IsCaseAlike(static_cast<unsigned char>(ch)) || ch == 'l')) return;
    const int H = b.charHeight;
    auto capitalise = [&] { c.code2[0] = static_cast<char>(TXT_ToUpperLookalike(static_cast<unsigned char>(ch))); };
    const CharBoxRecord* p = a.p;
    const CharBoxRecord* n = a.n;
    if (p && TXT_IsUpperByLang(leadOf(p->code2), b.language) && c.h >= p->h - 2) return capitalise();
    // After a Latin sign the following letter serves as the measure: with H = 40 the box must
    // start more than 5 rows above it to be a capital.
    if (p && isLatinBox(p) && !isAlnumReading(p->code2) && ch != 'l' && n && isAlnumReading(n->code2) &&
        8 * (n->y0 - c.y0) > H)
        return capitalise();
    // A letter starting near the top of the Chinese box before it is a capital, unless a clearly
    // lower-case letter follows; either way the neighbour on the right is not asked again.
    if (p && isChineseBox(p) && c.y0 - p->y0 < p->h / 4) {
        if (!(n && TXT_IsDistinctLower(leadOf(n->code2)))) return capitalise();
        return;
    }
    if (n && TXT_IsDistinctUpper(leadOf(n->code2)) && c.h >= n->h - 2 && level(n, c, 2)) return capitalise();
    if (n && isChineseBox(n) && c.y0 - n->y0 < n->h / 4 && !(p && TXT_IsDistinctLower(leadOf(p->code2))))
        capitalise();
}

}  // namespace

// One pass from left to right over code2: a box is judged against a previous box already corrected
// and a next one not yet visited. One-byte readings gather into a run, which is settled when a
// two-byte box follows; a run that ends the line keeps its readings. The result is 1 even for a
// null block.
int LSP_FixNumeralsPunct(BlockObject* block) {
    if (!block) return 1;
    BlockObject& b = *block;
    NumeralWalk walk{b};
    const int count = std::min<int>(b.boxCount, kBoxCapacity);
    for (int i = 0; i < count; ++i) {
        Around a = around(b, i);
        dashBetweenChinese(a);
        // Stands before the byte-count test because it, like the dash rule, can turn a one-byte
        // reading into a two-byte one, which then takes the Chinese branch and ends the run.
        exclamation(b, a);
        CharBoxRecord& c = a.c;
        if (isTwoByte(c.code2)) {
            // Both halves are stepped over, since the dash rule would judge them singly by width:
            // with H = 30 a half 30 wide would become "一".
            if (!b.idCardMode && sameCode(c.code2, "—") && a.n && sameCode(a.n->code2, "—")) {
                ++i;  // a long dash of two boxes stays
                walk.resetRun();
                continue;
            }
            LSP_FixPunctChar(c.code2, c.x0, c.y0, c.x1, c.y1, a.T, a.B, &b);
            // Must come before resetRun, which empties the run it reads.
            settleRun(walk, i);
            walk.resetRun();
            chineseNumerals(b, a);
            continue;
        }
        if (c.code2[0]) {
            LSP_RepairPunctuation(c.code2, c.x0, c.y0, c.x1, c.y1, a.T, a.B, &b, a.p, a.n);
            oneByteMarks(b, a);
        }
        // The run copies the reading before letterCase may raise it, so the digit and capital
        // counts rest on the letter as recognised and repaired, not on a case guessed from its
        // neighbours.
        collectRun(walk, c);
        letterCase(b, a);
    }
    return 1;
}

}  // namespace qx
