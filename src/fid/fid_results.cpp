// Creating and freeing the identification result set.
#include "fid/fid_results.h"

#include "image/line_table.h"
#include "base/memory.h"

namespace qx {

// Allocates the result set as one zeroed block, links the headers and candidates inside it, and
// later frees what the entries own before the block itself. Because groups and candidates point
// into that same block, copying the set by value would leave the copy pointing at the original.
FidResults* FID_CreateResultSet() {
    auto* results = MEM_New<FidResults>();
    if (!results) return nullptr;
    for (int g = 0; g < kResultGroups; ++g) {
        FidGroup& group = results->groups[g];
        group.capacity = kCandidatesPerGroup;
        group.candidates = &results->candidates[g * kCandidatesPerGroup];
        for (int c = 0; c < kCandidatesPerGroup; ++c) {
            FidCandidate& candidate = group.candidates[c];
            candidate.extraCount = 1;
            candidate.entryArray = candidate.embedded;
        }
    }
    return results;
}

void FID_FreeEntries(FidResultEntry* entries, int n, int keepArray) {
    if (!entries) return;
    for (int i = 0; i < n; ++i) {
        MEM_FreeAndNull(entries[i].text);
        MEM_FreeAndNull(entries[i].line);
    }
    if (!keepArray) MEM_Free(entries);
}

void FID_FreeResultSet(FidResults* results) {
    if (!results) return;
    for (FidCandidate& candidate : results->candidates) {
        FID_FreeEntries(candidate.extra, candidate.extraCount, 0);
        candidate.extra = nullptr;
        // The embedded entries are part of the set's own block, so their array must be kept.
        FID_FreeEntries(candidate.embedded, kEmbeddedEntries, 1);
    }
    MEM_Free(results);
}

}  // namespace qx
