// The candidate list: appending and replacing, the selection sort, similar codes and the
// re-ranking with its rescaling by pattern kind.
#include <gtest/gtest.h>

#include "ocr/candidate_list.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

using namespace qx;

namespace {

const uint8_t* record(const char* code) { return reinterpret_cast<const uint8_t*>(code); }

void fill(CandidateList& list, const std::vector<std::pair<std::string, int>>& entries) {
    list.count = 0;
    for (int i = 0; i < list.capacity(); ++i) list.set(i, "", 0, 0);
    for (const auto& [code, score] : entries) list.set(list.count++, code, static_cast<uint16_t>(score), 0);
}

std::vector<std::pair<std::string, int>> contents(const CandidateList& list) {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < list.count; ++i) out.emplace_back(std::string(list.codeView(i)), list.scores[i]);
    return out;
}

// A recogniser of the kind on a bare pattern record, for the re-ranking.
struct Reranker {
    Reranker(int kind, int32_t flags, uint16_t binaryFlag, int capacity = 10) {
        pattern.kind = static_cast<uint16_t>(kind);
        pattern.headerFlags = flags;
        work = CC_CreateWorkRecord(nullptr, capacity, 4);
        recognizer.work = work;
        recognizer.pattern = &pattern;
        recognizer.limit = 10;
        recognizer.binaryFlag = binaryFlag;
    }
    ~Reranker() { CC_ReleaseWorkRecord(&work); }
    PatternRecord pattern;
    FeatureWorkRecord* work;
    Recognizer recognizer;
};

const std::string kA = "\xB0\xA1";
const std::string kB = "\xB0\xA2";

}  // namespace

TEST(CandidateInsertion, AppendsUntilFullThenReplacesTheFirstLowest) {
    CandidateList list(3, 4);
    list.count = 0;
    InsertionState state = CC_BeginInsertion(list, 10);
    const char code1[] = "a\0\0\x07";
    EXPECT_EQ(CC_InsertCandidate(state, record(code1), 500, false, 4), 0);
    EXPECT_EQ(list.classes[0], 7);  // the last byte of the record
    EXPECT_EQ(CC_InsertCandidate(state, record("b\0\0"), 300, false, 4), 0);
    EXPECT_EQ(CC_InsertCandidate(state, record("c\0\0"), 300, false, 4), 0);
    EXPECT_EQ(CC_InsertCandidate(state, record("d\0\0"), 300, false, 4), 300);
    EXPECT_EQ(CC_InsertCandidate(state, record("e\0\0"), 400, false, 4), 300);
    EXPECT_EQ(contents(list), (std::vector<std::pair<std::string, int>>{{"a", 500}, {"e", 400}, {"c", 300}}));
    // Two-byte codes take exactly two bytes of the record.
    CandidateList two(1, 4);
    two.count = 0;
    InsertionState twoState = CC_BeginInsertion(two, 0);
    CC_InsertCandidate(twoState, record("\xB0\xA1\x55\x00"), 900, true, 4);
    EXPECT_EQ(std::string(two.codeView(0)), kA);
}

TEST(CandidateSort, OrdersByFallingScoreAndEqualScoresInReverse) {
    CandidateList list(10, 4);
    CandidateList scratch(10, 4);
    fill(list, {{"p", 500}, {"q", 500}, {"r", 500}, {"s", 500}});
    CC_SortCandidates(list, scratch, 0);
    EXPECT_EQ(contents(list), (std::vector<std::pair<std::string, int>>{{"s", 500}, {"r", 500}, {"q", 500}, {"p", 500}}));
    fill(list, {{"p", 100}, {"q", 0}, {"r", 700}});
    CC_SortCandidates(list, scratch, 0);
    EXPECT_EQ(contents(list), (std::vector<std::pair<std::string, int>>{{"r", 700}, {"p", 100}, {"", 0}}));
}

TEST(SimilarCodes, AreCaseAlikesLookalikesPrefixesAndEmptyEntries) {
    const struct {
        const char* a;
        const char* b;
        int similar;
    } cases[] = {
        {"c", "C", 1}, {"C", "c", 1}, {"a", "A", 0}, {"l", "1", 1}, {"I", "l", 1}, {"O", "0", 1}, {"o", "O", 1},
        {"g", "9", 1}, {"9", "g", 1}, {"x", "y", 0}, {"ab|", "ab", 1}, {"ab", "ab", 1}, {"abc", "ab", 0},
        {"", "x", 2},  {"xy", "x", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CC_IsSimilarCode(c.a, c.b), c.similar) << c.a << " / " << c.b;
}

TEST(Rerank, SharesABonusWithEverySimilarCodeBelowAndEveryEmptyPlace) {
    Reranker r(3, 0, 0);
    CandidateList& list = r.work->working;
    fill(list, {{"c", 800}, {"C", 700}, {"x", 600}});
    EXPECT_EQ(CC_RerankCandidates(r.recognizer, list), 1);
    // Empty places 3 to 9 add 30/3 + 30/4 + ... + 30/9 = 38; "C" below "c" adds 30/1.
    EXPECT_EQ(contents(list), (std::vector<std::pair<std::string, int>>{{"c", 868}, {"C", 738}, {"x", 638}}));
}

TEST(Rerank, LeavesAConfidentListAsSorted) {
    Reranker r(3, 0, 0);
    CandidateList& list = r.work->working;
    fill(list, {{"c", 900}, {"C", 100}});
    EXPECT_EQ(CC_RerankCandidates(r.recognizer, list), 0);
    EXPECT_EQ(contents(list), (std::vector<std::pair<std::string, int>>{{"c", 900}, {"C", 100}}));
}

TEST(Rerank, LiftsTwoByteKind5ScoresAboveOneThousand) {
    Reranker r(5, -1, 0);
    CandidateList& list = r.work->working;
    fill(list, {{kA, 820}});
    CC_RerankCandidates(r.recognizer, list);
    // 820 + 30/1 + 30/2 + ... + 30/9 = 903, times 22/19.
    EXPECT_EQ(list.scores[0], 1045);
}

TEST(Rerank, Kind8WithoutSolidInkReordersCodesButKeepsTheScores) {
    Reranker r(8, -1, 0);
    CandidateList& list = r.work->working;
    fill(list, {{kA, 600}, {kB, 590}, {kB, 100}});
    CC_RerankCandidates(r.recognizer, list);
    // kB at place 1 gains 50/2 from its twin at place 2 and 64 from the empty places 3
    // to 9: 679. kA gains only from the empty places 3 to 9; being first, it counts a
    // place equal to the one before it once less: divisors 3, 3, 4, ... 8, so 675.
    EXPECT_EQ(contents(list), (std::vector<std::pair<std::string, int>>{{kB, 600}, {kA, 590}, {kB, 100}}));

    Reranker solid(8, -1, 1);
    CandidateList& solidList = solid.work->working;
    fill(solidList, {{kA, 600}, {kB, 590}, {kB, 100}});
    CC_RerankCandidates(solid.recognizer, solidList);
    EXPECT_EQ(contents(solidList), (std::vector<std::pair<std::string, int>>{{kB, 776}, {kA, 771}, {kB, 187}}));
}

TEST(Rerank, RescalesTheCandidatesBehindTheLimitToo) {
    // A list of twelve (a recognition definition with more than ten candidates) of
    // distinct codes: nothing is raised, and every score of kind 7 is taken times 8 / 7.
    Reranker r(7, -1, 0, 12);
    CandidateList& list = r.work->working;
    std::vector<std::pair<std::string, int>> entries;
    for (int i = 0; i < 12; ++i) entries.emplace_back(std::string{'\xB0', static_cast<char>(0xA1 + i)}, 800 - 10 * i);
    fill(list, entries);
    CC_RerankCandidates(r.recognizer, list);
    EXPECT_EQ(list.scores[0], 914);   // 800 x 8 / 7
    EXPECT_EQ(list.scores[9], 811);   // 710 x 8 / 7
    EXPECT_EQ(list.scores[10], 800);  // 700 x 8 / 7, behind the limit of 10
    EXPECT_EQ(list.scores[11], 788);  // 690 x 8 / 7
    EXPECT_EQ(std::string(list.codeView(11)), entries[11].first);
}
