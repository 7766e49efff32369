// Merging of components for the re-split of over-wide boxes, and shape operations on
// boxes of the block image: a row-run test of a wide box, a 3 x 3 closing of a label
// image, a revision of some letter and digit readings by their outline, and the layout
// class of an accented letter's marks.
#include "block/relabel_component_merge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/strings.h"
#include "block/block_object.h"
#include "g2b/components.h"

namespace qx {

namespace {

void setRect(CharBoxRecord& box, int x0, int y0, int x1, int y1) {
    box.x0 = static_cast<int16_t>(x0);
    box.y0 = static_cast<int16_t>(y0);
    box.x1 = static_cast<int16_t>(x1);
    box.y1 = static_cast<int16_t>(y1);
    box.w = static_cast<int16_t>(x1 - x0 + 1);
    box.h = static_cast<int16_t>(y1 - y0 + 1);
}

// Appends as much of source as the code field holds; a longer join is cut there.
void appendCode(char* code, const char* source) {
    const int used = STR_LenN(code, kBoxCodeBytes - 1);
    int k = 0;
    while (used + k < kBoxCodeBytes - 1 && source[k] != 0) {
        code[used + k] = source[k];
        ++k;
    }
    code[used + k] = 0;
}

bool isLive(const CharBoxRecord& c) { return c.deleted != 1; }

int componentEnd(const BlockObject& block) { return std::clamp<int>(block.compCount, kFirstComponent, kCompCapacity); }

}  // namespace

int BLK_AbsorbBox(CharBoxRecord* destination, CharBoxRecord* source, TMastImage* image) {
    CharBoxRecord& D = *destination;
    CharBoxRecord& S = *source;
    setRect(D, std::min(D.x0, S.x0), std::min(D.y0, S.y0), std::max(D.x1, S.x1), std::max(D.y1, S.y1));
    D.score = static_cast<uint16_t>((D.score + S.score) / 2);
    appendCode(D.code, S.code);
    S.deleted = 1;
    // Background and labels that do not fit a pixel byte are left alone.
    if (image && image->rows && S.label > 0 && S.label < 256) {
        const auto from = static_cast<unsigned char>(S.label);
        const auto to = static_cast<unsigned char>(D.label);
        for (int y = std::max<int>(S.y0, 0); y <= std::min<int>(S.y1, image->height - 1); ++y) {
            unsigned char* row = image->rows[y];
            for (int x = std::max<int>(S.x0, 0); x <= std::min<int>(S.x1, image->width - 1); ++x)
                if (row[x] == from) row[x] = to;
        }
    }
    return 1;
}

int BLK_GatherPieceCodes(BlockObject* block) {
    const int outCount = std::clamp<int>(block->outCount, 0, kBoxCapacity);
    if (outCount == 0) return 0;
    const int end = componentEnd(*block);
    for (int i = kFirstComponent; i < end; ++i) {
        CharBoxRecord& comp = block->compBoxes[i];
        std::memset(comp.code, 0, sizeof comp.code);
        comp.score = 0;
        comp.passMark = 0;
        int sum = 0, pieces = 0;
        for (int k = 0; k < outCount; ++k) {
            const CharBoxRecord& box = block->outBoxes[k];
            if (box.owner != i) continue;
            appendCode(comp.code, box.code);
            sum += box.score;
            if (box.passMark != 0) comp.passMark = box.passMark;
            if (pieces++ > 0) continue;
            // A first box that reaches well into a neighbour took that neighbour's ink.
            if (box.x0 < comp.x0 - 2 && box.score > 650 && i > kFirstComponent &&
                block->compBoxes[i - 1].x0 == box.x0 && comp.h > block->halfH) {
                CharBoxRecord& before = block->compBoxes[i - 1];
                before.score = box.score;
                std::memset(before.code, 0, sizeof before.code);
                BLK_AbsorbBox(&comp, &before, block->image);
            }
            if (box.x1 > comp.x1 + 2 && box.score > 650 && i + 1 < end) {
                CharBoxRecord& after = block->compBoxes[i + 1];
                if (after.h > block->halfH && isLive(after) && std::abs(after.x1 - box.x1) < 2) {
                    after.score = box.score;
                    std::memset(after.code, 0, sizeof after.code);
                    BLK_AbsorbBox(&comp, &after, block->image);
                }
            }
        }
        if (pieces > 0) comp.score = static_cast<uint16_t>(sum / pieces);
    }
    return 1;
}

namespace {

bool overlapsEnough(const CharBoxRecord& a, const CharBoxRecord& b) {
    const int m = std::min(a.w, b.w);
    const int ov = std::min(b.x1, a.x1) - std::max(a.x0, b.x0);
    const bool inside = b.x0 <= a.x0 && b.x1 <= a.x1 && b.x1 - 2 >= a.x0;
    return ov >= 3 * m / 4 || inside;
}

int nextLive(const BlockObject& block, int from) {
    for (int j = from; j < componentEnd(block); ++j)
        if (isLive(block.compBoxes[j])) return j;
    return -1;
}

// Chinese: a narrow piece that hangs below or runs into the next component joins it.
void mergeChineseNeighbour(BlockObject& block, int i) {
    CharBoxRecord& G = block.compBoxes[i];
    const int end = componentEnd(block);
    if (i >= end - 1) return;
    CharBoxRecord& N = block.compBoxes[i + 1];
    if (!isLive(N)) return;
    const int H = block.charHeight;
    if ((G.x1 >= N.x0 && G.w < block.twoThirdsH && N.y1 - G.y1 <= block.thirdH && N.h > block.halfH) ||
        G.x1 - N.x0 > std::max(H / 5, 3)) {
        BLK_AbsorbBox(&G, &N, block.image);
        return;
    }
    const bool lastOrApart = i + 1 == end - 1 || block.compBoxes[i + 2].x0 > N.x1 + 3;
    if (N.x0 < G.x1 && N.w < block.halfH && lastOrApart) BLK_AbsorbBox(&G, &N, block.image);
}

// A re-read box that spans component i and the next one makes them one.
void alignWithBox(BlockObject& block, int i, int k) {
    CharBoxRecord& G = block.compBoxes[i];
    const int records = std::min<int>(block.cellCount, kBoxCapacity);
    for (int r = 0; r < records && block.boxes[r].x0 <= G.x1; ++r) {
        CharBoxRecord& rec = block.boxes[r];
        if (rec.score2 == 0 || std::abs(rec.x0 - G.x0) >= 3) continue;
        const int q = nextLive(block, i + 1);
        if (rec.x1 < G.x1 - 2) {
            rec.score2 = 0;
            std::memset(rec.code2, 0, sizeof rec.code2);
        }
        const bool qEndsWithBox = q >= 0 && std::abs(block.compBoxes[q].x1 - rec.x1) < 3;
        if (std::abs(rec.x1 - G.x1) > 2 && !qEndsWithBox) continue;
        if (qEndsWithBox) BLK_AbsorbBox(&G, &block.compBoxes[q], block.image);
        if (k != r && k < kBoxCapacity) {
            block.boxes[k] = rec;
            rec.score2 = 0;
            std::memset(rec.code2, 0, sizeof rec.code2);
        }
        return;
    }
}

}  // namespace

int BLK_MergeOverlappingBoxes(BlockObject* block) {
    const int end = componentEnd(*block);
    for (int i = kFirstComponent; i < end; ++i) {
        CharBoxRecord& a = block->compBoxes[i];
        if (!isLive(a)) continue;
        for (int j = i + 1; j < end; ++j) {
            CharBoxRecord& b = block->compBoxes[j];
            if (!isLive(b) || b.w <= 0 || !overlapsEnough(a, b)) continue;
            BLK_AbsorbBox(&a, &b, block->image);
            j = i;  // compare with all later components again
        }
    }
    if (block->language == 2) {
        int k = 0;
        for (int i = kFirstComponent; i < end; ++i) {
            if (!isLive(block->compBoxes[i])) continue;
            mergeChineseNeighbour(*block, i);
            alignWithBox(*block, i, k);
            ++k;
        }
    }
    return block->compCount;
}

int IMG_FirstInkInRow(const unsigned char* const* rows, int x0, int x1, int y) {
    if (x0 > x1) return x0;
    for (int x = x0; x <= x1; ++x)
        if (rows[y][x] != 0) return x;
    return x1 + 1;
}

int IMG_LastInkInRow(const unsigned char* const* rows, int x0, int x1, int y) {
    if (x1 < x0) return x1;
    for (int x = x1; x >= x0; --x)
        if (rows[y][x] != 0) return x;
    return x0 - 1;
}

int BLK_HasFewMultiRunRows(const BlockObject* block, const CharBoxRecord* box) {
    if (box->w <= block->threeHalvesH || std::strcmp(box->code, "w") == 0 || std::strcmp(box->code, "W") == 0)
        return 1;
    const TMastImage& image = *block->image;
    const int x0 = std::max<int>(box->x0, 0), x1 = std::min<int>(box->x1, image.width);
    int manyRunRows = 0;
    for (int y = std::max<int>(box->y0, 0); y <= std::min<int>(box->y1, image.height - 1); ++y) {
        int runs = 0;
        bool inRun = false;
        for (int x = x0; x < x1; ++x) {
            const bool ink = image.rows[y][x] != 0;
            if (ink && !inRun) ++runs;
            inRun = ink;
        }
        if (runs >= 4) ++manyRunRows;
    }
    return manyRunRows <= std::max(box->h / 3, 3) ? 1 : 0;
}

void IMG_CloseLabels3x3(TMastImage* image) {
    if (!image || !image->rows || image->width <= 0 || image->height <= 0) return;
    const int W = image->width, H = image->height;
    std::vector<unsigned char> work(static_cast<size_t>(W) * H);
    const auto at = [&](int x, int y) -> unsigned char& { return work[static_cast<size_t>(y) * W + x]; };
    const auto copyBack = [&] {
        for (int y = 0; y < H; ++y) std::memcpy(image->rows[y], &work[static_cast<size_t>(y) * W], W);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            unsigned char v = 0;
            for (int dy = -1; dy <= 1 && v == 0; ++dy)
                for (int dx = -1; dx <= 1 && v == 0; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy >= 0 && yy < H && xx >= 0 && xx < W) v = image->rows[yy][xx];
                }
            at(x, y) = v;
        }
    copyBack();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            unsigned char v = image->rows[y][x];
            for (int dy = -1; dy <= 1 && v != 0; ++dy)
                for (int dx = -1; dx <= 1 && v != 0; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy >= 0 && yy < H && xx >= 0 && xx < W && image->rows[yy][xx] == 0) v = 0;
                }
            at(x, y) = v;
        }
    copyBack();
}

namespace {

// ---- revision of a reading by its outline -----------------------------------------------

// The box's rows and columns clipped to the block image, with its first and last ink.
struct Outline {
    const TMastImage& image;
    int x0, y0, x1, y1, w, h;

    int row(int y) const { return std::clamp(y, 0, image.height - 1); }
    int first(int y) const { return IMG_FirstInkInRow(image.rows, x0, x1, row(y)); }
    int last(int y) const { return IMG_LastInkInRow(image.rows, x0, x1, row(y)); }
    bool inked(int y) const { return first(y) <= x1; }
};

Outline outlineOf(const BlockObject& block, const CharBoxRecord& box) {
    const TMastImage& image = *block.image;
    const int x0 = std::max<int>(box.x0, 0), x1 = std::min<int>(box.x1, image.width - 1);
    const int y0 = std::max<int>(box.y0, 0), y1 = std::min<int>(box.y1, image.height - 1);
    return Outline{image, x0, y0, x1, y1, box.w, box.h};
}

constexpr uint16_t kRevisedScore = 800;

// Two dots read as a z, 3, 2 or s: the middle row is empty.
bool isColonShape(const BlockObject& block, const Outline& o) {
    return o.h < block.fiveSixthsH && o.w < 2 * o.h / 3 && !o.inked((o.y0 + o.y1) / 2);
}

// The first ink column summed over the 7 rows around y, as a distance from x0.
int indentAround(const Outline& o, int y) {
    int sum = 0;
    for (int r = y - 3; r <= y + 3; ++r) sum += o.first(r) - o.x0;
    return sum;
}

// A B whose middle is indented on the left is an 8.
bool isEightShape(const Outline& o) {
    constexpr int kMinHeight = 20;
    if (o.h < kMinHeight) return false;
    const int upper = indentAround(o, o.y0 + o.h / 4);
    const int middle = indentAround(o, o.y0 + o.h / 2);
    const int lower = indentAround(o, o.y0 + 3 * o.h / 4);
    const int step = std::max(o.w / 5, o.h / 8);
    return middle - upper >= step && middle - lower >= step && upper + middle + lower >= 15;
}

// A T whose bar leaves the stem to the lower left is a 7.
bool isSevenShape(const Outline& o) {
    const int yTop = o.y0 + o.h / 4, yLow = o.y0 + 2 * o.h / 3;
    if (o.first(yTop) < o.first(yLow) + (o.w + o.h) / 10) return false;
    int inkedRows = 0;
    for (int y = yTop; y <= yLow; y += 2)
        if (o.inked(y)) ++inkedRows;
    return inkedRows >= std::max((2 * o.h / 3 - o.h / 4) / 3, 2) + 1;
}

unsigned char reviseEight(const Outline& o) {
    const int d = std::max((o.x1 - o.x0) / 16, 2);
    const int r = (o.y1 - o.y0) / 2;
    int fM = o.first(o.y0 + r);
    for (int y = o.y0 + r - r / 4; y <= o.y0 + r + r / 4; ++y) fM = std::max(fM, o.first(y));
    if (fM >= o.first(o.y0 + r / 2) + d || fM >= o.first(o.y0 + 3 * r / 2) + d) return '8';
    int waist = o.last(o.y0 + r - 1);
    for (int y = o.y0 + r; y <= o.y0 + r + 1; ++y) waist = std::min(waist, o.last(y));
    const int t = waist + d - 1;
    return o.last(o.y0 + r / 2) >= t || o.last(o.y0 + 3 * r / 2) >= t ? 'B' : '0';
}

bool isOpenRound(const Outline& o) { return o.last((o.y0 + o.y1) / 2) < o.x0 + (o.x1 - o.x0) / 2; }

bool isCapitalI(const Outline& o) {
    const int q = (o.y1 - o.y0) / 8;
    if (q < 1) return false;
    int top = 0, below = 0;
    for (int y = o.y0; y < o.y0 + q; ++y) top += o.last(y);
    for (int y = o.y0 + q; y < o.y0 + 2 * q; ++y) below += o.last(y);
    return top > below + 2 * q;
}

unsigned char reviseC(const Outline& o, unsigned char c) {
    const int quarter = (o.y1 - o.y0) / 4;
    int depth = 0;
    for (int y = o.y0 + quarter; y < o.y0 + quarter + 2 * quarter; ++y) depth += o.first(y) - o.x0;
    const int area = (o.x1 - o.x0) * (o.y1 - o.y0);
    if (depth > area / 16) return '<';
    if (depth < area / 32) return 'C';
    return c;
}

}  // namespace

unsigned char BLK_ReviseCodeByShape(BlockObject* block, CharBoxRecord* box, unsigned char c) {
    if (!block || !block->image || !box || box->w <= 0 || box->h <= 0) return c;
    const Outline o = outlineOf(*block, *box);
    if (o.x1 < o.x0 || o.y1 < o.y0) return c;
    switch (c) {
    case 'z': case '3': case 'Z': case '2': case 's':
        if (isColonShape(*block, o)) {
            box->score = kRevisedScore;
            return ':';
        }
        return c;
    case 'B':
        if (isEightShape(o)) {
            box->score = kRevisedScore;
            return '8';
        }
        return c;
    case 'T': return isSevenShape(o) ? '7' : c;
    case '8': return reviseEight(o);
    case 'o': case 'O': case '0': return isOpenRound(o) ? 'c' : c;
    case '1': return isCapitalI(o) ? 'I' : c;
    case 'C': case 'c': case '<': return reviseC(o, c);
    default: return c;
    }
}

namespace {

// ---- layout class of the marks of an accented letter ----------------------------------

// Classes of the mark above a letter's body.
constexpr int kNoClass = 0;
constexpr int kTwoMarks = 2;      // two dots side by side (diaeresis)
constexpr int kRoundMark = 3;     // a small closed mark (ring)
constexpr int kWavyMark = 4;      // a mark whose top dips in its middle (tilde)
constexpr int kRisingRight = 5;   // a mark whose top rises to the right (acute)
constexpr int kRisingLeft = 6;    // a mark whose top rises to the left (grave)
constexpr int kPointedMark = 7;   // margins that close in toward the top (circumflex)

// Vowel classes of the hint whose letters are small: their mark sits closer to the body.
bool isSmallLetterHint(int hint) { return hint == 3 || hint == 7 || hint == 9 || hint == 11; }

// Letters whose reading already names a mark that two parts make (diaeresis) or a
// round mark (ring), so the tests for those come first.
bool readsTwoMarks(unsigned char c) { return c == 196 || c == 214 || c == 228 || c == 246; }
bool readsRing(unsigned char c) { return c == 197 || c == 229; }
bool readsTilde(unsigned char c) { return c == 195 || c == 213 || c == 227 || c == 245; }
bool readsCircumflex(unsigned char c) { return c == 194 || c == 226; }

struct Rect {
    int x0, y0, x1, y1;
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

// The components of the block's list that lie inside the box.
std::vector<Rect> componentsInside(const BlockObject& block, const CharBoxRecord& box) {
    std::vector<Rect> inside;
    if (!block.labelData) return inside;
    for (const ComponentEntry& e : block.labelData->entries) {
        if (e.removed) continue;
        if (e.x0 >= box.x0 && e.x1 <= box.x1 && e.y0 >= box.y0 && e.y1 <= box.y1)
            inside.push_back(Rect{e.x0, e.y0, e.x1, e.y1});
    }
    return inside;
}

// Two small parts side by side above a taller one.
int classifyByComponents(const std::vector<Rect>& parts, int hint) {
    if (parts.size() < 2) return kNoClass;
    const auto body = std::max_element(parts.begin(), parts.end(), [](const Rect& a, const Rect& b) {
        return a.h() * a.w() < b.h() * b.w();
    });
    std::vector<Rect> marks;
    const int gapAllowed = isSmallLetterHint(hint) ? 1 : 0;
    for (auto it = parts.begin(); it != parts.end(); ++it)
        if (it != body && it->y1 < body->y0 + gapAllowed && it->h() < body->h()) marks.push_back(*it);
    if (marks.size() == 2) {
        const Rect& a = marks[0];
        const Rect& b = marks[1];
        const bool sideBySide = std::abs(a.y0 - b.y0) <= std::max(a.h(), b.h()) / 2 + 1 &&
                                (a.x1 < b.x0 || b.x1 < a.x0);
        if (sideBySide) return kTwoMarks;
    }
    if (marks.size() == 1) {
        const Rect& m = marks[0];
        if (4 * m.w() <= 5 * m.h() && 4 * m.h() <= 5 * m.w() && m.h() >= 3) return kRoundMark;
    }
    return kNoClass;
}

// The top outline of the box's columns: where it is highest at each end and lowest inside.
int classifyByTopOutline(const BlockObject& block, const CharBoxRecord& box, int hint) {
    const int x0 = std::max<int>(box.x0, 0), x1 = std::min<int>(box.x1, block.width - 1);
    if (x1 - x0 < 4) return kNoClass;
    const auto top = [&](int x) { return block.colTop[x] - box.y0; };
    int highest = x0, lowest = x0;
    for (int x = x0; x <= x1; ++x) {
        if (top(x) < top(highest)) highest = x;
        if (top(x) > top(lowest)) lowest = x;
    }
    const int rise = top(lowest) - top(highest);
    const int minRise = std::max(box.h / (isSmallLetterHint(hint) ? 8 : 10), 2);
    if (rise < minRise) return kNoClass;
    const int third = (x1 - x0 + 1) / 3;
    const bool lowInMiddle = lowest > x0 + third && lowest < x1 - third;
    if (lowInMiddle) {
        // Both sides must rise above the dip for a wave.
        int leftHigh = top(lowest), rightHigh = top(lowest);
        for (int x = x0; x < lowest; ++x) leftHigh = std::min(leftHigh, top(x));
        for (int x = lowest + 1; x <= x1; ++x) rightHigh = std::min(rightHigh, top(x));
        if (top(lowest) - leftHigh >= minRise && top(lowest) - rightHigh >= minRise) return kWavyMark;
        return kNoClass;
    }
    if (highest > lowest) return kRisingRight;
    if (highest < lowest) return kRisingLeft;
    return kNoClass;
}

// In the upper band, both margins step inward going up: a pointed mark.
int classifyByMargins(BlockObject& block, const CharBoxRecord& box, int hint) {
    const TMastImage& image = *block.image;
    const int x0 = std::max<int>(box.x0, 0), x1 = std::min<int>(box.x1, image.width - 1);
    const int y0 = std::max<int>(box.y0, 0);
    const int band = std::min<int>(box.h / 3, image.height - y0);
    if (band < 3 || x1 - x0 < 4 || band > block.width) return kNoClass;
    int inward = 0, outward = 0, inwardSum = 0;
    int previousLeft = -1, previousRight = -1;
    for (int k = 0; k < band; ++k) {
        const int y = y0 + k;
        const int first = IMG_FirstInkInRow(image.rows, x0, x1, y);
        if (first > x1) {
            previousLeft = previousRight = -1;
            continue;
        }
        const int left = first - x0;
        const int right = x1 - IMG_LastInkInRow(image.rows, x0, x1, y);
        block.colWork[k] = left;  // the left margin, kept for the callers that look at it
        if (previousLeft >= 0) {
            // Going down, a pointed mark's margins grow smaller on both sides.
            if (left < previousLeft && right < previousRight) ++inward, inwardSum += previousLeft - left;
            if (left > previousLeft && right > previousRight) ++outward;
        }
        previousLeft = left;
        previousRight = right;
    }
    const int needed = isSmallLetterHint(hint) ? 1 : 2;
    return inward >= needed && inward > outward && inwardSum >= needed ? kPointedMark : kNoClass;
}

}  // namespace

int BLK_ClassifyBoxLayout(BlockObject* block, const CharBoxRecord* box, int hint, unsigned char c) {
    if (!block || !block->image || !box || box->h > block->width / 2 || box->w <= 0 || box->h <= 0) return kNoClass;
    if (box->passMark == 0) {
        const int byParts = classifyByComponents(componentsInside(*block, *box), hint);
        if (byParts != kNoClass) return byParts;
        if (readsTwoMarks(c) || readsRing(c)) return kNoClass;
    }
    if (readsCircumflex(c)) {
        if (const int pointed = classifyByMargins(*block, *box, hint)) return pointed;
    }
    // A capital's wave is read only when the reading names a tilde; small letters'
    // marks are read from the outline alone.
    const int byTop = classifyByTopOutline(*block, *box, hint);
    if (byTop == kWavyMark && !readsTilde(c) && !isSmallLetterHint(hint)) return kNoClass;
    if (byTop != kNoClass) return byTop;
    return classifyByMargins(*block, *box, hint);
}

}  // namespace qx
