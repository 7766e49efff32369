// One text position of a Latin line read again joined with its previous or next box.
#include "textfix/merged_characters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "block/cyrillic.h"
#include "block/splitter.h"
#include "textfix/latin_line.h"

namespace qx {

namespace {

constexpr int kLastBoxIndex = 150;
constexpr int kTwoCharBar = 600;    // a two-character joined reading needs this score
constexpr int kWeakBar = 601;       // below this a reading needs the one-like path
constexpr int kOneLikeBar = 501;

struct Joined {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    char code[kCandCodeBytes] = {};
    int score = 0;
    ShortCandidates cands{};
    bool tried = false;

    int length() const { return static_cast<int>(strnlen(code, kCandCodeBytes)); }
};

struct Line {
    LrcContext* context;
    BlockObject& block;
    uint8_t* map;
    char* text;
    int length;
    bool cyrillic;
    int H;

    unsigned char at(int k) const { return k >= 0 && k < length ? static_cast<unsigned char>(text[k]) : ' '; }
};

bool isControlOrSpace(unsigned char ch) { return ch <= ' '; }

// Reads the union of two boxes; the common label only when both carry it unmerged.
void readJoined(Line& line, const CharBoxRecord& a, const CharBoxRecord& b, const char* tag, Joined& out) {
    out.x0 = std::min(a.x0, b.x0);
    out.x1 = std::max(a.x1, b.x1);
    out.y0 = std::min(a.y0, b.y0);
    out.y1 = std::max(a.y1, b.y1);
    const bool oneLabel = a.label == b.label && !a.mergedFlag && !b.mergedFlag;
    const int label = oneLabel ? a.label : -1;
    int x0 = out.x0, y0 = out.y0, x1 = out.x1, y1 = out.y1;
    BLK_TightenBox(&line.block, label, label, &x0, &y0, &x1, &y1);
    uint16_t score = 0;
    BLK_RecognizeBox(line.context, out.code, &score, line.block.image, static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                     static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(label),
                     static_cast<int16_t>(line.H), -1, tag);
    out.score = score;
    BLK_CopyCandidates(line.context, &out.cands);
    out.tried = true;
}

// Judges a joined reading: "H" by its bar, round letters re-cut by the splitter, and
// single strokes that a join cannot be.
void judge(Line& line, const CharBoxRecord& a, const CharBoxRecord& b, Joined& j) {
    const int H = line.H;
    bool fromH = false;
    if (std::strcmp(j.code, "H") == 0) {
        if (std::abs(a.h - b.h) > H / 4) {
            j.score = 0;
            return;
        }
        const int bar = BLK_HasInkInRange(line.block.image, j.x0, j.y0, j.x1 - j.x0 + 1, j.y1 - j.y0 + 1);
        if (bar < 0) std::strcpy(j.code, "n"), fromH = true;
        else if (bar > 0) std::strcpy(j.code, "u"), fromH = true;
    }
    const bool roundLetter = j.code[0] && std::strchr("munrw", j.code[0]) && !fromH;
    if (roundLetter && (!j.code[1] || std::strchr("munr", j.code[1]))) {
        char split[kStemTextBytes] = {};
        const int letters = SPL_SplitTouching(j.x0, j.y0, j.x1 - j.x0 + 1, j.y1 - j.y0 + 1, &line.block, split);
        if (letters >= 2 && !(line.cyrillic && letters >= 3)) {
            std::strncpy(j.code, split, kCandCodeBytes - 1);
            j.code[kCandCodeBytes - 1] = 0;
        }
    }
    const int spanHeight = j.y1 - j.y0 + 1;
    if (std::strcmp(j.code, "n") == 0 && spanHeight > H) j.score = 0;
    const bool stroke = (j.code[0] == 'l' || j.code[0] == 'I') && (!j.code[1] || (j.code[1] == 'l' && !j.code[2]));
    if (stroke && spanHeight < H) j.score = 0;
}

bool strokeOrColon(unsigned char ch) { return TXT_IsStrokeLike(ch) || ch == ':'; }
int lowered(int score) { return score * 19 / 20; }

bool passesBars(const Joined& j, bool allowOneLike, const Line& line, int p, const CharBoxRecord& box) {
    if (j.length() >= 3 || !j.tried) return false;
    if (j.length() == 2 && j.score < kTwoCharBar) return false;
    if (j.score < kWeakBar) {
        if (!allowOneLike) return false;
        return j.score >= kOneLikeBar && TXT_IsOneLike(line.at(p)) && box.h < line.H;
    }
    return true;
}

void takeJoined(CharBoxRecord& box, const Joined& j) {
    box.x0 = static_cast<int16_t>(j.x0);
    box.y0 = static_cast<int16_t>(j.y0);
    box.x1 = static_cast<int16_t>(j.x1);
    box.y1 = static_cast<int16_t>(j.y1);
    box.w = static_cast<int16_t>(j.x1 - j.x0 + 1);
    box.h = static_cast<int16_t>(j.y1 - j.y0 + 1);
    std::memset(box.code, 0, sizeof box.code);
    std::memcpy(box.code, j.code, kCandCodeBytes);
    box.score = static_cast<uint16_t>(j.score);
    box.cands = j.cands;
}

char firstCharOf(const Joined& j, bool cyrillic) {
    const unsigned char c = static_cast<unsigned char>(j.code[0]);
    return static_cast<char>(cyrillic ? CYR_MapLookalike(c, 0) : c);
}

// The box joined on the left and its text position: the box before, or across a deleted
// position the one before that.
struct LeftPartner {
    int box;
    int pos;
};

LeftPartner leftPartnerOf(const Line& line, int b, int p) {
    if (line.at(p - 1) == static_cast<unsigned char>(kDeletedPosition) && b > 2) return {b - 2, p - 2};
    return {b - 1, p - 1};
}

// A join wider than 5/4 H must stay within one component (or, in Cyrillic, below 2 H);
// none may be wider than 5/3 H.
bool mayJoinLeft(const Line& line, const CharBoxRecord& left, const CharBoxRecord& box) {
    const int H = line.H;
    const int width = box.x1 - left.x0;
    bool allowed = !left.deleted;
    if (allowed && width >= 5 * H / 4) {
        const bool sameComponent = left.label == box.label && width < 2 * std::min(left.h, box.h);
        allowed = (line.cyrillic && width < 2 * H) || sameComponent;
    }
    if (allowed && 3 * width > 5 * H) allowed = false;
    return allowed;
}

// The right join is tried inside the word and the box table; at the word's end only when
// the caller drops the position after it as well.
bool rightJoinWanted(const Line& line, int b, int p, int wordEnd, int mode) {
    const bool wordEndStop = p + 1 == wordEnd && isControlOrSpace(line.at(p + 1)) && mode != kJoinNextAndDropAfter;
    return mode >= 0 && p + 1 < line.length && !wordEndStop && b + 1 < line.block.boxCount && b + 1 < kLastBoxIndex;
}

// Touching boxes join; apart, a stroke on the right within 5/4 H, a Cyrillic one-like
// close by, or a Cyrillic pair no wider than the lower box is high.
bool mayJoinRight(const Line& line, const CharBoxRecord& box, const CharBoxRecord& right) {
    if (right.deleted) return false;
    const int H = line.H;
    const int gap = right.x0 - box.x1;
    const int width = right.x1 - box.x0;
    if (gap <= 2) return true;
    const bool strokeRight = TXT_IsStrokeLike(static_cast<unsigned char>(right.code[0])) && width < 5 * H / 4;
    const bool cyrOneLike = line.cyrillic && TXT_IsOneLike(static_cast<unsigned char>(box.code[0])) && gap < H / 4;
    return strokeRight || cyrOneLike || (line.cyrillic && width <= std::min(box.h, right.h));
}

// In a Latin line a joined "H" of two low boxes is a 'u'.
void readRightJoin(Line& line, const CharBoxRecord& box, const CharBoxRecord& right, Joined& next) {
    readJoined(line, box, right, "MerWrCh2", next);
    judge(line, box, right, next);
    if (!line.cyrillic && std::strcmp(next.code, "H") == 0 && box.h < line.H && right.h < line.H)
        std::strcpy(next.code, "u");
}

// A Latin join read as a double quote taller than 2/3 H leaves the position as it is:
// at that height the two strokes are a pair such as "11" or "ll", on either side.
bool isTallDoubleQuote(const Line& line, const Joined& j) {
    return !line.cyrillic && j.tried && std::strcmp(j.code, "\"") == 0 && 3 * (j.y1 - j.y0 + 1) > 2 * line.H;
}

// A join counts a little less where no stroke or colon stands beyond it (and, on the
// right, where a one-like that is no stroke follows); the left one only across owners.
void lowerScoresByContext(const Line& line, const CharBoxRecord& box, const LeftPartner& partner, int p,
                          Joined& previous, Joined& next) {
    if (previous.tried) {
        const CharBoxRecord& left = line.block.boxes[partner.box];
        if (!strokeOrColon(line.at(partner.pos - 1)) && left.owner != box.owner) previous.score = lowered(previous.score);
    }
    if (next.tried) {
        if (!strokeOrColon(line.at(p + 2))) next.score = lowered(next.score);
        if (TXT_IsOneLike(line.at(p + 2)) && !TXT_IsStrokeLike(line.at(p + 3))) next.score = lowered(next.score);
    }
}

}  // namespace

int MerWrCh(LrcContext* context, BlockObject* block, uint8_t* map, char* text, int wordStart, int wordEnd, int p,
            int mode, int cyrillic) {
    if (!block || !map || !text || p < 0 || p >= kBlockTextBytes - 1) return 0;
    Line line{context, *block, map, text, static_cast<int>(strnlen(text, kBlockTextBytes - 1)), cyrillic != 0,
              block->charHeight};
    (void)wordStart;
    const int b = map[p];
    if (b >= kLastBoxIndex || b >= block->boxCount) return 0;
    CharBoxRecord& box = block->boxes[b];
    if (!box.code[0] || box.code[1]) return 0;

    Joined previous;
    LeftPartner partner{b - 1, p - 1};
    if (mode <= 0 && b > 0 && p > 0 && line.at(p - 1) != ' ') {
        partner = leftPartnerOf(line, b, p);
        const CharBoxRecord& left = block->boxes[partner.box];
        if (mayJoinLeft(line, left, box)) {
            readJoined(line, left, box, "MerWrCh", previous);
            judge(line, left, box, previous);
        }
    }

    Joined next;
    if (rightJoinWanted(line, b, p, wordEnd, mode)) {
        const CharBoxRecord& right = block->boxes[b + 1];
        if (mayJoinRight(line, box, right)) {
            readRightJoin(line, box, right, next);
        }
    }
    if (isTallDoubleQuote(line, previous) || isTallDoubleQuote(line, next)) return 0;

    lowerScoresByContext(line, box, partner, p, previous, next);

    const bool previousWins = previous.tried && previous.score > next.score && passesBars(previous, true, line, p, box) &&
                              !(line.cyrillic && CYR_HasNoLookalike(static_cast<unsigned char>(previous.code[0])));
    if (previousWins) {
        takeJoined(block->boxes[partner.box], previous);
        box.deleted = 1;
        text[partner.pos] = firstCharOf(previous, line.cyrillic);
        text[p] = previous.code[1] ? previous.code[1] : kDeletedPosition;
        return 1;
    }
    const bool nextWins = next.tried && next.score > previous.score && passesBars(next, false, line, p, box);
    if (nextWins) {
        takeJoined(box, next);
        block->boxes[b + 1].deleted = 1;
        text[p] = firstCharOf(next, line.cyrillic);
        text[p + 1] = next.code[1] ? next.code[1] : kDeletedPosition;
        if (mode == kJoinNextAndDropAfter && p + 2 < line.length) text[p + 2] = kDeletedPosition;
        return 1;
    }
    return 0;
}

}  // namespace qx
