// Storage of the field entries, one per recognised line, and the tests that link a new
// line to the lines above it.
#include "fid/field_entries.h"

#include <algorithm>
#include <cstdlib>

#include "base/memory.h"
#include "base/strings.h"
#include "image/line_table.h"
#include "engine/options.h"
#include "fid/fid_context.h"
#include "fid/fid_stage.h"
#include "image/block_tree.h"

namespace qx {

namespace {

// Turns the text lines of the layout tree into an array of field entries and answers geometric
// questions about them. Preparing counts the lines, allocates that many zeroed entries and walks
// the tree a second time to fill them; while an entry is filled, its row is settled against lines
// already stored. Ownership hangs on slotCountCopy: a value of 1 or more means the entry has
// storage to release. The entries' line copies still point into the layout tree, which therefore
// has to outlive their use.
bool validIndex(const FidContext* context, int i) {
    return context && context->entries && i >= 0 && i < context->entryCount;
}

void freeFieldTexts(FieldEntry& entry) {
    for (FieldText*& head : entry.fieldText) {
        while (head) {
            FieldText* next = head->next;
            MEM_Free(head->text);
            MEM_Free(head);
            head = next;
        }
    }
}

bool allocateStorage(FieldEntry& entry) {
    entry.text = static_cast<char*>(MEM_Alloc(kEntryTextSize));
    if (!entry.text) return false;
    if (!entry.line) entry.line = MEM_New<QX_LineEntry>();
    if (!entry.line) return false;
    for (FieldText*& record : entry.fieldText) {
        record = MEM_New<FieldText>();
        if (!record) return false;
    }
    return true;
}

// Storage the builder asks for per line: candidate slots and the smallest text size.
constexpr int kBuilderSlots = 5;
constexpr int kBuilderMinText = 10;

bool hasText(const char* text) { return text && *text; }

bool isLeaf(const LytBlock* node) { return node->childCount == 0 || !node->children; }

int countLeafLines(const LytBlock* node) {
    if (!node) return 0;
    if (!isLeaf(node)) {
        int sum = 0;
        for (int c = 0; c < node->childCount; ++c) sum += countLeafLines(node->children[c]);
        return sum;
    }
    if (!node->lines) return 0;
    int count = 0;
    // Uses the same text test as IDC_BuildFieldEntries; if the two differed, the array would be
    // too short or keep unused entries at its end.
    for (int i = 0; i < node->lines->used; ++i)
        if (hasText(node->lines->entries[i].text)) ++count;
    return count;
}

bool isDigit1To8(char c) { return c >= '1' && c <= '8'; }

// Moves the entry's row when it lies far below or close under its reference line.
void linkRow(FidContext* context, int index, int* rowCounter) {
    FieldEntry& entry = context->entries[index];
    int reference = -1;
    if (index > 0 && IDC_LineRelation(context, index - 1, index) != 0) {
        reference = index - 1;
    } else {
        reference = IDC_FindLineAbove(context, index);
        // Nothing above matches although the previous line has the same row, so this line opens a
        // new one. The counter moves with the entry, and later lines start from the new row.
        if (reference < 0 && index > 0 && context->entries[index - 1].row == entry.row) {
            ++entry.row;
            ++*rowCounter;
        }
    }
    if (reference < 0) return;
    const FieldEntry& above = context->entries[reference];
    if (above.y >= entry.y) return;
    const int gap = entry.y - above.h - above.y;
    // With heights 30 and 30, a gap above 30 splits the line off from a shared row, a gap of 15 or
    // less moves a line of another row back by one, and the range between changes nothing.
    if (above.row == entry.row && gap > ((entry.h + above.h) >> 1)) {
        ++entry.row;
        ++*rowCounter;
    } else if (above.row != entry.row && gap <= (std::min(above.h, entry.h) >> 1)) {
        --entry.row;
        --*rowCounter;
    }
}

// Fills entry index from one recognised line; false when its storage failed.
bool fillEntry(FidContext* context, int index, const LytBlock* node, const QX_LineEntry& line, int* row) {
    FieldEntry& entry = context->entries[index];
    entry.x = node->x;
    entry.y = node->y;
    entry.w = node->w;
    entry.h = node->h;
    entry.row = *row - 1;
    // The buffers come first so that the row search sees a line with text.
    const int length = STR_Len(line.text);
    const bool stored = IDC_PrepareEntryStorage(&entry, kBuilderSlots, std::max(length + 2, kBuilderMinText));
    if (stored) {
        IDC_CopyLineText(entry.text, line.text, std::min(length, kEntryTextSize - 1));
        *entry.line = line;
    }
    linkRow(context, index, row);
    return stored;
}

struct Extent {
    int left, right, width;
};

Extent extentOf(const FieldEntry& e) { return {e.x, e.x + e.w, e.w}; }

bool overlapAccepted(const Extent& a, const Extent& b) {
    // Partial overlap counts when three times the shared width exceeds the narrower width: with a
    // from 0 to 100 and b from 60 to 200, 3 x 40 = 120 beats 100, while b starting at 80 gives 60
    // and fails.
    const bool aEndsInsideB = a.right > b.left && b.right > a.right && 3 * (a.right - b.left) > std::min(a.width, b.width);
    const bool bEndsInsideA = b.right > a.left && a.right > b.right && 3 * (b.right - a.left) > a.width;
    const bool aHoldsB = a.left <= b.left && a.right >= b.right;
    const bool bHoldsA = a.left >= b.left && a.right <= b.right;
    return aEndsInsideB || bEndsInsideA || aHoldsB || bHoldsA;
}

// The gap between line k above and line i, and the alignments that make k line i's
// upper neighbour.
bool isLineAbove(const FidContext* context, int k, int i) {
    const FieldEntry& above = context->entries[k];
    const FieldEntry& line = context->entries[i];
    if (above.y >= line.y) return false;
    const int gap = line.y - (above.y + above.h);
    // Compares doubled centres, 2x + w, to avoid rounding halves. An exact match with the entry
    // just before skips the upper gap limit and the overlap test below.
    const bool sameCentre = k == i - 1 && above.w + 2 * above.x == line.w + 2 * line.x && gap > 10;
    if (sameCentre) return true;
    if (gap < 6 || gap > line.h + 5) return false;
    if (IDC_LineRelation(context, k, i) == 0) return false;
    const int heights = above.h + line.h;
    const int aboveRight = above.x + above.w;
    const int lineRight = line.x + line.w;
    const bool leftAligned = std::abs(above.x - line.x) < heights;
    const bool rightAligned = std::abs(aboveRight - lineRight) < heights;
    const bool lineStartsUnder = line.x >= above.x && line.x + line.w / 2 < aboveRight;
    const bool aboveStartsOver = above.x >= line.x && above.x + above.w / 2 < lineRight;
    return leftAligned || rightAligned || lineStartsUnder || aboveStartsOver;
}

}  // namespace

int IDC_CountTextLines(const LytBlock* node, int* counter) {
    const int count = countLeafLines(node);
    if (counter) *counter += count;
    return count;
}

int IDC_BuildFieldEntries(FidContext* context, const LytBlock* node, int* next, int* row) {
    if (!context || !node || !next || !row) return 0;
    int result = 1;
    if (!isLeaf(node)) {
        // Leaf children of one node start on a common row; linkRow then moves lines off it or
        // back.
        if (node->children[0] && node->children[0]->lines) ++*row;
        for (int c = 0; c < node->childCount; ++c)
            if (node->children[c] && !IDC_BuildFieldEntries(context, node->children[c], next, row)) result = 0;
        return result;
    }
    if (!node->lines) return result;
    for (int i = 0; i < node->lines->used && *next < context->entryCount; ++i) {
        const QX_LineEntry& line = node->lines->entries[i];
        if (!hasText(line.text)) continue;
        // After a failed line the walk goes on, and the 0 is passed up so that
        // IDC_PrepareFieldEntries frees the whole array.
        if (!fillEntry(context, *next, node, line, row)) result = 0;
        ++*next;
    }
    return result;
}

int IDC_CopyLineText(char* dest, const char* source, int n) {
    if (!dest || !source || n < 1) return 0;
    int out = 0;
    int openedAt = -1;  // source position of the "(" written last, while it is the last byte out
    for (int i = 0; i < n && source[i]; ++i) {
        const char c = source[i];
        if (c == '\'') continue;
        if (c == ')' && openedAt >= 0) {
            // "()" is a round character split in two: a zero among digits, else the letter.
            const bool digitBefore = openedAt > 0 && isDigit1To8(source[openedAt - 1]);
            const bool digitAfter = i + 1 < n && isDigit1To8(source[i + 1]);
            // Overwrites the "(" already written: "12()4" becomes "1204" and "A()B" becomes "AOB".
            dest[out - 1] = digitBefore || digitAfter ? '0' : 'O';
            openedAt = -1;
            continue;
        }
        openedAt = c == '(' ? i : -1;
        dest[out++] = c;
    }
    dest[out] = 0;
    return 1;
}

int IDC_PrepareFieldEntries(FidContext* context, LytBlock* root) {
    if (!context) return 0;
    if (!context->options || context->options->namecardFace == 0) return 1;
    int count = 0;
    IDC_CountTextLines(root, &count);
    if (count == 0) return 0;
    context->entries = IDC_AllocFieldEntries(count);
    if (!context->entries) return 0;
    // Must be set before building: the count bounds the filling and the index checks of the row
    // search.
    context->entryCount = count;
    int next = 0;
    int row = 0;
    if (!IDC_BuildFieldEntries(context, root, &next, &row)) {
        IDC_FreeFieldArray(&context->entries, context->entryCount);
        context->entryCount = 0;
        return 0;
    }
    return 1;
}

FieldEntry* IDC_AllocFieldEntries(int n) { return n < 1 ? nullptr : MEM_New<FieldEntry>(n); }

void IDC_FreeFieldArray(FieldEntry** entries, int n) {
    if (!entries || !*entries) return;
    for (int i = 0; i < n; ++i) IDC_ReleaseEntryStorage(&(*entries)[i]);
    MEM_FreeAndNull(*entries);
}

void IDC_FreeEntry(FieldEntry** entry) {
    if (!entry || !*entry) return;
    FieldEntry& e = **entry;
    if (e.line) {
        // A joined entry owns the text and records of its line; an array entry does not, so this
        // must not be used on one.
        MEM_Free(e.line->text);
        MEM_Free(e.line->records);
        MEM_Free(e.line);
    }
    MEM_Free(e.text);
    freeFieldTexts(e);
    MEM_FreeAndNull(*entry);
}

int IDC_PrepareEntryStorage(FieldEntry* entry, int n, int size) {
    if (!entry || size < 1) return 0;
    const int need = n + (entry->slotCount != 0 ? 1 : 0);
    entry->slotCount += 1;
    // Counted before the allocation because the release skips entries with a copy below 1; a
    // half-finished allocation could not be freed otherwise.
    entry->slotCountCopy = entry->slotCount;
    const bool holdsText = entry->text != nullptr;
    // A fresh entry asked for 5 slots has need 5 against slotCount 1 and goes on to allocate; an
    // entry that already has text returns 1 by one half or the other and keeps its buffers.
    if ((holdsText && need > entry->slotCount) || (need <= entry->slotCount && (need > 1 || holdsText))) return 1;
    if (allocateStorage(*entry)) return 1;
    IDC_ReleaseEntryStorage(entry);
    return 0;
}

void IDC_ReleaseEntryStorage(FieldEntry* entry) {
    if (!entry || entry->slotCountCopy < 1) return;
    MEM_Free(entry->text);
    // Frees the struct alone, since its text and records pointers were copied from the layout
    // tree.
    MEM_Free(entry->line);
    freeFieldTexts(*entry);
    *entry = FieldEntry{};
}

int IDC_LineRelation(const FidContext* context, int a, int b) {
    if (!validIndex(context, a) || !validIndex(context, b)) return 0;
    const FieldEntry& ea = context->entries[a];
    const FieldEntry& eb = context->entries[b];
    const Extent xa = extentOf(ea);
    const Extent xb = extentOf(eb);
    if (!overlapAccepted(xa, xb)) return 0;
    const int tolerance = 2 * (ea.h + eb.h);
    if (std::abs(xb.left - xa.left) <= tolerance) return 1;
    if (std::abs((ea.x + ea.w / 2) - (eb.x + eb.w / 2)) <= tolerance) return 3;
    if (std::abs(xb.right - xa.right) <= tolerance) return 2;
    return 0;
}

int IDC_FindLineAbove(const FidContext* context, int i) {
    if (!validIndex(context, i) || !context->entries[i].text) return -1;
    for (int k = i - 1; k >= 0; --k)
        if (isLineAbove(context, k, i)) return k;
    return -1;
}

int IDC_UnionBox(int16_t box[4], const int16_t other[4], int merge) {
    // A box set by IDC_ResetBox, 0x7fff at left and top and 0 at right and bottom, is not
    // degenerate here, so the first union takes over the values of a box with non-negative
    // coordinates; an all-zero box is simply replaced.
    if (merge && box[0] != box[2] && box[1] != box[3]) {
        box[0] = std::min(box[0], other[0]);
        box[1] = std::min(box[1], other[1]);
        box[2] = std::max(box[2], other[2]);
        box[3] = std::max(box[3], other[3]);
    } else {
        for (int k = 0; k < 4; ++k) box[k] = other[k];
    }
    return 1;
}

void IDC_ResetBox(BField* record) {
    if (!record) return;
    constexpr int16_t kLow = 0x7fff;
    record->rect[0] = record->rect[1] = kLow;
    record->rect[2] = record->rect[3] = 0;
    record->workRect[0] = record->workRect[1] = kLow;
    record->workRect[2] = record->workRect[3] = 0;
}

}  // namespace qx
