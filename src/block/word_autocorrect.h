// Word auto-correction of a recognised line: words found in the main dictionary stay,
// the typical confusions ("nn" for "rm", "rn" for "m", "m" for "rn") are tried, a label
// before a telephone number is matched against the label dictionary, and otherwise a
// near word of the dictionary, weighed with the character confusion matrix, replaces
// the text word when the boxes behind the differing letters support it.
#pragma once

#include <cstdint>

#include "block/block_object.h"

namespace qx {

struct ConfusionMatrix;
struct DictionaryRecord;

// The settings of one correction run. The defaults are the ones the line assembly uses;
// it sets the matrix, the language code, and the acceptance score 750 for language 4.
struct WordCorrectionParams {
    const ConfusionMatrix* matrix = nullptr;  // weighs character pairs; null: plain similarity
    uint32_t similarityMode = 4;     // walk of TXT_WordSimilarity
    uint32_t acceptScore = 800;      // a near word must score above this (0 to 1000)
    uint32_t reserved = 80;
    uint32_t shortestWord = 3;       // shorter words are left alone
    uint32_t maxLengthDiff = 2;      // largest length difference of a near word
    uint32_t keepCase = 1;           // TXT_WordSimilarity compares without upper-casing
    uint32_t reserved2 = 0;
    uint32_t language = 0;           // the line's language code; the dictionaries searched take it
};

// Bytes of a word the correction works on, and of a replacement.
constexpr int kCorrectWordBytes = 39;

// Corrects the words of text in place against main (and, for telephone labels, labels,
// which may be null); map gives the box behind each text byte (150 and above: none) and
// follows the length changes of a longer replacement.
void AutCorrectWord(BlockObject* block, DictionaryRecord* main, DictionaryRecord* labels,
                    char* text, uint8_t* map, WordCorrectionParams& params);
// Searches the dictionary for words near word (upper-cased in place) and leaves the
// result in its near-word record (entries named by their slot); the best score (0 to
// 1000), -1 for a null dictionary.
int DIC_FindNearWords(DictionaryRecord* dictionary, char* word, WordCorrectionParams& params,
                      const ConfusionMatrix* matrix, bool strict);
// Similarity of word and entry through the confusion matrix: 0, or 1000 x the summed
// pair weights / the longer length (10000 for a perfect match).
int TXT_ConfusionSimilarity(const char* word, const char* entry, const ConfusionMatrix& matrix,
                            int wordLength, int entryLength);
// Similarity of two words, 0 to 1000 (1000: equal); upper-cases both in place unless
// keepCase.
int TXT_WordSimilarity(char* a, char* b, int maxDiff, int mode, bool keepCase);
// Whether the boxes behind text[start, end) support the candidate word: 0 reject, 1
// accept, 2 accept only with a strong score. May blank the text byte at end or change
// the word's first byte when a box's candidates call for it.
int DIC_CheckReplacement(BlockObject* block, const uint8_t* map, char* text, int start, int end,
                         const char* candidate, int ties, int language, bool lookalike);
// Replaces text[start, end) by the replacement (cut to kCorrectWordBytes), in small
// letters when the text word is mostly not capitals; 1, 0 for an empty replacement or
// when the new text would not fit capacity bytes (terminator included).
int TXT_ReplaceWord(char* text, int start, int end, const char* replacement, int language,
                    int capacity = kBlockTextBytes);
// 1 when word (n bytes) with one "m" written as "rn" is in the dictionary; out (n + 2
// bytes and a terminator) holds that form.
int DIC_TryMToRn(DictionaryRecord* dictionary, const char* word, char* out, int n);
// The look-up result of the first word of text that the dictionary holds, 0 when none.
int DIC_MatchAnyWord(const char* text, DictionaryRecord* dictionary);

}  // namespace qx
