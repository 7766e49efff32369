// The issuing authority corrected over the field entries of a back face: misreadings,
// label residue, the place lookups and the scores they give.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../recognised_line.h"
#include "base/memory.h"
#include "fid/authority.h"
#include "fid/fid_context.h"
#include "fid/validity.h"
#include "gbk.h"

namespace {

using namespace qx;
using fidtest::RecognisedLine;

// A back face of authority and validity lines, with the texts the field correction
// found on them.
class BackFace {
public:
    void add(int field, std::u8string_view text) {
        lines_.push_back(std::make_unique<RecognisedLine>(std::vector<fidtest::Char>{}));
        FieldEntry entry = lines_.back()->entry();
        entry.fieldIds[0] = field;
        auto* record = static_cast<FieldText*>(MEM_Alloc(sizeof(FieldText)));
        const std::string g = qxtest::gbk(text);
        record->text = static_cast<char*>(MEM_Alloc(static_cast<long>(g.size()) + 1));
        std::copy(g.begin(), g.end(), record->text);
        record->length = static_cast<int32_t>(g.size());
        record->id = field;
        entry.fieldText[field] = record;
        entries_.push_back(entry);
    }
    ~BackFace() {
        for (FieldEntry& e : entries_)
            for (FieldText* t : e.fieldText)
                if (t) {
                    MEM_Free(t->text);
                    MEM_Free(t);
                }
    }
    int correct(int keepValidityScore) {
        context_.entries = entries_.data();
        context_.entryCount = static_cast<int32_t>(entries_.size());
        return IDC_CorrectAuthority(&context_, keepValidityScore);
    }
    std::string text(size_t i, int field) const { return qxtest::utf8FromGbk(entries_[i].fieldText[field]->text); }
    const FieldEntry& entry(size_t i) const { return entries_[i]; }

private:
    std::vector<std::unique_ptr<RecognisedLine>> lines_;
    std::vector<FieldEntry> entries_;
    FidContext context_{};
};

TEST(CorrectAuthority, MendsAndScoresTheBureauName) {
    struct Case {
        std::u8string_view text;
        std::string expected;
        int score;
    };
    const Case cases[] = {
        // 县 misread as 具; the county is confirmed behind its prefecture.
        {u8"册亨具公安局", "册亨县公安局", 3},
        // A misread district of a city bureau is rewritten from the table.
        {u8"常州市公安局钟搂分局", "常州市公安局钟楼分局", 3},
        // A city bureau whose city the table confirms.
        {u8"防城港市公安局", "防城港市公安局", 3},
        // A district between the words too short to look up: nothing is added.
        {u8"常州市公安局钟分局", "常州市公安局钟分局", 1},
    };
    for (const Case& c : cases) {
        BackFace face;
        face.add(7, c.text);
        EXPECT_EQ(face.correct(1), 1);
        EXPECT_EQ(face.text(0, 7), c.expected);
        EXPECT_EQ(face.entry(0).scoreB[7], c.score) << c.expected;
        EXPECT_EQ(face.entry(0).fieldText[7]->length, static_cast<int>(qxtest::gbk(
                      std::u8string_view(reinterpret_cast<const char8_t*>(c.expected.data()), c.expected.size())).size()));
    }
}

TEST(CorrectAuthority, LabelResidueOrNoWholeBureauScoresNothing) {
    BackFace labelled;
    labelled.add(7, u8"签发机关册亨县公安局");
    labelled.correct(1);
    EXPECT_EQ(labelled.entry(0).scoreB[7], 0);

    BackFace cut;
    cut.add(7, u8"册亨具公安");   // no line ends in a bureau
    cut.correct(1);
    EXPECT_EQ(cut.entry(0).scoreB[7], 0);
    EXPECT_EQ(cut.text(0, 7), "册亨具公安");
}

TEST(CorrectAuthority, ScoresTheValidityLines) {
    BackFace face;
    face.add(7, u8"册亨县公安局");
    face.add(9, u8"2010.05.01-2020.05.01");
    face.correct(0);
    EXPECT_EQ(face.entry(1).scoreA[9], 2);
    EXPECT_EQ(face.entry(1).scoreB[9], 1);
    FidContext empty{};
    EXPECT_EQ(IDC_CorrectAuthority(&empty, 0), 1);
    EXPECT_EQ(IDC_CorrectAuthority(nullptr, 0), 0);
}

TEST(MatchCountyPlace, ShortOrUnknownTextsStayAsTheyWere) {
    char place[kCountyPlaceSize] = {}, county[kCountyPlaceSize] = {};
    std::string shortText = u8"常州市钟"_gbk + "x";   // 9 bytes
    EXPECT_EQ(IDC_MatchCountyPlace(shortText.data(), 1, place, county), 0);
    EXPECT_EQ(shortText, u8"常州市钟"_gbk + "x");
    char unknown[64] = {};
    const std::string g = u8"甲乙丙丁戊己区"_gbk;
    std::copy(g.begin(), g.end(), unknown);
    EXPECT_EQ(IDC_MatchCountyPlace(unknown, 1, place, county), 0);
    EXPECT_EQ(std::string(unknown), g);
}

TEST(AuthorityLabel, RemovedAtTheWordOrWhereTheSpacingNarrows) {
    // The label printed wide, the value narrow; 关 misread, so the cut follows the spacing.
    RecognisedLine line({{u8"签", 0, 29}, {u8"发", 70, 99}, {u8"机", 140, 169}, {u8"美", 210, 239},
                         {u8"册", 280, 309}, {u8"亨", 312, 341}, {u8"县", 344, 373}, {u8"公", 376, 405},
                         {u8"安", 408, 437}, {u8"局", 440, 469}});
    IDC_RepairFieldText(&line.entry(), line.textBuffer(), 7, nullptr);
    EXPECT_EQ(qxtest::utf8FromGbk(line.text()), "册亨县公安局");

    RecognisedLine worded({});
    worded.setText(u8"签发机关: 册亨县公安局"_gbk);
    IDC_CorrectValidity(&worded.entry(), worded.textBuffer(), 7, nullptr);
    EXPECT_EQ(qxtest::utf8FromGbk(worded.text()), "册亨县公安局");
}

}  // namespace
