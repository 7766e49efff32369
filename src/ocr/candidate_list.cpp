// Filling and ordering a candidate list: appending or replacing the weakest entry, the
// selection sort that ranks the entries, and the test of similar codes.
#include "ocr/candidate_list.h"

#include <algorithm>
#include <cstring>

namespace qx {
namespace {

// Letters whose capital and small forms look alike, so that a wrong case is a near miss.
constexpr std::string_view kCaseAlikeLetters = "CcMmKkPpOoSsUuVvWwXxYyZz";
// Groups of single characters that are read for each other.
constexpr std::string_view kSimilarGroups[] = {"lI1", "oO0", "g9"};

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool inGroup(std::string_view group, char c) { return group.find(c) != std::string_view::npos; }

// The entry with the highest non-zero score among the first n; a later entry wins a tie.
int highestScored(const CandidateList& list, int n) {
    int best = -1;
    for (int i = 0; i < n; ++i)
        if (list.scores[i] > 0 && (best < 0 || list.scores[i] >= list.scores[best])) best = i;
    return best;
}

void clearAll(CandidateList& list) {
    std::fill(list.codeBytes.begin(), list.codeBytes.end(), 0);
    std::fill(list.scores.begin(), list.scores.end(), 0);
    std::fill(list.classes.begin(), list.classes.end(), 0);
}

}  // namespace

CandidateList::CandidateList(int listCapacity, int codeWidth)
    : count(static_cast<int16_t>(listCapacity)),
      width(static_cast<int16_t>(codeWidth)),
      codeBytes(static_cast<size_t>(listCapacity) * codeWidth),
      scores(listCapacity),
      classes(listCapacity) {}

std::string_view CandidateList::codeView(int i) const {
    const char* text = code(i);
    return std::string_view(text, strnlen(text, static_cast<size_t>(width)));
}

void CandidateList::set(int i, std::string_view codeText, uint16_t score, uint8_t classByte) {
    char* target = code(i);
    std::memset(target, 0, width);
    std::memcpy(target, codeText.data(), std::min<size_t>(codeText.size(), width - 1));
    scores[i] = score;
    classes[i] = classByte;
}

void CandidateList::copyEntry(int i, const CandidateList& source, int from) {
    set(i, source.codeView(from), source.scores[from], source.classes[from]);
}

InsertionState CC_BeginInsertion(CandidateList& list, uint32_t limit) {
    return InsertionState{0, &list, limit, list.capacity(), list.width};
}

int CC_InsertCandidate(InsertionState& state, const uint8_t* templateRecord, int score,
                       bool twoByteCode, uint32_t recordLength) {
    CandidateList& list = *state.list;
    char code[kCodeChars + 1] = {};
    const size_t codeLength =
        twoByteCode ? 2 : strnlen(reinterpret_cast<const char*>(templateRecord), kCodeChars);
    std::memcpy(code, templateRecord, codeLength);
    const uint8_t classByte = templateRecord[recordLength - 1];
    const auto clipped = static_cast<uint16_t>(std::clamp(score, 0, 0xFFFF));

    if (list.count < state.capacity) {
        list.set(list.count++, std::string_view(code, codeLength), clipped, classByte);
        return 0;
    }
    int lowest = kBestScore;
    int lowestAt = 0;
    for (int i = 0; i < state.capacity; ++i)
        if (list.scores[i] < lowest) {
            lowest = list.scores[i];
            lowestAt = i;
        }
    if (score > lowest) list.set(lowestAt, std::string_view(code, codeLength), clipped, classByte);
    return lowest;
}

int CC_SortCandidates(CandidateList& list, CandidateList& scratch, int n) {
    if (n == 0 || n >= list.count) n = list.count;
    // A pass that finds no scored entry leaves an empty entry behind, never one left
    // over from an earlier character.
    clearAll(scratch);
    for (int pass = 0; pass < n; ++pass) {
        const int best = highestScored(list, n);
        if (best < 0) continue;
        scratch.copyEntry(pass, list, best);
        list.scores[best] = 0;
    }
    for (int i = 0; i < n; ++i) list.copyEntry(i, scratch, i);
    return 1;
}

int CC_IsSimilarCode(const char* a, const char* b) {
    const size_t prefix = std::strlen(b);
    if (std::strncmp(a, b, prefix) == 0 && (a[prefix] == 0 || a[prefix] == '|')) return 1;
    if (a[0] == 0) return 2;
    if (std::strlen(a) != 1 || prefix != 1) return 0;
    if (inGroup(kCaseAlikeLetters, a[0]) && upperAscii(a[0]) == upperAscii(b[0])) return 1;
    for (std::string_view group : kSimilarGroups)
        if (inGroup(group, a[0]) && inGroup(group, b[0])) return 1;
    return 0;
}

}  // namespace qx
