// Word auto-correction against a small dictionary: the stroke confusions, a near word
// that the boxes support or do not, the case of a replacement, and the confusion score
// worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../ocr/ocr_fixtures.h"
#include "base/char_classes.h"
#include "block/word_autocorrect.h"
#include "drawn_block.h"
#include "ocr/dictionary.h"
#include "ocr/recognizer.h"

using namespace qx;

namespace {

struct DictionaryFree {
    // BIN_ReleaseDic takes the address of a pointer. It gets that of the parameter, a local copy,
    // which is enough because the unique_ptr gives up its own pointer anyway.
    void operator()(DictionaryRecord* d) const { BIN_ReleaseDic(&d); }
};

// The member order matters: the engine is built on the scratch folder, and the dictionary is
// loaded with the engine's context. Destruction runs in reverse, so the dictionary is released
// while the engine still exists.
class Corrector {
public:
    Corrector() : engine_(dir_) {
        const std::string path =
            dir_.write("words.dic", ocrtest::wordListDictionary({"COMPANY", "INFORMATION", "MOBILE", "MODERN"}, 8));
        // A failed load leaves the pointer null. The constructor does not report this, which is
        // why the first test asserts on dictionary() before correcting anything.
        dictionary_.reset(BIN_LoadDic(path.c_str(), 0, engine_.context()));
        BIN_BuildConfusionMatrix(&matrix_, 256, 256, 1);
        // params_ only borrows the matrix, so the pointer is taken after the matrix has been
        // built.
        params_.matrix = matrix_.get();
    }
    DictionaryRecord* dictionary() { return dictionary_.get(); }
    const ConfusionMatrix& matrix() const { return *matrix_; }

    // Corrects text with a map that names box k for text byte k.
    std::string correct(const std::string& text, BlockObject* block = nullptr, uint8_t* map = nullptr) {
        // strncpy fills the rest of its range with zeros, so a short text leaves nothing behind
        // from a longer one corrected earlier with the same object.
        std::strncpy(text_, text.c_str(), sizeof text_ - 1);
        uint8_t ownMap[kBlockTextBytes];
        // Without a caller's map, the bytes of the text are marked as having no box and the
        // remaining entries as past the end. This goes with the null default for the block.
        for (int k = 0; k < kBlockTextBytes; ++k) ownMap[k] = uint8_t(k < int(text.size()) ? kMapNoBox : kMapPastEnd);
        AutCorrectWord(block, dictionary_.get(), nullptr, text_, map ? map : ownMap, params_);
        return text_;
    }

private:
    ocrtest::ScratchDir dir_;
    ocrtest::Engine engine_;
    std::unique_ptr<DictionaryRecord, DictionaryFree> dictionary_;
    std::unique_ptr<ConfusionMatrix> matrix_;
    WordCorrectionParams params_;
    char text_[kBlockTextBytes] = {};
};

}  // namespace

TEST(AutoCorrection, StrokeConfusionsAreRepairedWordByWord) {
    Corrector c;
    ASSERT_NE(c.dictionary(), nullptr);
    // The dictionary holds capitals only, yet the repaired word keeps the case pattern of the
    // line. Here "nn" stands where the word has "rm", and "center", which is not in the list, is
    // left alone.
    EXPECT_EQ(c.correct(" Infonnation center"), " Information center");
    EXPECT_EQ(c.correct(" Modem ok"), " Modern ok");
    // "rn" read for "m" shortens the line; the word after it is still examined.
    EXPECT_EQ(c.correct(" Cornpany Infonnation"), " Company Information");
    EXPECT_EQ(c.correct(" Company"), " Company") << "a dictionary word stays";
    EXPECT_EQ(c.correct(" www.Cornpany.com"), " www.Company.com");
}

TEST(AutoCorrection, TheMapFollowsAShorterWord) {
    Corrector c;
    mergetest::DrawnBlock drawn(std::vector<std::string>(16, std::string(10, '.')), 12);
    const std::string text = " Cornpany X";
    uint8_t map[kBlockTextBytes];
    // Before the correction entry k names box k for the 11 text bytes, so the X at byte 10 has box
    // 10.
    for (int k = 0; k < kBlockTextBytes; ++k) map[k] = uint8_t(k < int(text.size()) ? k : kMapPastEnd);
    EXPECT_EQ(c.correct(text, &drawn.block(), map), " Company X");
    // "rn" became "m", so the X moved from byte 10 to byte 9. Its map entry has to move with it,
    // and the entry it left becomes the end mark.
    EXPECT_EQ(map[9], 10) << "the X keeps its box";
    EXPECT_EQ(map[10], kMapPastEnd);
}

namespace {

// "COMPAMY" with one box per letter; the box behind the sixth letter offers cands.
std::string nearWordWith(Corrector& c, std::vector<const char*> sixthCands) {
    // The block is built anew in each call, so a correction cannot affect the next case. Seven
    // boxes at a step of 10 columns end at column 67, within the 80 columns.
    mergetest::DrawnBlock drawn(std::vector<std::string>(16, std::string(80, '.')), 12);
    const std::string word = "COMPAMY";
    uint8_t map[kBlockTextBytes];
    std::memset(map, kMapPastEnd, sizeof map);
    map[0] = kMapNoBox;
    for (int k = 0; k < int(word.size()); ++k) {
        const char code[2] = {word[k], 0};
        CharBoxRecord& box = drawn.addBox(k * 10, 2, k * 10 + 7, 13, code, 700, k + 1);
        std::strcpy(box.cands.codes[0], code);
        box.cands.count = 1;
        // The text starts with a space, so letter k sits at byte k + 1 while its box has index k.
        map[k + 1] = uint8_t(k);
    }
    // Up to here each box offers only its own letter. Box 5 is the second M of COMPAMY, the one
    // letter that differs from COMPANY.
    ShortCandidates& cands = drawn.block().boxes[5].cands;
    for (size_t k = 0; k < sixthCands.size(); ++k) std::strcpy(cands.codes[k], sixthCands[k]);
    cands.count = int(sixthCands.size());
    return c.correct(" " + word, &drawn.block(), map);
}

}  // namespace

TEST(AutoCorrection, ANearWordNeedsTheBoxesSupport) {
    Corrector c;
    // N is among the sixth box's candidates, so the word is replaced. With W in its place nothing
    // supports the N and the text stays as read.
    EXPECT_EQ(nearWordWith(c, {"M", "N"}), " COMPANY");
    EXPECT_EQ(nearWordWith(c, {"M", "W"}), " COMPAMY");
}

TEST(ReplaceWord, TakesTheCaseOfTheTextWord) {
    const struct {
        const char* text;
        const char* replaced;
    } cases[] = {{"Mxbile", "Mobile"}, {"MXBILE", "MOBILE"}, {"mxbile 1", "mobile 1"}};
    // A capital followed by small letters gives "Mobile", all capitals give "MOBILE" and all small
    // letters "mobile". In the last case the text after the word must survive.
    for (const auto& c : cases) {
        char text[kBlockTextBytes] = {};
        std::strcpy(text, c.text);
        EXPECT_EQ(TXT_ReplaceWord(text, 0, 6, "MOBILE", 1), 1);
        EXPECT_STREQ(text, c.replaced);
    }
    char text[kBlockTextBytes] = "abc";
    // An empty replacement is refused with 0.
    EXPECT_EQ(TXT_ReplaceWord(text, 0, 3, "", 1), 0);
}

TEST(ReplaceWord, ALongerWordNeverRunsPastTheLineBuffer) {
    char text[kBlockTextBytes];
    // The line is filled to its last usable byte, leaving room only for the terminator.
    std::memset(text, 'a', kBlockTextBytes - 1);
    text[kBlockTextBytes - 1] = 0;
    // Putting 11 letters in place of 3 would add 8 bytes to a full line, so the call returns 0 and
    // the length is unchanged.
    EXPECT_EQ(TXT_ReplaceWord(text, 0, 3, "INFORMATION", 1), 0);
    EXPECT_EQ(std::strlen(text), size_t(kBlockTextBytes - 1));
    EXPECT_EQ(TXT_ReplaceWord(text, 0, 12, "INFORMATION", 1), 1) << "one byte shorter fits";
}

TEST(Similarity, ConfusionWeightsWorkedByHand) {
    Corrector c;
    // C, O read as 0, D, E: 10 + 8 + 10 + 10 over four letters.
    EXPECT_EQ(TXT_ConfusionSimilarity("C0DE", "CODE", c.matrix(), 4, 4), 9500);
    // A seven-letter word with one unrelated letter: 6 x 10 over 7.
    EXPECT_EQ(TXT_ConfusionSimilarity("COMPAMY", "COMPANY", c.matrix(), 7, 7), 8571);
    // The lengths differ and no letter pair earns any weight, so the score is 0.
    EXPECT_EQ(TXT_ConfusionSimilarity("XXXXX", "COMPANY", c.matrix(), 5, 7), 0);
    char a[] = "modem", b[] = "MODEM";
    // Case is ignored and a full match gives 1000, whereas the confusion score above counts 10000
    // for a perfect word: 38 / 4 = 9.5 became 9500.
    EXPECT_EQ(TXT_WordSimilarity(a, b, 2, 4, false), 1000);
    char d[] = "MODEM", e[] = "MODERN";
    // M O D E match, then R over M: N follows, which the word lacks: 4 of 6.
    EXPECT_EQ(TXT_WordSimilarity(d, e, 2, 1, true), 4 * 1000 / 6);
    WordCorrectionParams params;
    // A missing dictionary gives -1, which keeps it apart from 0, the answer when a search finds
    // no near word.
    EXPECT_EQ(DIC_FindNearWords(nullptr, d, params, nullptr, false), -1);
}

TEST(Similarity, NearWordsOfTheDictionary) {
    Corrector c;
    WordCorrectionParams params;
    char word[] = "Compamy";
    // Six of seven letters agree: 6 * 1000 / 7 is 857 in whole numbers.
    EXPECT_EQ(DIC_FindNearWords(c.dictionary(), word, params, &c.matrix(), false), 857);
    EXPECT_STREQ(word, "COMPAMY") << "the word is upper-cased in place";
    // This is a reference into the dictionary record, not a copy, so the result is checked before
    // the next search uses the same record.
    const NearWordResult& found = c.dictionary()->nearWords;
    EXPECT_EQ(found.acceptedCount, 1);
    EXPECT_EQ(found.tieCount, 1);
    EXPECT_STREQ(c.dictionary()->entry(found.bestEntry), "COMPANY");
    char other[] = "ZZZZZZ";
    EXPECT_EQ(DIC_FindNearWords(c.dictionary(), other, params, &c.matrix(), false), 0);
    char mToRn[16] = {};
    EXPECT_EQ(DIC_TryMToRn(c.dictionary(), "Modem", mToRn, 5), 1);
    EXPECT_STREQ(mToRn, "Modern");
    // The word is found inside a longer line, in mixed case and with a comma after it. Only a
    // nonzero answer is required, not a particular value.
    EXPECT_EQ(DIC_MatchAnyWord("the Company, ltd", c.dictionary()) != 0, true);
    EXPECT_EQ(DIC_MatchAnyWord("none here", c.dictionary()), 0);
}

TEST(Similarity, TheDictionariesTakeTheLanguageOfTheLine) {
    Corrector c;  // the dictionary was loaded for language 0
    WordCorrectionParams params;
    params.matrix = &c.matrix();
    params.language = kLanguageCyrillic;
    // "модем" in code page 1251 is upper-cased as Cyrillic text: "МОДЕМ".
    char word[] = "\xEC\xEE\xE4\xE5\xEC";
    DIC_FindNearWords(c.dictionary(), word, params, params.matrix, false);
    EXPECT_STREQ(word, "\xCC\xCE\xC4\xC5\xCC");
    EXPECT_EQ(c.dictionary()->language, uint32_t(kLanguageCyrillic));
    EXPECT_EQ(params.language, uint32_t(kLanguageCyrillic)) << "the line's language stays";

    char text[kBlockTextBytes] = " Modem ok";
    uint8_t map[kBlockTextBytes];
    std::memset(map, kMapNoBox, sizeof map);
    // The same parameters and dictionary are used again with another language. The record was left
    // on Cyrillic by the search above, so this checks that the line correction sets the language
    // itself.
    params.language = kLanguageWestern;
    AutCorrectWord(nullptr, c.dictionary(), nullptr, text, map, params);
    EXPECT_EQ(c.dictionary()->language, uint32_t(kLanguageWestern));
    EXPECT_EQ(params.language, uint32_t(kLanguageWestern));
}
