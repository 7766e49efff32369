// The face of an identity card and the kind of travel document, told from label words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../recognised_lines.h"
#include "fid/card_side.h"

using namespace qx;
using fidtest::Card;

namespace {

// Stacks the texts from y 20 downwards, 30 high on a pitch of 50, so neighbouring lines lie 20
// pixels apart and their order in the vector is their order down the card.
std::vector<fidtest::Line> linesOf(const std::vector<std::string>& texts) {
    std::vector<fidtest::Line> lines;
    int y = 20;
    for (const std::string& t : texts) {
        lines.push_back({100, y, 500, 30, t});
        y += 50;
    }
    return lines;
}

// The card starts as kKindIdentity, so that value coming back means the labels settled no face.
int sideOf(const std::vector<std::string>& texts) {
    Card card(linesOf(texts), kKindIdentity);
    return IDC_CheckSideKeywords(card.context());
}

TEST(CardSide, FrontLabelNeedsTheNumberBesideIt) {
    EXPECT_EQ(sideOf({u8"公民身份号码"_gbk, "11010519491231002X"}), kKindFront);
    // Seven digits beside the label are too few to count as the number, so the face stays open.
    EXPECT_EQ(sideOf({u8"公民身份号码"_gbk, "1101051"}), kKindIdentity);
    EXPECT_EQ(sideOf({u8"公民身份号码11010519491231002X"_gbk}), kKindFront);
    // A residence permit carries 居.
    EXPECT_EQ(sideOf({u8"居民身份号码11010519491231002X"_gbk}), kKindIdentity);
}

// The address holds 公安局, a word that also stands in the authority line of the back; the number
// label with its digits still decides for the front.
TEST(CardSide, AddressNamingAPoliceOfficeStaysFront) {
    EXPECT_EQ(sideOf({u8"住址北京市公安局宿舍"_gbk, u8"公民身份号码"_gbk, "11010519491231002X"}), kKindFront);
}

TEST(CardSide, BackAndBothFaces) {
    EXPECT_EQ(sideOf({u8"签发机关北京市公安局"_gbk, u8"有效期限2010.05.01-2020.05.01"_gbk}), kKindBack);
    // A label of each face on one card gives the temporary kind.
    EXPECT_EQ(sideOf({u8"签发机关北京市公安局"_gbk, u8"公民身份号码11010519491231002X"_gbk}), kKindTemporary);
    EXPECT_EQ(sideOf({"ab", "cd"}), kKindIdentity);
}

// A card that comes in as back stays back even with a complete front label; a null context gives
// 0.
TEST(CardSide, BackKindIsKept) {
    Card card(linesOf({u8"公民身份号码11010519491231002X"_gbk}), kKindBack);
    EXPECT_EQ(IDC_CheckSideKeywords(card.context()), kKindBack);
    EXPECT_EQ(IDC_CheckSideKeywords(nullptr), 0);
}

// Returns the kind left in the context, not the result of the call.
int documentOf(const std::vector<std::string>& texts, int kind = kKindZone) {
    Card card(linesOf(texts), kind);
    IDC_CorrectMrzFields(card.context());
    return card.context()->kind;
}

TEST(TravelDocument, KindFromLabelsAndZoneCode) {
    EXPECT_EQ(documentOf({"POCHN"}), kKindPoliceLabels);
    EXPECT_EQ(documentOf({"W<CHN1234567<<<<<<<<<<<<<<<"}), kKindPassCard);
    EXPECT_EQ(documentOf({"TCCHN1234567<<<<<<<<<<<<<<<"}), kKindTravelPermit);
    EXPECT_EQ(documentOf({"W<CHN<<<<<"}), kKindUnknownCode);  // shorter than a zone line
    EXPECT_EQ(documentOf({"nothing here"}), kKindUnknownCode);
}

// Only an undecided kind falls to kKindUnknownCode: the same text that turns kKindZone into it
// leaves a travel permit alone, and the call returns 0.
TEST(TravelDocument, DecidedKindStaysWithoutAMatch) {
    Card card(linesOf({"nothing here"}), kKindTravelPermit);
    EXPECT_EQ(IDC_CorrectMrzFields(card.context()), 0);
    EXPECT_EQ(card.context()->kind, kKindTravelPermit);
}

}  // namespace
