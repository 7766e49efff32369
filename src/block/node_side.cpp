// Side records of layout nodes: the line sets, lines and character records that
// recognition gathers for the correction passes, and the node trees that carry them.
#include "block/node_side.h"

#include <algorithm>

#include "base/strings.h"
#include "image/block_tree.h"

namespace qx {
namespace {

// A GBK character ends the text: no space goes between it and the next line.
constexpr unsigned char kDoubleByteStart = 160;

// Takes the caller's pointer by reference, so a slot in a line array ends up null after the call.
// Only the line, its text and its array of character pointers go; the SideChar records stay alive,
// which splitting and merging depend on because they hand the same records to another line.
void freeLine(SideLine*& line) {
    if (!line) return;
    LSET_FreeLineChars(line);
    MEM_Free(line->text);
    MEM_FreeAndNull(line);
}

// Room for at least `needed` characters, grown in steps of ten; the line is unchanged
// when memory runs out.
bool reserveChars(SideLine& line, int needed) {
    // With steps of ten, needing 11 characters gives (11 + 9) / 10 * 10 = 20 places. The old array
    // is released only after its pointers are copied, so a failed allocation loses nothing.
    if (needed <= line.capacity) return true;
    const int capacity = (needed + kSideCharGrowth - 1) / kSideCharGrowth * kSideCharGrowth;
    auto* chars = MEM_New<SideChar*>(capacity);
    if (!chars) return false;
    std::copy_n(line.chars, line.count, chars);
    MEM_Free(line.chars);
    line.chars = chars;
    line.capacity = capacity;
    return true;
}

// A line's marks are those of its first and last characters.
void takeMarks(SideLine& line) {
    if (line.count == 0) return;
    line.startMark = line.chars[0]->startMark;
    line.endMark = line.chars[line.count - 1]->endMark;
}

// Reads just the first and last records, so the characters must be in left-to-right order. An
// empty line keeps its old range.
void takeXRange(SideLine& line) {
    if (line.count == 0) return;
    line.x0 = static_cast<uint16_t>(line.chars[0]->x0);
    line.x1 = static_cast<uint16_t>(line.chars[line.count - 1]->x1);
}

// Inserts lines after index, moving the later ones down; the caller checked the room.
void insertLinesAfter(LineSet& set, int index, SideLine* const* added, int n) {
    // The ranges overlap, so the tail is copied from its end; a forward copy would overwrite lines
    // not yet moved. The count changes last because both bounds here use the old one.
    std::copy_backward(set.lines + index + 1, set.lines + set.count, set.lines + set.count + n);
    std::copy_n(added, n, set.lines + index + 1);
    set.count = static_cast<uint16_t>(set.count + n);
}

// The characters [from, to) of a line as a new line; null without memory.
SideLine* lineOfRange(const SideLine& source, int from, int to) {
    // The new line shares the source's character records and takes over its full vertical range,
    // even if the chosen characters are lower. reserveChars reads the capacity of the fresh line,
    // so this relies on MEM_New giving zeroed memory.
    auto* line = MEM_New<SideLine>();
    if (!line) return nullptr;
    if (!reserveChars(*line, to - from)) {
        freeLine(line);
        return nullptr;
    }
    std::copy(source.chars + from, source.chars + to, line->chars);
    line->count = to - from;
    line->y0 = source.y0;
    line->y1 = source.y1;
    takeXRange(*line);
    takeMarks(*line);
    return line;
}

// The cast matters where plain char is signed: bytes above 127 would be negative there and never
// reach the limit.
bool endsInDoubleByte(const char* text) {
    const int length = STR_Len(text);
    return length > 0 && static_cast<unsigned char>(text[length - 1]) >= kDoubleByteStart;
}

// Nothing when the lines nearly touch, one space within one and a half reference
// widths, two beyond.
const char* separatorBetween(const LineSet& set, const SideLine& line, const SideLine& next) {
    // With gapLimit 5 and refWidth 20, a gap of 5 gives nothing, 29 gives one space (58 < 60) and
    // 30 gives two. The gap is negative when the next line starts left of this one's end.
    const int gap = static_cast<int>(next.x0) - static_cast<int>(line.x1);
    if (gap <= set.gapLimit) return "";
    if (2 * gap < 3 * set.refWidth) return " ";
    return "  ";
}

}  // namespace

NodeSide* SIDE_New() { return MEM_New<NodeSide>(); }

void SIDE_Free(NodeSide** side) {
    if (!side || !*side) return;
    LSET_Free(&(*side)->lineSet);
    MEM_FreeAndNull(*side);
}

LineSet* SIDE_NewLineSet() {
    auto* set = MEM_New<LineSet>();
    if (!set) return nullptr;
    set->lines = MEM_New<SideLine*>(kSideLinesMax);
    set->entries = MEM_New<SideChar*>(kSideEntriesMax);
    // A half-built set is released here, and LSET_Free also nulls the local pointer, so the return
    // below yields null.
    if (!set->lines || !set->entries) LSET_Free(&set);
    return set;
}

void LSET_Free(LineSet** set) {
    if (!set || !*set) return;
    LineSet& doomed = **set;
    if (doomed.lines)
        for (int i = 0; i < doomed.count; ++i) freeLine(doomed.lines[i]);
    MEM_Free(doomed.lines);
    MEM_Free(doomed.entries);
    MEM_Free(doomed.buffer1);
    // Both buffers go with the set, whether or not the second was freed on its own.
    MEM_Free(doomed.buffer2);
    MEM_FreeAndNull(*set);
}

void LSET_FreeLineChars(SideLine* line) {
    if (!line) return;
    MEM_FreeAndNull(line->chars);
    line->count = 0;
    line->capacity = 0;
}

// The set owns the returned line and frees it in LSET_Free; the caller only fills it in.
SideLine* SIDE_NewLine(LineSet* set) {
    if (!set || !set->lines || set->count >= kSideLinesMax) return nullptr;
    auto* line = MEM_New<SideLine>();
    if (!line) return nullptr;
    set->lines[set->count++] = line;
    return line;
}

SideChar* SIDE_NewCharRecord() { return MEM_New<SideChar>(); }

SideChar** SIDE_NewCharMatrix(int n) { return n < 1 ? nullptr : MEM_NewMatrix<SideChar>(n, n, 0); }

void SIDE_FreeBuffer(NodeSide* side) {
    // The pointer is nulled as well, so the later LSET_Free does not release the same buffer
    // twice.
    if (side && side->lineSet) MEM_FreeAndNull(side->lineSet->buffer2);
}

// Stores the pointer, not a copy, and keeps the marks current. The line's x and y ranges are left
// to the caller.
int LSET_AppendChar(SideLine* line, SideChar* character) {
    if (!line || !character || !reserveChars(*line, line->count + 1)) return 0;
    line->chars[line->count++] = character;
    if (line->count == 1) line->startMark = character->startMark;
    line->endMark = character->endMark;
    return 1;
}

int LSET_InsertChars(SideLine* line, int position, SideChar* const* source, int count) {
    if (!line || !source || position < 0 || position > line->count) return 0;
    // One record fewer than count goes in: with count 4 at position 2 of a five-character line,
    // characters 2 to 4 move to 5 to 7 and source[0] to source[2] fill the gap.
    const int inserted = count - 1;
    if (inserted <= 0) return 1;
    if (!reserveChars(*line, line->count + inserted)) return 0;
    std::copy_backward(line->chars + position, line->chars + line->count, line->chars + line->count + inserted);
    std::copy_n(source, inserted, line->chars + position);
    line->count += inserted;
    takeMarks(*line);
    return 1;
}

int LSET_SplitLine(LineSet* set, int index, int first, int last) {
    if (!set || !set->lines || index < 0 || index >= set->count) return 0;
    SideLine& line = *set->lines[index];
    if (first < 0 || first > last || last >= line.count) return 0;

    // The parts before, inside and after the range; the line keeps the first of them
    // that holds characters, the others become new lines.
    const int bounds[] = {0, first, last + 1, line.count};
    // For ten characters with first 3 and last 5 the parts are 0-2, 3-5 and 6-9, so two lines are
    // added. With first 0 the leading part is empty and only one is added. A range covering the
    // whole line leaves nothing to split and returns 0.
    int parts[3];
    int partCount = 0;
    for (int part = 0; part < 3; ++part)
        if (bounds[part] < bounds[part + 1]) parts[partCount++] = part;
    const int addedCount = partCount - 1;
    if (addedCount == 0 || set->count + addedCount > kSideLinesMax) return 0;

    // Starts as nulls so that the failure path can pass both entries to freeLine. The new lines
    // are built before the original shrinks, so running out of memory leaves the set unchanged.
    SideLine* added[2] = {};
    for (int i = 0; i < addedCount; ++i) {
        added[i] = lineOfRange(line, bounds[parts[i + 1]], bounds[parts[i + 1] + 1]);
        if (!added[i]) {
            for (SideLine*& made : added) freeLine(made);
            return 0;
        }
    }
    const int kept = parts[0];
    const int keptFrom = bounds[kept];
    const int keptTo = bounds[kept + 1];
    std::copy(line.chars + keptFrom, line.chars + keptTo, line.chars);
    line.count = keptTo - keptFrom;
    takeXRange(line);
    takeMarks(line);
    insertLinesAfter(*set, index, added, addedCount);
    return addedCount;
}

int LSET_MergeLines(LineSet* set, int index, int count) {
    if (!set || !set->lines || index < 0 || count < 2 || index + count > set->count) return 0;
    SideLine& target = *set->lines[index];
    int total = target.count;
    for (int i = 1; i < count; ++i) total += set->lines[index + i]->count;
    // Reserving the full total up front means nothing can fail once lines start being absorbed.
    if (!reserveChars(target, total)) return 0;

    for (int i = 1; i < count; ++i) {
        SideLine*& absorbed = set->lines[index + i];
        std::copy_n(absorbed->chars, absorbed->count, target.chars + target.count);
        target.count += absorbed->count;
        target.y0 = std::min(target.y0, absorbed->y0);
        target.y1 = std::max(target.y1, absorbed->y1);
        target.x1 = absorbed->x1;
        // Frees the emptied line and its text; its character records live on in the target.
        freeLine(absorbed);
    }
    takeMarks(target);
    std::copy(set->lines + index + count, set->lines + set->count, set->lines + index + 1);
    set->count = static_cast<uint16_t>(set->count - (count - 1));
    std::fill(set->lines + set->count, set->lines + kSideLinesMax, nullptr);
    return 1;
}

int LSET_AppendLineText(char* buffer, int capacity, const char* text) {
    if (!buffer || !text) return 0;
    // All or nothing: a buffer of 10 bytes takes at most 8 characters in total. The buffer must
    // already hold a terminated string.
    if (STR_Len(buffer) + STR_Len(text) >= capacity - 1) return 0;
    STR_Cat(buffer, text);
    return 1;
}

// An empty set gives an empty string and 1. When room runs out the result is 0 and the buffer
// keeps what was joined so far.
int LSET_JoinText(const LineSet* set, char* buffer, int capacity) {
    if (!set || !set->lines || !buffer || capacity < 1) return 0;
    buffer[0] = '\0';
    for (int i = 0; i < set->count; ++i) {
        const SideLine& line = *set->lines[i];
        const char* text = line.text ? line.text : "";
        if (!LSET_AppendLineText(buffer, capacity, text)) return 0;
        if (i + 1 == set->count || endsInDoubleByte(text)) continue;
        if (!LSET_AppendLineText(buffer, capacity, separatorBetween(*set, line, *set->lines[i + 1]))) return 0;
    }
    return 1;
}

// The corners are inclusive, so x0 10 and x1 19 make a width of 10.
LytBlock* NODE_Create(int x0, int y0, int x1, int y1, int type) {
    LytBlock* node = RGN_NewNode(x0, y0, x1 - x0 + 1, y1 - y0 + 1, type);
    if (!node) return nullptr;
    node->side = SIDE_New();
    if (!node->side) {
        RGN_Free(node);
        return nullptr;
    }
    return node;
}

// Works through the children first and keeps side records that already exist, so it can be called
// again after a failure; those made before the failure stay on their nodes.
int NODE_EnsureSide(LytBlock* node) {
    if (!node) return 0;
    for (int i = 0; node->children && i < node->childCount; ++i)
        if (node->children[i] && !NODE_EnsureSide(node->children[i])) return 0;
    if (!node->side) node->side = SIDE_New();
    return node->side ? 1 : 0;
}

void NODE_Free(LytBlock** node) {
    if (!node || !*node) return;
    LytBlock& doomed = **node;
    // Children go before their parent, and the child array, count and side are cleared so that
    // RGN_Free receives a node with none of them left.
    for (int i = 0; doomed.children && i < doomed.childCount; ++i) NODE_Free(&doomed.children[i]);
    MEM_FreeAndNull(doomed.children);
    doomed.childCount = 0;
    SIDE_Free(&doomed.side);
    RGN_Free(*node);
    *node = nullptr;
}

}  // namespace qx
