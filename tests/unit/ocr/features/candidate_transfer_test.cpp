// Merging candidate lists and scoring a character against the templates of one code.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "ocr/candidate_list.h"
#include "ocr/candidate_transfer.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

// The list has room for 10 entries. The count is set to 0 first because it also serves as the
// write position. Callers give the entries with the best score first, and nothing here sorts them.
CandidateList listOf(std::initializer_list<std::pair<const char*, int>> entries) {
    CandidateList list(10, 4);
    list.count = 0;
    for (const auto& [code, score] : entries) list.set(list.count++, code, uint16_t(score), 0);
    return list;
}

// Takes the number to read instead of using list.count, so a test can also look at source slots
// that a merge has emptied.
std::vector<std::pair<std::string, int>> entriesOf(const CandidateList& list, int n) {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(std::string(list.codeView(i)), list.scores[i]);
    return out;
}

using Entries = std::vector<std::pair<std::string, int>>;

TEST(MergeCandidateLists, SwapsDisplacedEntriesIntoTheSource) {
    CandidateList target = listOf({{"a", 800}, {"b", 600}});
    CandidateList source = listOf({{"k", 700}});
    // At depth 2 the target is already full. "k" with 700 beats "b" with 600 and takes its slot,
    // and "b" moves to the source. The result is 0 because "a" is still first.
    EXPECT_EQ(CC_MergeCandidateLists(target, source, 2), 0);
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(entriesOf(target, 2), (Entries{{"a", 800}, {"k", 700}}));
    EXPECT_EQ(entriesOf(source, 1), (Entries{{"b", 600}}));
}

TEST(MergeCandidateLists, ReportsANewFirstEntryAndFillsFromTheSource) {
    CandidateList target = listOf({{"a", 600}});
    CandidateList source = listOf({{"k", 700}, {"m", 650}});
    // Returns 1 because "k" displaces "a" from first place. Depth 3 has room for all three
    // entries, so nothing is left over and both source slots end up blank with score 0.
    EXPECT_EQ(CC_MergeCandidateLists(target, source, 3), 1);
    EXPECT_EQ(target.count, 3);
    EXPECT_EQ(entriesOf(target, 3), (Entries{{"k", 700}, {"m", 650}, {"a", 600}}));
    EXPECT_EQ(entriesOf(source, 2), (Entries{{"", 0}, {"", 0}}));

    // A depth beyond the list's capacity stops at the capacity; nothing left stops early.
    CandidateList small = listOf({{"x", 500}});
    CandidateList none = listOf({});
    EXPECT_EQ(CC_MergeCandidateLists(small, none, 50), 0);
    EXPECT_EQ(small.count, 1);
}

// Templates of 56 bytes with one-byte codes: the code, the index key at byte 4, then
// features 5 to 106 as nibble pairs from byte 5, and the class byte last.
struct NibblePatterns {
    // Call add for each template first and finish once at the end: finish stores a pointer into
    // this vector, and a later add may move its storage. The recognizer also points at the pattern
    // beside it, so the struct must not be copied or moved after finish.
    std::vector<uint8_t> bytes;
    PatternRecord pattern;
    FeatureWorkRecord* work = CC_CreateWorkRecord(nullptr, 10, 4);
    Recognizer recognizer;

    // The value must fit a nibble, 0 to 15, as it fills both halves of a byte: 5 gives 5 * 16 + 5
    // = 0x55. The index key at byte 4 stays 0.
    void add(const char* code, int featureValue) {
        std::vector<uint8_t> t(56, 0);
        std::memcpy(t.data(), code, std::strlen(code));
        for (int b = 5; b < 56; ++b) t[b] = uint8_t(featureValue * 16 + featureValue);
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    // The character's packed vector holds `value` in every feature.
    void finish(int value) {
        pattern.packedTemplates = 1;
        pattern.templateLength = 56;
        pattern.templateCount = uint32_t(bytes.size() / 56);
        pattern.firstTemplate = bytes.data();
        recognizer.pattern = &pattern;
        recognizer.work = work;
        // The character's vector is unpacked, one byte for each of the positions 0 to 106, unlike
        // the templates, which hold two features in a byte.
        std::memset(work->packedBuffer(), value, 107);
        work->packed = work->packedBuffer();
    }
    ~NibblePatterns() { CC_ReleaseWorkRecord(&work); }
};

TEST(CodeScore, NearestTemplateOfTheCode) {
    NibblePatterns p;
    p.add("l", 5);
    p.add("/", 6);   // 91 features of 16..106, each 1 away
    p.add("/", 8);
    p.add("C", 5);
    p.finish(5);
    EXPECT_EQ(CC_CodeScore(&p.recognizer, "l"), 1000);
    // The nearer "/" template counts, at distance 91, so the score is 1909 / 2 = 954 with the half
    // dropped. The one filled with 8 is further off in every feature. Distance 0 gives the full
    // 1000.
    EXPECT_EQ(CC_CodeScore(&p.recognizer, "/"), (2000 - 91) / 2);
    EXPECT_EQ(CC_CodeScore(&p.recognizer, "c"), 1000);   // case-alike letters match either case
    EXPECT_EQ(CC_CodeScore(&p.recognizer, "L"), 0);      // "L" is not case-alike

    // A writable buffer, because the match may replace the code it is given, as the rejection test
    // shows.
    char code[4] = "/";
    int distance = 0;
    EXPECT_EQ(CC_MatchCodeDistance(&p.recognizer, code, &distance), 1);
    EXPECT_EQ(distance, 91);
}

TEST(CodeScore, RejectionTemplateCompetes) {
    NibblePatterns p;
    p.add("~", 5);
    p.add("!", 9);
    p.finish(5);
    char code[4] = "!";
    int distance = 0;
    // "~" equals the character exactly while "!" is 4 away in each feature, so the rejection
    // template wins: the result is 0, the code is overwritten and the distance is 9999. A code
    // without a template also returns 0, but with distance 30000.
    EXPECT_EQ(CC_MatchCodeDistance(&p.recognizer, code, &distance), 0);
    EXPECT_STREQ(code, "~");
    EXPECT_EQ(distance, 9999);

    char missing[4] = "x";
    NibblePatterns q;
    q.add("l", 5);
    q.finish(5);
    EXPECT_EQ(CC_MatchCodeDistance(&q.recognizer, missing, &distance), 0);
    EXPECT_EQ(distance, 30000);
    EXPECT_EQ(CC_CodeScore(&q.recognizer, "x"), 0);
}

TEST(CopyCandidates, CopyListMirrorsTheWorkingList) {
    NibblePatterns p;
    // No templates are added, since copying works on the candidate lists alone.
    p.finish(0);
    CandidateList& working = p.work->working;
    working.count = 2;
    working.set(0, "A", 900, 3);
    working.set(1, "4", 700, 1);
    EXPECT_EQ(CC_CopyCandidates(&p.recognizer), 1);
    EXPECT_EQ(p.work->copy.count, 2);
    EXPECT_EQ(entriesOf(p.work->copy, 2), (Entries{{"A", 900}, {"4", 700}}));
    EXPECT_EQ(p.work->copy.classes[0], 3);

    std::vector<std::array<char, 4>> codes(10);
    std::vector<char*> pointers;
    // The pointers lead into the vector's elements, so codes must keep its size from here on.
    for (auto& c : codes) pointers.push_back(c.data());
    std::vector<uint16_t> scores(10);
    // The final 1 is not a limit of one entry: the second code, "4", is written as well.
    EXPECT_EQ(CC_ExportCandidates(&p.recognizer, pointers.data(), scores.data(), 1), 1);
    EXPECT_STREQ(codes[1].data(), "4");
    EXPECT_EQ(scores[0], 900);
    EXPECT_EQ(CC_CopyCandidates(nullptr), 0);
}

}  // namespace
}  // namespace qx
