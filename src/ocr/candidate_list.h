// The ranked result of reading one character: up to `capacity` candidate codes with
// scores from 0 to 1000 and the class byte of the template behind each, and the
// operations that fill, order and re-rank it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qx {

struct Recognizer;

// Candidates per list and bytes per code string of a recogniser base before the
// recognition-definition record overrides them.
constexpr int kDefaultCandidateCapacity = 10;
constexpr int kDefaultCodeWidth = 4;
// Bytes of a candidate code that carry characters: a GBK code or up to three letters.
constexpr int kCodeChars = 3;
// Scores run from 0 to this; the classifiers turn a distance D into (2000 - D) / 2.
constexpr int kBestScore = 1000;
constexpr int kDistanceOfScoreZero = 2000;

// (2000 - distance) / 2, and 0 from a distance of 2000 on.
constexpr int scoreOfDistance(int distance) {
    return distance >= kDistanceOfScoreZero ? 0 : (kDistanceOfScoreZero - distance) / 2;
}

// Code strings of `width` bytes each (zero-terminated), one score and one class byte per
// entry. Entries from `count` on are not part of the result.
struct CandidateList {
    CandidateList(int capacity, int width);

    int capacity() const { return static_cast<int>(scores.size()); }
    char* code(int i) { return codeBytes.data() + i * width; }
    const char* code(int i) const { return codeBytes.data() + i * width; }
    std::string_view codeView(int i) const;
    // Writes code, score and class byte of entry i; the code is cut to width - 1 bytes.
    void set(int i, std::string_view codeText, uint16_t score, uint8_t classByte);
    // Copies entry `from` of `source` into entry i.
    void copyEntry(int i, const CandidateList& source, int from);

    int16_t count;
    int16_t width;
    std::vector<char> codeBytes;    // capacity * width
    std::vector<uint16_t> scores;
    std::vector<uint8_t> classes;
};

// What a classifier hands CC_InsertCandidate: the list and its capacity.
struct InsertionState {
    int previous;         // first word: stage 2 keeps stage 1's result here
    CandidateList* list;
    uint32_t limit;       // the recogniser's re-ranking limit
    int capacity;
    int codeWidth;
};

// The insertion state of a classifier call on this list.
InsertionState CC_BeginInsertion(CandidateList& list, uint32_t limit);
// Appends the candidate while the list has room (0), else replaces the lowest entry when
// the new score beats it; returns the lowest score found. `templateRecord` starts with
// the code; its byte recordLength - 1 is the class byte.
int CC_InsertCandidate(InsertionState& state, const uint8_t* templateRecord, int score,
                       bool twoByteCode, uint32_t recordLength);
// Orders the first n entries by falling score (all `count` when n is 0 or not below it);
// equal scores come out in reverse list order. 1.
int CC_SortCandidates(CandidateList& list, CandidateList& scratch, int n);
// Raises candidates that have similar codes further down the list and rescales the
// scores by pattern kind; 0 when the first score is already 900 or more.
int CC_RerankCandidates(Recognizer& recognizer, CandidateList& list);
// 1 or 2 when the lower-ranked code a is similar to b (an empty a counts as similar), else 0.
int CC_IsSimilarCode(const char* a, const char* b);

}  // namespace qx
