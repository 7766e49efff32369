// Layout tools that no pass of the dispatcher needs.
#include "layout/layout_tools.h"

#include <algorithm>
#include <array>
#include <bit>

#include "base/memory.h"
#include "g2b/components.h"
#include "image/image_record.h"
#include "layout/component_grouping.h"

namespace qx {
namespace {

// Answers small questions about int arrays, profiles, block trees and page rectangles, with no
// state kept between calls. A profile set is one allocation of ten equal arrays plus a record
// pointing into it, so the set is allocated, cleared and freed as a whole through its first array.
// The dense-cell search turns a rectangle into a temporary image of zeros and ones, has the
// components extracted from it and releases the image before returning the list. Null or empty
// input gives a fixed answer instead of an error.
constexpr int kNoMaximum = -1;
constexpr int kNoMinimum = 99999;
// A byte with this many clear bits in a row is too sparse to count as a dense cell.
constexpr int kSparseRun = 5;

// Counts clear bits from the lowest bit up and restarts at each set bit. 0x11 has runs of three
// and passes; 0xC1 has bits 1 to 5 clear and fails. Runs are not carried over into the
// neighbouring cell.
bool isDense(unsigned char cell) {
    if (cell == 0) return false;
    int run = 0;
    for (int bit = 0; bit < 8; ++bit) {
        run = (cell >> bit) & 1 ? 0 : run + 1;
        if (run >= kSparseRun) return false;
    }
    return true;
}

}  // namespace

int LYT_ArrayMax(const int* values, int n) {
    if (!values || n <= 0) return kNoMaximum;
    return *std::max_element(values, values + n);
}

int LYT_ArrayMin(const int* values, int n) {
    if (!values || n <= 0) return kNoMinimum;
    return *std::min_element(values, values + n);
}

ProfileSet* LYT_AllocProfileSet(int n) {
    if (n < 1) return nullptr;
    ProfileSet* set = MEM_New<ProfileSet>();
    if (!set) return nullptr;
    int* block = MEM_New<int>(10L * n);
    if (!block) {
        MEM_Free(set);
        return nullptr;
    }
    // With n = 100, arrays[3] starts at block + 300. The pointers share one allocation, so only
    // arrays[0] may be freed.
    for (size_t i = 0; i < set->arrays.size(); ++i) set->arrays[i] = block + static_cast<long>(i) * n;
    set->n = n;
    return set;
}

void LYT_ClearProfileSet(ProfileSet* set) {
    if (!set || !set->arrays[0]) return;
    std::fill(set->arrays[0], set->arrays[0] + 10L * set->n, 0);
}

void LYT_FreeProfileSet(ProfileSet* set) {
    if (!set) return;
    // The block goes first, because its address is held in the record.
    MEM_Free(set->arrays[0]);
    MEM_Free(set);
}

int LYT_CountLeavesB(const LytBlock* block) { return block ? SEG_CountLeaves(*block) : 0; }

// The rectangle is not clipped to the page, so the caller must keep it inside the rows. A failed
// image allocation also gives null.
ComponentList* SEG_DenseCellComponents(unsigned char** rows, int left, int top, int right, int bottom) {
    if (!rows || right < left || bottom < top) return nullptr;
    TMastImage* cells = nullptr;
    if (!IMG_Create(&cells, right - left + 1, bottom - top + 1, QX_IMAGE_BINARY, 0, nullptr)) return nullptr;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) cells->rows[y - top][x - left] = isDense(rows[y][x]) ? 1 : 0;
    ComponentList* comps = SEG_ExtractComponents(cells->rows, cells->width, cells->height, 1);
    IMG_Free(&cells);
    return comps;
}

int LYT_Idle() { return 0; }

void LYT_NibbleBitCounts() {
    std::array<int, 16> counts{};
    for (int value = 0; value < 16; ++value) counts[value] = std::popcount(static_cast<unsigned>(value));
    (void)counts;
}

}  // namespace qx
