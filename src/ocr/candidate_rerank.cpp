// Re-ranking a sorted candidate list: a candidate that has similar codes below it is
// confirmed by them and gains a share of a bonus for each, and the scores are then
// rescaled to the band the later passes expect of the pattern kind.
#include <algorithm>
#include <cstring>

#include "ocr/candidate_list.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

// A first score this high is left as sorted.
constexpr int kConfidentScore = 900;
// "座", the last character of the first, more frequent level of GB2312.
constexpr char kLastFirstLevel[] = {static_cast<char>(0xD7), static_cast<char>(0xF9), 0};

bool sortsAfterFirstLevel(const char* code) {
    return std::strcmp(code, kLastFirstLevel) > 0;  // unsigned byte comparison
}

int bonusFor(const PatternRecord& pattern, const char* code) {
    if (pattern.kind < format::kKindFirstStaged)
        return pattern.twoByteCodes() && sortsAfterFirstLevel(code) ? 12 : 30;
    if (sortsAfterFirstLevel(code)) return 40;
    return pattern.kind <= format::kKindDirections7 ? 60 : 50;
}

// The raised score of candidate i before selection.
int raisedScore(const PatternRecord& pattern, const CandidateList& list, int i, int limit) {
    const char* code = list.code(i);
    const int bonus = bonusFor(pattern, code);
    const bool staged = pattern.kind >= format::kKindFirstStaged;
    int raised = list.scores[i];
    for (int j = i + 1; j < limit; ++j) {
        if (!CC_IsSimilarCode(list.code(j), code)) continue;
        // Among staged data, two tied candidates behind the first share one place.
        const bool tiedPair = staged && i == 0 && j >= 2 && list.scores[j] == list.scores[j - 1];
        raised = std::min(raised + bonus / (tiedPair ? j - 1 : j), kBestScore);
    }
    if (staged) raised = std::min(raised, list.scores[i] + 100);
    return raised;
}

// The score a re-ranked candidate is reported with; negative keeps the list's score.
int rescaled(const PatternRecord& pattern, bool binary, int score) {
    const int kind = pattern.kind;
    if (kind == format::kKindTwoByteNibble && pattern.twoByteCodes()) return score * 22 / 19;
    if (kind < format::kKindFirstStaged) return score;
    int scaled;
    if (kind == format::kKindGabor9 || kind == format::kKindGabor10) scaled = score * 7 / 8;
    else if (kind == format::kKindDirections8) scaled = binary ? score * 8 / 7 : -1;
    else if (kind == format::kKindGabor11) scaled = binary ? score * 3 / 2 : score * 10 / 9;
    else scaled = binary ? score * 3 / 2 : score * 8 / 7;
    return scaled < 0 ? scaled : std::min(scaled, kBestScore);
}

// Selects the raised candidates into the scratch list, highest first (the first of
// equal values wins). The scratch list starts as the sorted list, so that a pass that
// finds nothing, and every candidate behind the limit, is copied back as it stands and
// rescaled with the rest; places past the count stay empty.
void selectRaised(CandidateList& list, CandidateList& scratch, std::vector<uint16_t>& raised, int limit) {
    std::fill(scratch.codeBytes.begin(), scratch.codeBytes.end(), 0);
    std::fill(scratch.scores.begin(), scratch.scores.end(), 0);
    for (int i = 0; i < list.count && i < scratch.capacity(); ++i) scratch.copyEntry(i, list, i);
    for (int pass = 0; pass < limit; ++pass) {
        int best = -1;
        for (int k = 0; k < limit; ++k)
            if (raised[k] > 0 && (best < 0 || raised[k] > raised[best])) best = k;
        if (best < 0) continue;
        scratch.set(pass, list.codeView(best), raised[best], list.classes[best]);
        raised[best] = 0;
    }
}

}  // namespace

int CC_RerankCandidates(Recognizer& recognizer, CandidateList& list) {
    if (list.scores[0] >= kConfidentScore) return 0;
    const PatternRecord& pattern = *recognizer.pattern;
    FeatureWorkRecord& work = *recognizer.work;
    const int limit = std::min<int>(static_cast<int>(recognizer.limit), list.capacity());
    std::vector<uint16_t>& raised = work.scratchScores;
    for (int i = 0; i < limit; ++i) raised[i] = static_cast<uint16_t>(raisedScore(pattern, list, i, limit));

    CandidateList& scratch = work.scratch;
    selectRaised(list, scratch, raised, limit);

    const int copied = std::min<int>(std::max<int>(limit, list.count), list.capacity());
    for (int p = 0; p < copied; ++p) {
        if (scratch.code(p)[0] == 0) continue;
        const int score = rescaled(pattern, recognizer.binaryFlag != 0, scratch.scores[p]);
        list.set(p, scratch.codeView(p), score < 0 ? list.scores[p] : static_cast<uint16_t>(score),
                 scratch.classes[p]);
    }
    return 1;
}

}  // namespace qx
