// The layout of a card whose fields stand in fixed zones: the margins are trimmed, the
// page is cut into row bands, and bands of evenly spaced characters are cut into their
// character slots.
#pragma once

#include <array>

namespace qx {

struct LytContext;

// Up to five ranges of profile entries, each the inside of one character.
struct SlotTable {
    struct Range {
        int start, end;  // inclusive profile indices
    };
    static constexpr int kMaxSlots = 5;
    std::array<Range, kMaxSlots> ranges{};
    int count = 0;
};

// Slots of a pixel-column profile found by the pitch of its ink runs: a run is a slot
// when its start lies a plausible spacing after the previous run's start or before the
// next one's. reference is the band height in rows. The number of slots.
int LYT_FindSlotsA(const int* profile, int n, SlotTable& slots, int reference);
// Slots found by the width of the runs themselves: a run is a slot when it is as wide as
// a plausible spacing. The number of slots.
int LYT_FindSlotsB(const int* profile, int n, SlotTable& slots, int reference);

// Trims the page's left, top and bottom margins, cuts row bands, narrows the upper bands
// to one side of a wide gap and cuts bands into slots or at their widest gap; bands of
// the left-hand zone get type 2. 0 for missing inputs, no ink or no memory, else 1.
int LYT_LayoutFixedZones(LytContext* ctx);

}  // namespace qx
