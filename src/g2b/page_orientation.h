// Whether a binary page lies on its side: text lines make the ink profile across them
// alternate between ink and gaps, so the profile with the larger variance runs across
// the lines.
#pragma once

#include "image/image_record.h"

namespace qx {

// The orientation test's answers.
constexpr int kTextAcross = 0;  // lines run across the page
constexpr int kTextDown = 90;   // lines run up and down: the page lies on its side

// kTextDown when the column profile of the page's inner part varies more than its row
// profile, else kTextAcross (also for a page without rows, width or height, or without
// memory). The page is packed, most significant bit first.
int PRE_DetectOrientation(const TMastImage* page);
// Adds the set pixels of up to n pixel columns over the rectangle's rows into profile,
// counting columns from the byte boundary at or left of the rectangle's left edge.
void PRE_PackedColumnProfile(unsigned char** rows, int n, const ImageRect& rect, int* profile);
// For at most n rows from the rectangle's top, the set bits of its whole bytes
// left/8 .. right/8.
void PRE_PackedRowProfile(unsigned char** rows, int n, const ImageRect& rect, int* profile);
// Narrows a rectangle of profile indices that starts at (0, 0): dark borders (columns or
// rows of 30 percent ink or more near the edges) first, then blank margins (under 3
// percent). A rectangle with another origin is left alone.
void PRE_TrimProfiles(const int* columnProfile, const int* rowProfile, ImageRect& rect);
// Writes the n bytes of a packed row in reverse order with the bits of each byte
// reversed: the row mirrored left to right.
void IMG_MirrorPackedRow(unsigned char* destination, const unsigned char* source, int n);
// 1 when the profile holds at least 4 runs of 6 or more zero entries, else 0.
int PRE_HasFourGaps(const int* profile, int n);

}  // namespace qx
