// From connected components to component boxes: every component joins the cell it lies
// in, a cell becomes one box or one box per component, the new labels go into the block
// image and small pieces (dots, broken strokes) are merged into their characters. Then
// every component box gets its first reading.
#include "block/block_labelling.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "block/block_cutting.h"
#include "block/box_ops.h"
#include "block/correction_passes.h"
#include "block/line_context.h"
#include "block/shape_tests.h"
#include "g2b/components.h"
#include "image/projections.h"

namespace qx {
namespace {


// Labels fit one byte, so the block image holds at most this many components.
constexpr int kMaxComponents = 255;
// Label of ink the boxes leave out; box labels start at kFirstComponent.
constexpr uint16_t kLeftOutLabel = 1;
// Component boxes end before this record, so labels stay below 200.
constexpr int kComponentBoxLimit = kCompCapacity - 1;

using LabelMap = std::array<uint16_t, 256>;

void setRect(CharBoxRecord& box, int x0, int y0, int x1, int y1) {
    box.x0 = int16_t(x0), box.y0 = int16_t(y0), box.x1 = int16_t(x1), box.y1 = int16_t(y1);
    box.w = int16_t(x1 - x0 + 1), box.h = int16_t(y1 - y0 + 1);
    box.cx = int16_t((x0 + x1) / 2), box.cy = int16_t((y0 + y1) / 2);
}

struct LabelThresholds {
    int minLift;       // Lm: a piece may sit this far above its character
    int half;          // H/2
    int threeQuarters; // 3H/4
    int sevenSixths;   // 7H/6
    int wideCell;      // 7 cw / 6
};

LabelThresholds thresholdsOf(const BlockObject& block) {
    const int H = block.charHeight, cw = block.charWidth;
    return {std::max(H / 5, 8), H / 2, 3 * H / 4, 7 * H / 6, 7 * cw / 6};
}

// Whether the cell's components make one character (true) or each their own box.
bool joinsCell(const CharBoxRecord& cell, int mode, const LabelThresholds& t) {
    if (mode == 1 && (cell.w <= t.wideCell || cell.h < t.threeQuarters)) return true;
    if (cell.h > t.sevenSixths && cell.w > t.half) return false;
    return cell.w < t.threeQuarters || cell.h < t.threeQuarters;
}

bool liesInCell(const ComponentEntry& c, const CharBoxRecord& cell) {
    constexpr int kMargin = 2;
    return c.x0 >= cell.x0 - kMargin && c.x1 <= cell.x1 + kMargin && c.y0 >= cell.y0 - kMargin &&
           c.y1 <= cell.y1 + kMargin;
}

struct Labelling {
    BlockObject& block;
    const ComponentList& list;
    int count;          // entries of the list used
    LabelMap map{};     // component label (entry i + 1) to box label; 0 unassigned
    int next = kFirstComponent;  // next box and label

    bool full() const { return next >= kComponentBoxLimit; }

    CharBoxRecord& openBox(int k, const CharBoxRecord& cell) {
        CharBoxRecord& box = block.compBoxes[next];
        box = CharBoxRecord{};
        box.label = int16_t(next);
        box.cellIndex = int16_t(k);
        box.wordIndex = cell.wordIndex;
        return box;
    }

    void takeCell(int k, int mode, const LabelThresholds& t) {
        const CharBoxRecord& cell = block.cells[k];
        const bool joined = joinsCell(cell, mode, t);
        bool took = false;
        for (int i = 0; i < count && !full(); ++i) {
            const ComponentEntry& c = list.entries[size_t(i)];
            if (map[size_t(i + 1)] != 0 || !liesInCell(c, cell)) continue;
            map[size_t(i + 1)] = uint16_t(next);
            if (joined) {
                took = true;
                continue;
            }
            setRect(openBox(k, cell), c.x0, c.y0, c.x1, c.y1);
            ++next;
        }
        if (joined && took) {
            setRect(openBox(k, cell), cell.x0, cell.y0, cell.x1, cell.y1);
            ++next;
        }
    }
};

void relabelImage(BlockObject& block, const LabelMap& map) {
    TMastImage& image = *block.image;
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = image.rows[y];
        for (int x = 0; x < image.width; ++x)
            if (row[x]) row[x] = uint8_t(map[row[x]]);
    }
}

// ---- Piece merging -------------------------------------------------------------------

struct PieceMerge {
    BlockObject& block;
    const LabelThresholds& t;
    int boxCount;                 // index after the last component box
    std::array<int16_t, 256> absorber{};  // box label to the label that absorbed it
    int merges = 0;               // of the current run
    int lastAbsorber = -1;
    bool mergedAny = false;

    CharBoxRecord& box(int i) { return block.compBoxes[i]; }
    bool isLive(int i) { return box(i).label >= kFirstComponent; }

    // A wide box with a low, small box right after it that reaches further right: a
    // letter with its trailing mark, which stays apart.
    bool hasTrailingMark(int i, int runEnd) {
        const CharBoxRecord& B = box(i);
        if (!(4 * B.h < 3 * B.w && B.w > t.sevenSixths) || i + 1 >= boxCount) return false;
        const CharBoxRecord& s = box(i + 1);
        return s.x1 > B.x1 + B.w / 4 && s.h < t.half && s.w < t.half && s.y0 > B.cy;
    }

    bool tallColumnUnder(const CharBoxRecord& B, const CharBoxRecord& prev) {
        const int need = 7 * prev.h / 8 + B.h;
        for (int x : {int(B.cx), B.x0 + 3 * B.w / 4, B.x0 + B.w / 4})
            if (x >= 0 && x < block.width && block.colInk[x] >= need) return true;
        return false;
    }

    bool canJoinPrevious(const CharBoxRecord& B, const CharBoxRecord& prev) {
        if (prev.deleted || B.x0 > prev.x1 + 1 || B.cx > prev.x1 + 1) return false;
        const int lift = prev.y0 - t.minLift;
        if (B.y0 <= prev.y1 + 2) {
            if (B.y1 >= std::max(lift, 0)) return true;
            if (B.y1 + 3 >= lift && B.w < 3 * B.h / 2 && tallColumnUnder(B, prev)) return true;
        }
        const int jointHeight = std::max(B.y1, prev.y1) - std::min(B.y0, prev.y0);
        return B.w <= block.thirdH && prev.w <= block.thirdH + 2 && jointHeight < block.fourThirdsH;
    }

    bool canTakeNext(const CharBoxRecord& B, const CharBoxRecord& N) {
        return B.x1 >= N.x0 - 1 && B.cx >= N.x0 - 2 && B.y1 >= std::max(N.y0 - t.minLift, 0) && B.y0 <= N.y1 + 3;
    }

    // Outside the GBK languages a piece far above or below is a mark of its own (an
    // accent, an underline): one of the two is dropped instead. True when that happened.
    bool dropsInstead(int s, int target) {
        if (isDoubleByteKind(block.language)) return false;
        CharBoxRecord& S = box(s);
        CharBoxRecord& T = box(target);
        if (T.y0 - S.y1 > block.thirdH && T.w > block.thirdH) {
            S.deleted = 1;
            return true;
        }
        const bool withinNext = s + 1 >= boxCount || S.x1 <= box(s + 1).x1;
        if (S.y0 - T.y1 > block.thirdH && S.w > block.thirdH && withinNext) {
            T.deleted = 1;
            return true;
        }
        return false;
    }

    void merge(int s, int target) {
        CharBoxRecord& S = box(s);
        CharBoxRecord& T = box(target);
        setRect(T, std::min(T.x0, S.x0), std::min(T.y0, S.y0), std::max(T.x1, S.x1), std::max(T.y1, S.y1));
        S.deleted = 1;
        absorber[size_t(S.label)] = T.label;
        S.label = int16_t(-T.label);
        ++merges;
        mergedAny = true;
        lastAbsorber = target;
    }

    int nextLive(int i, int runEnd) {
        for (int j = i + 1; j < runEnd; ++j)
            if (isLive(j)) return j;
        return -1;
    }

    // One sweep over the run; true when it merged something.
    bool sweep(int runStart, int runEnd) {
        bool merged = false;
        int prev = -1;
        for (int i = runStart; i < runEnd; ++i) {
            if (!isLive(i) || hasTrailingMark(i, runEnd)) continue;
            CharBoxRecord& B = box(i);
            const int n = nextLive(i, runEnd);
            const bool intoPrev = prev >= 0 && canJoinPrevious(B, box(prev));
            const bool takeNext = n >= 0 && canTakeNext(B, box(n));
            if (!intoPrev && !takeNext) {
                prev = i;
                continue;
            }
            bool choosePrev = intoPrev;
            if (intoPrev && takeNext)
                choosePrev = std::abs(box(prev).cx - B.cx) < std::abs(box(n).cx - B.cx);
            const int s = choosePrev ? i : n;
            const int target = choosePrev ? prev : i;
            if (dropsInstead(s, target)) continue;
            merge(s, target);
            merged = true;
            prev = target;
        }
        return merged;
    }

    // false when the merging ran away: many merges ending in a very wide box.
    bool mergeRun(int runStart, int runEnd) {
        merges = 0;
        lastAbsorber = -1;
        constexpr int kSweeps = 3;
        for (int s = 0; s < kSweeps && sweep(runStart, runEnd); ++s) {
        }
        constexpr int kRunawayMerges = 10;
        return !(merges > kRunawayMerges && lastAbsorber >= 0 && box(lastAbsorber).w > block.width / 4);
    }

    bool mergeAllRuns() {
        int start = kFirstComponent;
        while (start < boxCount) {
            int end = start + 1;
            while (end < boxCount && box(end).label != kLeftOutLabel && box(end).cellIndex == box(start).cellIndex)
                ++end;
            if (end - start >= 2 && !mergeRun(start, end)) return false;
            start = end;
        }
        return true;
    }

    int finalLabelOf(int label) {
        // Absorption chains are short and always lead to a live box.
        for (int guard = 0; guard < 256 && absorber[size_t(label)] != 0; ++guard) label = absorber[size_t(label)];
        return label;
    }
};

// Drops the absorbed records, numbers the others from 2 and gives every box label its
// final value; the index after the last record.
int compactBoxes(BlockObject& block, PieceMerge& m, LabelMap& renumber) {
    renumber[kLeftOutLabel] = kLeftOutLabel;
    std::array<uint16_t, 256> newLabelOf{};
    std::array<bool, 256> speck{};
    int j = kFirstComponent;
    for (int i = kFirstComponent; i < m.boxCount; ++i) {
        CharBoxRecord& source = block.compBoxes[i];
        if (source.label < kFirstComponent) continue;
        const int oldLabel = source.label;
        if (j != i) block.compBoxes[j] = source;
        CharBoxRecord& moved = block.compBoxes[j];
        moved.label = int16_t(j);
        newLabelOf[size_t(oldLabel)] = uint16_t(j);
        // A speck of code page 1251 text is dropped, its place taken by the next box.
        if (block.language == 4 && moved.w <= 2 && moved.h <= 2) {
            moved.deleted = 1;
            speck[size_t(oldLabel)] = true;
            continue;
        }
        ++j;
    }
    for (int label = kFirstComponent; label < m.boxCount; ++label) {
        const int live = m.finalLabelOf(label);
        // The dropped speck's ink stays in the image as ink no box takes.
        renumber[size_t(label)] = speck[size_t(live)] ? kLeftOutLabel : newLabelOf[size_t(live)];
    }
    return j;
}

// ---- First reading -------------------------------------------------------------------

constexpr uint16_t kTrustedScore = 700;
constexpr uint16_t kUnreadScore = 100;
constexpr char kRejected[] = "~";
constexpr char kReLabsTag[] = "ReLabs";

void rejectBox(CharBoxRecord& box) {
    std::memset(box.code, 0, sizeof box.code);
    std::strcpy(box.code, kRejected);
    std::memset(&box.cands, 0, sizeof box.cands);
}

int runsAt(const BlockObject& block, int x) { return x >= 0 && x < block.width ? block.colRuns[x] : 0; }

// Latin boxes whose left edge may hide a stem (a "d" or "b" touching its neighbour) are
// probed before they are read.
void probeLeftStem(BlockObject& block, CharBoxRecord& box) {
    const int x0 = box.x0, x1 = box.x1;
    int mode = runsAt(block, x0) > 3 || runsAt(block, x0 + 1) >= 4 ? 1 : 2;
    const int r1 = runsAt(block, x1), r1m = runsAt(block, x1 - 1), r2m = runsAt(block, x1 - 2);
    const bool skip = (r1 <= 3 && r1m < 4 && mode == 2) || (r1 == 4 && r1m < 4) || (r1 == 0 && r1m == 4 && r2m < 4);
    if (skip) return;
    if (r1 > 3 || r1m > 3) mode = mode == 1 ? 0 : -1;
    BLK_TestLeftStem(&block, &box, mode);
}

bool isSingleByte(const char* code) { return code[0] != 0 && code[1] == 0; }

// A thin upright reading with an empty middle row is a colon.
void oneLikeToColon(const BlockObject& block, CharBoxRecord& box) {
    if (!isSingleByte(box.code) || !TXT_IsOneLike(uint8_t(box.code[0])) || box.w > box.h / 2) return;
    const int middle = box.x0 + box.w / 2;
    const auto thin = [&](int x) { return x < 0 || x >= block.width || block.colInk[x] < block.halfH; };
    if (!thin(middle) || !thin(middle - 1)) return;
    const int middleRow = box.y0 + box.h / 2;
    if (middleRow < 0 || middleRow >= block.height) return;
    if (IMG_CountRowInk(block.image->rows, middleRow, std::max<int>(box.x0, 0),
                        std::min(box.x0 + box.w - 1, block.width - 1)) == 0)
        std::strcpy(box.code, ":");
}

// A "7" crossed by three strokes over much of its width is a question mark.
void sevenToQuestionMark(const BlockObject& block, CharBoxRecord& box) {
    if (block.idCardMode || std::strcmp(box.code, "7") != 0 || box.score >= 720) return;
    const int w = box.w;
    int crossed = 0;
    for (int x = box.x0 + w / 3; x < box.x1 - w / 4; ++x) crossed += runsAt(block, x) == 3;
    const int limit = w <= 15 ? 1 : w / 16;
    if (crossed > limit) std::strcpy(box.code, "?");
}

void correctReading(LrcContext& context, const BlockObject& block, CharBoxRecord& box) {
    const int H = block.charHeight;
    const int language = block.language;
    constexpr uint8_t kCyrillicYery = 251;
    if (language == 4 && std::strcmp(box.code, "bl") == 0) {
        std::memset(box.code, 0, sizeof box.code);
        box.code[0] = char(kCyrillicYery);
    }
    oneLikeToColon(block, box);
    if (language == 5) return;
    if (box.h < H && (std::strcmp(box.code, "00") == 0 || std::strcmp(box.code, "OO") == 0))
        std::strcpy(box.code, "oo");
    const CorrectionPasses* passes = context.passes;
    if (isSingleByte(box.code) && passes && passes->foldCaseByPos)
        box.code[0] = char(passes->foldCaseByPos(uint8_t(box.code[0]), box.h, H));
    const bool wideLetter = isSingleByte(box.code) && std::strchr("wWmM", box.code[0]) && box.w < 2 * box.h;
    if (box.w >= 2 * H + 3 && !wideLetter) {
        std::strcpy(box.code, kRejected);
        box.score = kUnreadScore;
    }
    constexpr uint16_t kDotScore = 800;
    if (box.code[0] == 0 && box.h <= H / 4) {
        std::strcpy(box.code, ".");
        box.score = kDotScore;
    }
    sevenToQuestionMark(block, box);
}

void readComponent(LrcContext& context, BlockObject& block, CharBoxRecord& box) {
    const int H = block.charHeight;
    if (box.score >= kTrustedScore || box.score2 >= kTrustedScore) return;
    box.score = kUnreadScore;
    if (box.w > 5 * H || box.w == 0 || box.h == 0) {
        rejectBox(box);
        return;
    }
    if (!isDoubleByteKind(block.language) && 3 * box.w > box.h) probeLeftStem(block, box);
    char code[kCandCodeBytes] = {};
    uint16_t score = 0;
    BLK_RecognizeBox(&context, code, &score, block.image, box.x0, box.y0, int16_t(box.x0 + box.w - 1),
                     int16_t(box.y0 + box.h - 1), box.label, int16_t(H), -1, kReLabsTag);
    BLK_CopyCandidates(&context, &box.cands);
    std::memset(box.code, 0, sizeof box.code);
    std::memcpy(box.code, code, sizeof code);
    box.score = score;
    correctReading(context, block, box);
    box.readMode = uint8_t(context.readMode);
}

}  // namespace

int BLK_ImageLabeling(BlockObject* block, int mode, ComponentList** list) {
    if (!block || !block->image || !block->image->rows) return 0;
    BlockObject& b = *block;
    ComponentList* components = list ? *list : nullptr;
    int count = 0;
    bool ownList = false;
    if (components) {
        count = b.compCount;
        b.compCount = 0;
    } else {
        uint8_t labelled = 0;
        components = BLK_LabelBlockImage(block, &labelled, b.image->rows);
        if (!components) {
            b.compCount = 0;
            return 0;
        }
        count = labelled;
        if (list)
            *list = components;
        else
            ownList = true;
    }
    // The count is a byte of the component count: more components than labels fit in a
    // byte would wrap it, so it is capped instead.
    count = std::min({count, components->count(), kMaxComponents});

    const LabelThresholds t = thresholdsOf(b);
    Labelling labelling{b, *components, count};
    for (int i = 0; i < count; ++i)
        if (components->entries[size_t(i)].removed) labelling.map[size_t(i + 1)] = kLeftOutLabel;
    for (int k = 0; k < b.cellCount && !labelling.full(); ++k) labelling.takeCell(k, mode, t);
    relabelImage(b, labelling.map);
    if (ownList) SEG_FreeComponents(components);

    PieceMerge merging{b, t, labelling.next};
    if (!merging.mergeAllRuns()) {
        b.compCount = 0;
        return 0;
    }
    int end = labelling.next;
    if (merging.mergedAny) {
        LabelMap renumber{};
        end = compactBoxes(b, merging, renumber);
        relabelImage(b, renumber);
    }
    b.compCount = int16_t(end);
    return end;
}

int ReLabs(LrcContext* context, BlockObject* block) {
    if (!context || !block || block->compCount < 3) return 1;
    const int end = std::min<int>(block->compCount, kCompCapacity);
    for (int i = kFirstComponent; i < end; ++i) readComponent(*context, *block, block->compBoxes[i]);
    return 1;
}

int BLK_AdoptComponentReading(int unused, BlockObject* block) {
    if (!block) return 1;
    BlockObject& b = *block;
    int i = 0;
    while (i < b.boxCount) {
        int end = i + 1;
        while (end < b.boxCount && b.boxes[end].owner == b.boxes[i].owner) ++end;
        long sum = 0;
        int marked = 0;
        for (int k = i; k < end; ++k)
            if (b.boxes[k].passMark) sum += b.boxes[k].score, ++marked;
        const int owner = b.boxes[i].owner;
        const bool known = owner >= kFirstComponent && owner < std::min<int>(b.compCount, kCompCapacity);
        if (marked > 0 && known) {
            const CharBoxRecord& component = b.compBoxes[owner];
            if (sum / marked < component.score && std::strcmp(component.code, kRejected) != 0) {
                CharBoxRecord& first = b.boxes[i];
                std::memcpy(first.code, component.code, sizeof first.code);
                first.score = component.score;
                setRect(first, component.x0, component.y0, component.x1, component.y1);
                const int removed = end - i - 1;
                std::memmove(&b.boxes[i + 1], &b.boxes[end], sizeof(CharBoxRecord) * size_t(b.boxCount - end));
                b.boxCount = int16_t(b.boxCount - removed);
                end = i + 1;
            }
        }
        i = end;
    }
    return 1;
}

}  // namespace qx
