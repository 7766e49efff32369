// The orientation test looks at the inner part of the page (an eighth is left off each
// side), trims dark borders and blank margins off its profiles, and compares the
// variances of what is left.
#include "g2b/page_orientation.h"

#include <algorithm>

#include "base/bytes.h"
#include "g2b/work_array.h"
#include "image/projections.h"

namespace qx {
namespace {

// Each walk stops two fifths in from its own side, so the middle fifth survives even when every
// count is dark: with n = 100, left gets no further than 40 and right no lower than 60. A column
// is judged against the m rows it spans, a row against the n columns.
void trimDarkBorders(const int* cols, const int* rows, ImageRect& r, int n, int m) {
    const int darkColumn = 3 * m / 10, darkRow = 3 * n / 10;
    int left = r.left, right = r.right, top = r.top, bottom = r.bottom;
    while (left < 2 * n / 5 && cols[left] >= darkColumn) ++left;
    while (right > 3 * n / 5 && cols[right] >= darkColumn) --right;
    while (top < 2 * m / 5 && rows[top] >= darkRow) ++top;
    while (bottom > 3 * m / 5 && rows[bottom] >= darkRow) --bottom;
    r = rectOf(left, top, right, bottom);
}

// Each walk stops at the opposite edge, so the indices stay inside the profiles even when every
// count is blank. The limits round down: with n below 34, 3 * n / 100 is 0, no count lies under
// it, and no row is trimmed.
void trimBlankMargins(const int* cols, const int* rows, ImageRect& r, int n, int m) {
    const int blankRow = 3 * n / 100, blankColumn = 3 * m / 100;
    int left = r.left, right = r.right, top = r.top, bottom = r.bottom;
    while (top < bottom && rows[top] < blankRow) ++top;
    while (bottom > top && rows[bottom] < blankRow) --bottom;
    while (left < right && cols[left] < blankColumn) ++left;
    while (right > left && cols[right] < blankColumn) --right;
    r = rectOf(left, top, right, bottom);
}

}  // namespace

// The counts are added to what profile already holds, so the caller clears it first. With
// rect.left = 12 the scan starts in byte 1, and profile[0] counts pixel column 8.
void PRE_PackedColumnProfile(unsigned char** rows, int n, const ImageRect& rect, int* profile) {
    if (!rows || !profile) return;
    const int columns = std::min(n, rect.right - rect.left + 1);
    const int firstByte = rect.left / 8;
    for (int y = rect.top; y <= rect.bottom; ++y) {
        const unsigned char* row = rows[y] + firstByte;
        for (int c = 0; c < columns; c += 8) {
            const unsigned char byte = row[c / 8];
            if (byte == 0) continue;
            for (int b = 0; b < 8 && c + b < columns; ++b)
                if (byte & (0x80 >> b)) ++profile[c + b];
        }
    }
}

// Unlike the column profile, this overwrites its entries. For pixels 12 to 87 it counts bytes 1 to
// 10, so columns 8 to 11 are included.
void PRE_PackedRowProfile(unsigned char** rows, int n, const ImageRect& rect, int* profile) {
    if (!rows || !profile) return;
    const int count = std::min(n, rect.bottom - rect.top + 1);
    for (int i = 0; i < count; ++i) {
        const unsigned char* row = rows[rect.top + i];
        const int first = rect.left / 8;
        profile[i] = static_cast<int>(MEM_CountBits(row + first, rect.right / 8 - first + 1));
    }
}

void PRE_TrimProfiles(const int* columnProfile, const int* rowProfile, ImageRect& rect) {
    if (!columnProfile || !rowProfile || rect.left != 0 || rect.top != 0) return;
    const int n = rect.right + 1, m = rect.bottom + 1;
    // Dark borders go first because their high counts would stop the margin walks at the page
    // edge.
    trimDarkBorders(columnProfile, rowProfile, rect, n, m);
    trimBlankMargins(columnProfile, rowProfile, rect, n, m);
}

int PRE_DetectOrientation(const TMastImage* page) {
    if (!page || !page->rows || page->width < 1 || page->height < 1) return kTextAcross;
    const int w = page->width, h = page->height;
    const ImageRect inner = rectOf(w / 8, h / 8, w - w / 8 - 1, h - h / 8 - 1);
    const int columns = inner.right - inner.left + 1, rows = inner.bottom - inner.top + 1;
    if (columns < 1 || rows < 1) return kTextAcross;
    // Without memory for the profiles the page counts as level and stays as it is.
    WorkArray<int> columnProfile(columns), rowProfile(rows);
    if (!columnProfile || !rowProfile) return kTextAcross;
    PRE_PackedColumnProfile(page->rows, columns, inner, columnProfile.data());
    PRE_PackedRowProfile(page->rows, rows, inner, rowProfile.data());

    ImageRect rect = rectOf(0, 0, columns - 1, rows - 1);
    PRE_TrimProfiles(columnProfile.data(), rowProfile.data(), rect);
    // Blank profiles can shrink to a single index, which leaves no variance to compare.
    if (rect.left >= rect.right || rect.top >= rect.bottom) return kTextAcross;
    const uint32_t across = RGN_ProfileVarianceX(columnProfile.data(), rect);
    const uint32_t down = RGN_ProfileVarianceY(rowProfile.data(), rect);
    return across > down ? kTextDown : kTextAcross;
}

// The buffers must not overlap: in place, the first writes would destroy bytes that are read
// later. n counts bytes, so unused bits at the end of the source row come out at the start of the
// destination.
void IMG_MirrorPackedRow(unsigned char* destination, const unsigned char* source, int n) {
    if (!destination || !source) return;
    for (int i = 0; i < n; ++i) {
        unsigned char byte = source[n - 1 - i], mirrored = 0;
        for (int b = 0; b < 8; ++b, byte >>= 1) mirrored = static_cast<unsigned char>((mirrored << 1) | (byte & 1));
        destination[i] = mirrored;
    }
}

int PRE_HasFourGaps(const int* profile, int n) {
    if (!profile || n < 1) return 0;
    constexpr int kGapEntries = 6;
    int gaps = 0, run = 0;
    for (int i = 0; i < n; ++i) {
        run = profile[i] == 0 ? run + 1 : 0;
        // Counting at exactly the sixth zero makes a longer run score once; a run touching either
        // end counts too.
        if (run == kGapEntries) ++gaps;
    }
    return gaps >= 4 ? 1 : 0;
}

}  // namespace qx
