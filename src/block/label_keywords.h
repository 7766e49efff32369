// What the words of recognised lines say: the keyword class of a layout node's line
// (a line of words, of dictionary words), and whether the page, as recognised in one
// orientation, reads like a real card by its label keywords, dictionary words and card
// words.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct DictionaryRecord;
struct LrcContext;
struct LytBlock;

// Keyword classes of LytBlock::keywordClass that the tally reads.
constexpr int kClassNone = 0;
constexpr int kClassWords = 1;
constexpr int kClassDictionaryWords = 3;
constexpr int kClassStrong = 4;

// The four counters of a keyword tally.
struct KeywordTally {
    int32_t classedLeaves;   // leaves with a keyword class
    int32_t leaves;
    int32_t points;          // keyword points
    int32_t dictionaryHits;
};

// Sets a leaf node's keyword class from its first line text (0 without lines).
void BLK_SetLineKeywordClass(LytBlock* node, LrcContext* context, BlockObject* block);
// The keyword class of a line: 0 for texts shorter than 2, else BCR_ClassifyWords of
// the text with its spaces squeezed (in the block's scratch text).
int BCR_LineKeywordClass(const char* text, LrcContext* context, BlockObject* block);
// 0, kClassWords or kClassDictionaryWords by the share of dictionary words among the
// letter words and digit runs of the text.
int BCR_ClassifyWords(const char* text, LrcContext* context, int language);
// Adds the tree's leaves, classes and card lines to the tally; 1, 0 for a null node or tally.
int NODE_TallyKeywords(LytBlock* node, KeywordTally* tally, DictionaryRecord* dictionary, int language,
                       LrcContext* context);
// Adds the line's keyword points and dictionary hits to the tally; 1 when the line
// counts as a card line. context gives the card kind (may be null).
int BLK_MatchCardKeyword(const char* text, KeywordTally* tally, DictionaryRecord* dictionary, int language,
                         const LrcContext* context);
// The dictionary words in the text (all, or only the first with stopAtFirst); -1 for
// none or an empty dictionary.
int BLK_CompareLineText(const char* text, const DictionaryRecord* dictionary, int language, int stopAtFirst);
// 1 when word occurs in text bounded by the text ends or by non-letters.
int TXT_IsWholeWord(const char* text, const char* word, int language);
// Removes the spaces that neither join a capital to a word nor separate two digits, in
// place; the text.
char* BCR_SqueezeSpaces(char* text, int length);
// The two-byte characters of the text for the double-byte languages, else 0.
int TXT_CountWideChars(const char* text, int language);
// 1 when the page as recognised in orientation step reads like a card; otherwise keeps
// the best scores in the context and gives 0.
int NODE_ScoreOrientation(LrcContext* context, int step);
// 1 when the tree shows too few keyword lines to trust the orientation.
int NODE_IsKeywordPoor(LrcContext* context);
// English-only card-line test; 1 when the tally's points exceed 1 or its hits 2.
int BLK_MatchCardKeywordEn(const char* text, KeywordTally* tally, DictionaryRecord* dictionary,
                           DictionaryRecord* second);
// Dictionary-only orientation score for double-byte languages; keeps the best step.
int NODE_ScoreOrientationDic(LrcContext* context, int step);
// Counts the dictionary hits, lines and long lines of the tree into tally.
int NODE_TallyDictionary(LytBlock* node, KeywordTally* tally, LrcContext* context);
// 1 when no byte of the text is 161 or above.
int TXT_IsAllSingleByte(const char* text);
// BLK_CompareLineText on the default dictionary of the context's resources.
int BLK_CompareLineTextDefault(const char* text, const LrcContext* context, int language, int stopAtFirst);

}  // namespace qx
