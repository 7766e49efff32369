// Splitters that cut a block by a ready-made profile: the runs of entries above a
// threshold become the block's children. The per-card-type layouts build their trees
// with them.
#pragma once

#include <vector>

#include "image/image_record.h"

namespace qx {

struct LytBlock;

// One run of a profile: it starts one entry before its first ink entry.
struct ProfileRun {
    int start;
    int length;
    int blankBefore;
    int blankAfter;
};

// The runs of n profile entries above threshold; runs shorter than minLength are
// dropped, and with minGap a run after fewer than minGap blank entries joins the run
// before it, from run joinFrom on.
std::vector<ProfileRun> profileRuns(const int* profile, int n, int threshold, int minGap, int minLength,
                                    int joinFrom, bool startBeforeZero = false);

// Modes of the row splitter with a mode.
enum RowSplitMode : int { kKeepAllRuns = 0, kDropLastRun = 1, kDropFirstRun = 2 };

// Each run of a row profile becomes a child (origin x, origin top + start, block
// width, run length); with a single run nothing changes. Sets the block's x and y to 0.
void LYT_SplitRowsByProfile(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                            int minGap, int minLength);
// The same, leaving out the last run (mode 1) or the first run (mode 2).
void LYT_SplitRowsByProfileMode(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                                int minGap, int minLength, int mode);
// Each run of a pixel-column profile becomes a child in cells, when the profile has
// more than 3 ink runs or an inner gap wider than 59 columns.
void LYT_SplitColumnsByProfile(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                               int minGap, int minLength);
// Two children split at one gap of a pixel-column profile: below mode 2 the first wide
// gap after a wide run, otherwise the widest gap among narrow runs.
void LYT_SplitTwoColumnsByProfile(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                                  int minGap, int minLength, int mode);
// Each run of a column profile in cells becomes a child (origin x + start, origin top,
// run length, block height).
void LYT_SplitColumnsByCells(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                             int minGap, int minLength);
// LYT_SplitRowsByProfile with runs starting before entry 0 too and joining from the
// second run.
void LYT_SplitRowsByProfileB(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                             int minGap, int minLength);
// LYT_SplitColumnsByProfile that also sets the block's x and y to 0.
void LYT_SplitColumnsByProfileB(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                                int minGap, int minLength);

}  // namespace qx
