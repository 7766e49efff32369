// Keyword classes of recognised lines and the orientation score of a page.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "block/label_keywords.h"
#include "block/line_context.h"
#include "image/block_tree.h"
#include "ocr/dictionary.h"
#include "ocr/ocr_resources.h"

using namespace qx;

namespace {

// Stand-alone lookup for the dictionary record below. The comparison is exact and case-sensitive,
// and "SOFTWAR" is listed as a word of its own.
int lookUp(const char* word) {
    static const std::set<std::string> words = {"SOFTWAR", "SOFTWARE", "ROAD", "LIMITED"};
    return words.count(word) ? 1 : 0;
}

int pointsOf(const char* line) {
    KeywordTally tally{};
    BLK_MatchCardKeyword(line, &tally, nullptr, 1, nullptr);
    return tally.points;
}

// A page node whose leaves carry the given keyword classes.
struct Page {
    // The leaves own the nodes, while the pointer array is what the root refers to. Both must live
    // as long as the root is in use.
    std::vector<std::unique_ptr<LytBlock>> leaves;
    std::vector<LytBlock*> pointers;
    LytBlock root{};

    explicit Page(std::initializer_list<int> classes) {
        for (int c : classes) {
            leaves.push_back(std::make_unique<LytBlock>());
            leaves.back()->keywordClass = static_cast<int16_t>(c);
            pointers.push_back(leaves.back().get());
        }
        // The root is filled in only after the loop, because a push_back can reallocate the
        // pointer array and leave an earlier data() pointer dangling.
        root.childCount = static_cast<uint16_t>(pointers.size());
        root.children = pointers.data();
    }
};

// The context keeps the address of the page's root after the call, so the page has to outlive any
// later use of that node.
int scorePage(Page& page, LrcContext& context) {
    context.inputNode = &page.root;
    return NODE_ScoreOrientation(&context, 1);
}

}  // namespace

TEST(CardKeywords, TelephoneLabelsScoreByTheDigitsAfterThem) {
    EXPECT_EQ(pointsOf("TEL 12345678901"), 2);
    EXPECT_EQ(pointsOf("TEL 12345"), 1);
    EXPECT_EQ(pointsOf("TELEPHONE"), 2) << "TEL inside TELEPHONE is no whole word";
    EXPECT_EQ(pointsOf("HOTEL"), 0);
    // TELEPHONE 2 points; the digits count after the whole word TEL, not after the TEL
    // inside TELEPHONE.
    EXPECT_EQ(pointsOf("TELEPHONE TEL 12345678"), 4);
    // FAXNOTE adds nothing. The 2 points equal what eleven digits after TEL give.
    EXPECT_EQ(pointsOf("FAXNOTE FAX 12345678901"), 2);

    KeywordTally full{0, 0, 3, 0};
    EXPECT_EQ(BLK_MatchCardKeyword("xyz", &full, nullptr, 1, nullptr), 1) << "a tally past 2 points counts at once";
}

TEST(CardKeywords, SpacesStayOnlyBesideCapitalsAndBetweenDigits) {
    char text[64];
    // The space after TEL stays beside the capital L and the one in "123 456" stays between
    // digits. The leading spaces and those before "ab" and "cd" go.
    std::strcpy(text, "  TEL 123 456 ab cd");
    BCR_SqueezeSpaces(text, static_cast<int>(std::strlen(text)));
    EXPECT_STREQ(text, "TEL 123 456abcd");
}

TEST(CardKeywords, LineWithOneLongDictionaryWordIsClassThree) {
    // The dictionary, the resources and the context are linked by plain pointers to locals, so
    // they are declared in the order in which they depend on each other.
    DictionaryRecord dictionary;
    dictionary.sourceKind = kSourceExternal;
    dictionary.lookup = lookUp;
    OcrResources resources;
    resources.defaultDictionary = &dictionary;
    LrcContext context{};
    context.resources = &resources;
    EXPECT_EQ(BCR_ClassifyWords("SOFTWAR", &context, 1), kClassDictionaryWords);
    EXPECT_EQ(BCR_ClassifyWords("ROAD ROAD", &context, 1), kClassWords) << "every word a hit, 8 letters";
    EXPECT_EQ(BCR_ClassifyWords("ROAD 12", &context, 1), kClassNone) << "one hit of only 4 letters";
    EXPECT_EQ(BCR_ClassifyWords("XQZV", &context, 1), kClassNone);
    EXPECT_EQ(BCR_ClassifyWords("", &context, 1), kClassNone);
}

TEST(OrientationScore, KeywordRatioOfTheLeaves) {
    LrcContext context{};
    // The r values noted here equal ten times the classed leaves over all leaves: 6 of 10 gives 6,
    // and 2 of 5 gives 4.
    Page six({1, 1, 1, 1, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(scorePage(six, context), 1) << "r = 6";
    Page four({1, 1, 1, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(scorePage(four, context), 1) << "r = 4 with four classed leaves";
    Page two({1, 1, 0, 0, 0});
    EXPECT_EQ(scorePage(two, context), 0) << "r = 4 with only two classed leaves";
    // This context has already scored a page with r = 6, yet 4 is expected, so the field is no
    // maximum over all calls.
    EXPECT_EQ(context.bestRatio, 4);
    EXPECT_EQ(context.bestRatioStep, 1);
    // Counted once each, two leaves of eleven would give 20 / 11, rounded down to 1. The page
    // passes on its keyword points instead.
    Page strong({4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(scorePage(strong, context), 1) << "two strong leaves give 4 keyword points";
}
