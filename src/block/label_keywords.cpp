// Keyword classes of recognised lines and the orientation score of a recognised page.
#include "block/label_keywords.h"

#include <cstring>
#include <string_view>

#include "base/char_classes.h"
#include "base/digit_counts.h"
#include "base/strings.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "block/line_context.h"
#include "image/line_table.h"
#include "engine/options.h"
#include "image/block_tree.h"
#include "ocr/dictionary.h"
#include "ocr/ocr_resources.h"

namespace qx {

namespace {

// Scores how far recognised text reads like a business or identity card, so that the orientations
// tried for a page can be compared. A leaf node first gets a class from the dictionary words of
// its first line. NODE_TallyKeywords then walks the tree and gathers these classes, contact
// labels, identity-card words and dictionary hits in one KeywordTally. The two orientation scorers
// accept the page from such a tally or keep the best score and its step in the LrcContext, so each
// call depends on what earlier steps left there.
constexpr int kRunBytes = 19;         // letter and digit runs are cut to this
constexpr int kLookupRunBytes = 39;   // Latin runs looked up in the line comparison
constexpr int kCopyBytes = 512;       // working copy of a line
constexpr int kLanguageGbk = 2;
constexpr int kLanguageJapanese = 6;
constexpr int kLanguageGbk8 = 8;

// Fewer than two entries counts as empty, since the Japanese scan in BLK_CompareLineText starts at
// entry 1. Both the count and the table size are tested before any entry is read.
bool hasWords(const DictionaryRecord* dictionary) {
    return dictionary && dictionary->data && dictionary->entryCount >= 2 && dictionary->entryTable.size() >= 2;
}

// Counts of one line's words.
struct WordCounts {
    int words = 0, hits = 0;
    int letterSum = 0, dictionaryLetters = 0;
    int digitSum = 0, digitExcess = 0;
};

// Splits the text into letter runs, digit runs and single other bytes. Runs of one or two letters
// and of fewer than four digits are skipped. "HELLO 12345 AB" gives words 1, letterSum 5, digitSum
// 5 and digitExcess 3.
WordCounts countWords(const char* t, int n, const LrcContext* context, int language) {
    WordCounts counts;
    for (int i = 0; i < n;) {
        const unsigned char ch = static_cast<unsigned char>(t[i]);
        int end = i;
        if (TXT_IsLetterByLang(ch, language)) {
            while (end < n && TXT_IsLetterByLang(static_cast<unsigned char>(t[end]), language)) ++end;
            // Only the counted length is cut to the buffer size; end stays behind the whole run,
            // so the rest of a long run is not taken for a second word.
            const int length = end - i < kRunBytes ? end - i : kRunBytes;
            if (length > 2) {
                ++counts.words;
                counts.letterSum += length;
                char word[kRunBytes + 1] = {};
                std::memcpy(word, t + i, static_cast<size_t>(length));
                if (DIC_MatchDefault(word, context) > 0) {
                    ++counts.hits;
                    counts.dictionaryLetters += length;
                }
            }
        } else if (TXT_IsDigit(ch)) {
            while (end < n && TXT_IsDigit(static_cast<unsigned char>(t[end]))) ++end;
            const int length = end - i < kRunBytes ? end - i : kRunBytes;
            if (length >= 4) {
                counts.digitSum += length;
                counts.digitExcess += length - 2;
            }
        } else {
            end = i + 1;
        }
        i = end;
    }
    return counts;
}

// Needs words, letterSum and n above zero, which BCR_ClassifyWords checks before the call. The
// shares are whole tenths rounded down: 2 hits in 6 words give 20 / 6 = 3 and pass, 2 in 7 give 2
// and fail.
bool isWordLine(const WordCounts& c, int n) {
    if (c.hits >= 2 && 10 * c.hits / c.words >= 3) return true;
    if (c.hits == 1 && c.dictionaryLetters > 4) return true;
    if (10 * c.dictionaryLetters / c.letterSum > 8 && 10 * c.letterSum / n > 6) return true;
    // Lets a short word beside a long number count. If BOX is in the dictionary, "BOX 123456" has
    // 3 letters in hits and 6 digits in 10 bytes, so 90 / 10 = 9 passes although the letters alone
    // cover too little of the line.
    return c.hits > 0 && c.digitExcess > 0 && 10 * (c.digitSum + c.dictionaryLetters) / n > 8;
}

// Stricter than isWordLine: a single hit needs at least 7 letters, otherwise at least four tenths
// of the words must be hits with 9 letters together. A line that passes here also passes
// isWordLine.
bool isDictionaryLine(const WordCounts& c) {
    return (c.hits == 1 && c.dictionaryLetters > 6) || (10 * c.hits / c.words > 3 && c.dictionaryLetters > 8);
}

// Drops spaces at both ends and between two bytes that are not letters of the language.
void squeezeForClass(const char* text, char* out, int capacity, int language) {
    const int n = STR_Len(text);
    int first = 0, last = n - 1;
    while (first < n && text[first] == ' ') ++first;
    while (last >= first && text[last] == ' ') --last;
    int k = 0;
    // One byte of the capacity is kept for the terminator, so longer text is cut.
    for (int i = first; i <= last && k < capacity - 1; ++i) {
        // The range starts and ends on a non-space, so both neighbours of a space exist. Dropping
        // the space in "12 34" gives "1234", a run of four digits that countWords counts, while
        // the two halves would be ignored.
        if (text[i] == ' ') {
            const bool letterBefore = TXT_IsLetterByLang(static_cast<unsigned char>(text[i - 1]), language);
            const bool letterAfter = TXT_IsLetterByLang(static_cast<unsigned char>(text[i + 1]), language);
            if (!letterBefore && !letterAfter) continue;
        }
        out[k++] = text[i];
    }
    out[k] = 0;
}

// A node with a child count but no child array is treated as a leaf, so the tree walks never index
// a null array.
bool isLeaf(const LytBlock& node) { return node.childCount == 0 || node.children == nullptr; }

const char* firstLineText(const LytBlock& node) {
    if (!node.lines || node.lines->used < 1 || !node.lines->entries) return nullptr;
    return node.lines->entries[0].text;
}

uint32_t cardKindOf(const LrcContext* context) {
    return context && context->options ? context->options->cardType : 0;
}

int findIn(const char* text, const char* word) {
    const char* hit = STR_Find(text, word);
    return hit ? static_cast<int>(hit - text) : -1;
}

// The first place where the word stands bounded by the text ends or by non-letters.
const char* wholeWordIn(const char* text, const char* word, int language) {
    if (!text || !word || !word[0]) return nullptr;
    const int length = STR_Len(word);
    // The search resumes one byte after a rejected hit, so a word buried in a longer one does not
    // hide a later free-standing one: in "HOTEL TEL" the TEL of HOTEL is refused and the second is
    // returned.
    for (const char* hit = STR_Find(text, word); hit; hit = STR_Find(hit + 1, word)) {
        const bool boundedBefore = hit == text || !TXT_IsLetterByLang(static_cast<unsigned char>(hit[-1]), language);
        const bool boundedAfter = !hit[length] || !TXT_IsLetterByLang(static_cast<unsigned char>(hit[length]), language);
        if (boundedBefore && boundedAfter) return hit;
    }
    return nullptr;
}

// The label words of business cards, upper case (code page 1252 where accented).
constexpr const char* kLabelKeywords[] = {
    "FAX:",      "TEL:",        "PAGER",      "PHONE",     "EMAIL",    "E-MAIL",    "PAGER",
    "MOBILE",    "HTTP://",     "WWW.",       "WEBSITE",   "WEB SITE", "FACSIMILE", "BEEPER",
    "PAGING",    "CALL",        "HANDPHONE",  "CELLULAR",  "PORTABLE", "CORDLESS",  "TELEPHONE",
    "INC.",      "PH.D",        "DOTT.",      "ING.",      "TLF.",     "BOX",       "TELEX",
    "TELEFAX",   "ADRESS",      "ADDRESS",    "POST",      "ROAD",     "MAIN",      "OFFICE",
    "DIRECT",    "DIR.",        "DIR:",       "TEL.",      "TELEFON",  "TELETON",   "MOBIL",
    "T\xE9l",    "M\xD3VIL",    "TELFAX",     "T\xC9L\xC9" "FAX",      "TEL\xC9" "FONO",
    "TEL\xC9" "F", "T\xC9L\xC9PHONE",
};
// In the table the accented words are split after \xC9 where F follows, because a hex escape takes
// in every hex digit behind it and would swallow the F.
static_assert(std::size(kLabelKeywords) == 49);

// Chinese contact words of a business card, each worth 2 points before a number.
constexpr const char* kContactWordsCn[] = {"电话", "传真", "手机"};
// Words of the back of an identity card (authority and validity).
constexpr const char* kBackWords[] = {"市公", "分局", "公安", "安局", "机关", "有效", "效期", "期限", "签发", "发机"};
// Words of the front: labels of an identity card.
constexpr const char* kFrontLabels[] = {"姓名", "出生", "民族", "住址", "民身", "份号"};
// Single characters of the front and what finding one does.
enum class FrontEffect { EndsCopy, NeedsWideText, NeedsLongText };
struct FrontChar {
    const char* character;
    FrontEffect effect;
};
constexpr FrontChar kFrontChars[] = {
    {"民", FrontEffect::EndsCopy},      {"汉", FrontEffect::EndsCopy},      {"男", FrontEffect::EndsCopy},
    {"女", FrontEffect::EndsCopy},      {"区", FrontEffect::NeedsWideText}, {"省", FrontEffect::NeedsWideText},
    {"市", FrontEffect::NeedsWideText}, {"县", FrontEffect::NeedsWideText}, {"镇", FrontEffect::NeedsWideText},
    {"村", FrontEffect::NeedsLongText}, {"号", FrontEffect::NeedsLongText},
};
constexpr int kWideBytesOfAddress = 8;
constexpr int kBytesOfAddress = 10;

// Kinds 16 and 24 are in both lists, so their lines are tested for the words of both sides; 20 is
// tested for the back only, 17 and 18 for the front only.
bool isBackKind(uint32_t kind) { return kind == 16 || kind == 20 || kind == 24; }
bool isFrontKind(uint32_t kind) { return kind == 16 || kind == 17 || kind == 18 || kind == 24; }

// A label found with fewer than 6 digits behind it, or none, still earns 1 point. The callers pass
// the position of the label's last byte.
int digitsAfterPoints(const char* copy, int position) {
    return TXT_CountDigitsAfter(copy, position, STR_Len(copy)) < 6 ? 1 : 2;
}

// Identity-card words of the line as recognised. 1 when they alone make it a card line; sets
// *copyEnded when the line's copy is not to be read further.
bool scoreIdCardWords(const char* t, uint32_t kind, KeywordTally& tally, bool* copyEnded) {
    if (isBackKind(kind))
        for (const char* word : kBackWords)
            if (STR_Find(t, word)) ++tally.points;
    if (!isFrontKind(kind)) return false;
    // EndsCopy leaves only the switch, so the scan goes on and a later character can still make
    // the line a card line. The other two effects return at once and the front labels are then not
    // scored.
    for (const FrontChar& rule : kFrontChars) {
        if (!STR_Find(t, rule.character)) continue;
        switch (rule.effect) {
        case FrontEffect::EndsCopy:
            ++tally.points;
            *copyEnded = true;
            break;
        case FrontEffect::NeedsWideText:
            // Counted as GBK whatever the page language is. Four two-byte characters are enough: 4
            // * 2 = 8.
            if (TXT_CountWideChars(t, kLanguageGbk) * 2 >= kWideBytesOfAddress) {
                ++tally.points;
                return true;
            }
            break;
        case FrontEffect::NeedsLongText:
            if (STR_Len(t) >= kBytesOfAddress) {
                ++tally.points;
                return true;
            }
            break;
        }
    }
    for (const char* label : kFrontLabels)
        if (STR_Find(t, label)) ++tally.points;
    return false;
}

// Relies on the keyword class already being set on the node. The class points go in before the
// lines are matched, and once the points exceed 2 BLK_MatchCardKeyword returns without reading its
// line, so later dictionary hits in lines are no longer added. The leaf counts still grow.
void tallyLeaf(const LytBlock& node, KeywordTally& tally, DictionaryRecord* dictionary, int language,
               const LrcContext* context) {
    ++tally.leaves;
    if (node.keywordClass != kClassNone) ++tally.classedLeaves;
    if (node.keywordClass == kClassDictionaryWords) tally.points += 1;
    if (node.keywordClass == kClassStrong) {
        tally.points += 2;
        tally.dictionaryHits += 1;
    }
    if (!node.lines || !node.lines->entries) return;
    for (int i = 0; i < node.lines->used; ++i)
        BLK_MatchCardKeyword(node.lines->entries[i].text, &tally, dictionary, language, context);
}

// Keyword ratio of a tally: 10 x classed leaves / leaves.
int ratioOf(const KeywordTally& t) { return t.leaves > 0 ? 10 * t.classedLeaves / t.leaves : 0; }

// Without a context or options the language is 1, which BLK_CompareLineText handles as delimited
// words.
int languageOf(const LrcContext* context) { return context && context->options ? context->options->language : 1; }

// The tally looks double-byte text up by pairs of characters, which only the Chinese word
// list holds; other languages use the language's own dictionary.
DictionaryRecord* tallyDictionary(const LrcContext* context) {
    // A null dictionary is allowed here: BLK_CompareLineText answers -1 for it and the tally goes
    // on with keyword points alone.
    if (!context || !context->resources) return nullptr;
    return isDoubleByteKind(languageOf(context)) ? context->resources->defaultDictionary
                                                 : context->resources->mainDictionary;
}

}  // namespace

// Only the first line decides the class, and an inner node keeps the value it has.
// NODE_TallyKeywords reads the class but does not compute it, so this has to run on the leaves
// first.
void BLK_SetLineKeywordClass(LytBlock* node, LrcContext* context, BlockObject* block) {
    if (!node || !isLeaf(*node)) return;
    const char* text = firstLineText(*node);
    node->keywordClass = static_cast<int16_t>(text ? BCR_LineKeywordClass(text, context, block) : 0);
}

int BCR_LineKeywordClass(const char* text, LrcContext* context, BlockObject* block) {
    if (!text || STR_Len(text) < 2) return 0;
    // The block's language takes precedence over that of the options. With a block, its scratch
    // text is overwritten by the squeezed line.
    const int language = block ? block->language : languageOf(context);
    char local[kScratchTextBytes];
    char* buffer = block ? block->scratchText : local;
    squeezeForClass(text, buffer, kScratchTextBytes, language);
    return BCR_ClassifyWords(buffer, context, language);
}

int BCR_ClassifyWords(const char* text, LrcContext* context, int language) {
    if (!text) return 0;
    // This changes the shared dictionary and stays in force after the call. The word lookups in
    // countWords are given no language of their own.
    if (context && context->resources && context->resources->defaultDictionary)
        context->resources->defaultDictionary->language = static_cast<uint32_t>(language);
    const int n = STR_Len(text);
    const WordCounts counts = countWords(text, n, context, language);
    // Guards the divisions in isWordLine and isDictionaryLine. A line of digits alone has no words
    // and ends here without a class.
    if (counts.words == 0 || n == 0 || counts.letterSum == 0) return kClassNone;
    int result = isWordLine(counts, n) ? kClassWords : kClassNone;
    if (isDictionaryLine(counts)) result = kClassDictionaryWords;
    return result;
}

int NODE_TallyKeywords(LytBlock* node, KeywordTally* tally, DictionaryRecord* dictionary, int language,
                       LrcContext* context) {
    if (!node || !tally) return 0;
    if (isLeaf(*node)) {
        tallyLeaf(*node, *tally, dictionary, language, context);
        return 1;
    }
    // A null child gives 0, which is ignored, so the other children are still counted.
    for (int i = 0; i < node->childCount; ++i) NODE_TallyKeywords(node->children[i], tally, dictionary, language, context);
    return 1;
}

int BLK_MatchCardKeyword(const char* text, KeywordTally* tally, DictionaryRecord* dictionary, int language,
                         const LrcContext* context) {
    if (!tally) return 0;
    // The tally is shared by all lines of the tree, so this can answer 1 for a line that has not
    // been looked at, because of the points of earlier ones.
    if (tally->points > 2) return 1;
    if (!text || !text[0]) return 0;
    char copy[kCopyBytes];
    STR_CopyN(copy, text, kCopyBytes - 1);
    STR_ToUpperByLang(copy, language);
    BCR_SqueezeSpaces(copy, STR_Len(copy));

    bool dictionaryMatched = false;
    if (isDoubleByteKind(language)) {
        // A contact word counts only with at least six digits in the line, so the bare word earns
        // nothing here.
        for (const char* word : kContactWordsCn)
            if (STR_Find(copy, word) && TXT_CountDigitsAfter(copy, 4, STR_Len(copy)) > 5) tally->points += 2;
        if (STR_Find(copy, "公司")) tally->points += 2;
    }
    const int hits = BLK_CompareLineText(copy, dictionary, language, 0);
    // No match is -1 and never 0, so any other value is at least one hit. One hit makes the result
    // 1 even when the line earns no points.
    if (hits != -1) {
        tally->dictionaryHits += hits;
        dictionaryMatched = true;
    }
    bool copyEnded = false;
    // Reads the text as recognised, not the upper-cased and squeezed copy. A true result ends the
    // match before the label words are tried; copyEnded skips them too but leaves the result to
    // the final test.
    if (scoreIdCardWords(text, cardKindOf(context), *tally, &copyEnded)) return 1;
    if (!copyEnded) {
        for (const char* keyword : kLabelKeywords)
            if (STR_Find(copy, keyword) &&
                (std::strcmp(keyword, "HTTP://") == 0 || TXT_IsWholeWord(copy, keyword, language)))
                tally->points += 2;
        // The digits are counted after the word itself, not after an earlier TEL inside
        // a longer word.
        for (const char* label : {"TEL", "FAX"})
            if (const char* word = wholeWordIn(copy, label, language))
                tally->points += digitsAfterPoints(copy, static_cast<int>(word - copy) + 2);
    }
    return tally->points >= 2 || dictionaryMatched ? 1 : 0;
}

int BLK_CompareLineText(const char* text, const DictionaryRecord* dictionary, int language, int stopAtFirst) {
    if (!text || !hasWords(dictionary)) return -1;
    int hits = 0;
    const int n = STR_Len(text);
    // Counts the hit and tells the caller whether to stop, so each branch can return 1 at the
    // first match.
    auto hit = [&]() { return ++hits, stopAtFirst != 0; };
    if (language == kLanguageJapanese) {
        const int entries = static_cast<int>(dictionary->entryCount);
        // Japanese text is not cut into words: each entry from 1 on is searched in the whole line
        // and counts once however often it occurs.
        for (int i = 1; i < entries; ++i)
            if (STR_Find(text, dictionary->entry(static_cast<uint32_t>(i))) && hit()) return 1;
    } else if (language == kLanguageGbk || language == kLanguageGbk8) {
        // Looks up pairs of neighbouring two-byte characters and moves on by one character, so
        // four characters ABCD give the lookups AB, BC and CD. The bound keeps all four bytes of a
        // pair inside the text.
        for (int i = 0; i + 3 < n;) {
            const unsigned char a = static_cast<unsigned char>(text[i]);
            if (a < 128) {
                ++i;
                continue;
            }
            // This is the first byte of the second character. When it is below 161, for example a
            // digit, the pair is not looked up but the scan still moves on by a whole character.
            const unsigned char b = static_cast<unsigned char>(text[i + 2]);
            if (a >= 161 && b >= 161) {
                char word[5] = {text[i], text[i + 1], text[i + 2], text[i + 3], 0};
                if (MatchDIC(word, dictionary) > 0 && hit()) return 1;
            }
            i += 2;
        }
    } else {
        for (int i = 0; i < n;) {
            int end = i;
            while (end < n && !TXT_IsDelimiter(static_cast<unsigned char>(text[end]))) ++end;
            // Shorter runs are passed over, and longer ones are looked up by their first 39 bytes
            // only.
            if (end - i >= 4) {
                char word[kLookupRunBytes + 1] = {};
                std::memcpy(word, text + i, static_cast<size_t>(end - i < kLookupRunBytes ? end - i : kLookupRunBytes));
                if (MatchDIC(word, dictionary) > 0 && hit()) return 1;
            }
            i = end + 1;
        }
    }
    return hits > 0 ? hits : -1;
}

int TXT_IsWholeWord(const char* text, const char* word, int language) {
    return wholeWordIn(text, word, language) ? 1 : 0;
}

// Safe in place because the write index never passes the read index. Both callers upper-case
// first, which matters: "WEB SITE" keeps its space, while "web site" would become "website". "TEL:
// 123" becomes "TEL:123", and "12 34" stays as it is, unlike in squeezeForClass.
char* BCR_SqueezeSpaces(char* text, int length) {
    if (!text) return text;
    auto isCapital = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
    auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    int k = 0;
    for (int i = 0; i < length && text[i]; ++i) {
        if (text[i] == ' ') {
            if (k == 0) continue;  // leading spaces go
            // The left neighbour is the last byte kept, the right one the next byte read. Of
            // several spaces before a capital only the last can stay, so "TEL", two spaces and "A"
            // become "TEL A".
            const char before = text[k - 1], after = i + 1 < length ? text[i + 1] : 0;
            const bool capitalJoin = (isCapital(before) && after && after != ' ') ||
                                     (isCapital(after) && before != ' ');
            const bool betweenDigits = isDigit(before) && isDigit(after);
            if (!capitalJoin && !betweenDigits) continue;
        }
        text[k++] = text[i];
    }
    text[k] = 0;
    return text;
}

int TXT_CountWideChars(const char* text, int language) {
    if (!text) return 0;
    int lead = 0;
    if (language == kLanguageGbk || language == kLanguageGbk8) lead = 128;
    else if (language == kLanguageJapanese) lead = 130;
    else return 0;
    int count = 0;
    for (int i = 0; text[i];) {
        // A lead byte at the very end has no partner: it is not counted, and the single step stops
        // the scan from jumping over the terminator.
        if (static_cast<unsigned char>(text[i]) >= lead && text[i + 1]) {
            ++count;
            i += 2;
        } else {
            ++i;
        }
    }
    return count;
}

// Without a context or a tree the answer is 1, so a caller does not go on trying orientations for
// want of data. The best scores are updated only when the page is not accepted.
int NODE_ScoreOrientation(LrcContext* context, int step) {
    if (!context) return 1;
    KeywordTally tally{};
    if (!NODE_TallyKeywords(context->inputNode, &tally, tallyDictionary(context), languageOf(context), context))
        return 1;
    int r = 0;
    if (tally.leaves > 0) {
        r = ratioOf(tally);
        // Six tenths of the leaves with a class are enough alone; four or five tenths need at
        // least three such leaves, so a page of two leaves with one classed does not pass.
        if (r > 5 || (r > 3 && tally.classedLeaves >= 3)) return 1;
    }
    if (tally.points > 2 || tally.dictionaryHits > context->baselineCount + 2) return 1;
    // A keywordStep of 0 is left at 0; only a non-zero one is replaced by the latest step with any
    // points.
    if (tally.points != 0 && context->keywordStep != 0) context->keywordStep = static_cast<uint8_t>(step);
    // Strictly greater, so on a tie the earlier step is kept. The dictionary count below follows
    // the same rule.
    if (r > context->bestRatio) {
        context->bestRatio = r;
        context->bestRatioStep = static_cast<uint8_t>(step);
    }
    if (tally.dictionaryHits > context->bestDictCount) {
        context->bestDictCount = tally.dictionaryHits;
        context->bestDictStep = static_cast<uint8_t>(step);
    }
    return 0;
}

// Applies the ratio test of NODE_ScoreOrientation the other way round and ignores points and
// dictionary hits. It leaves the best scores in the context alone; a missing context or a tree
// without leaves counts as poor.
int NODE_IsKeywordPoor(LrcContext* context) {
    if (!context) return 1;
    KeywordTally tally{};
    NODE_TallyKeywords(context->inputNode, &tally, tallyDictionary(context), languageOf(context), context);
    if (tally.leaves == 0) return 1;
    const int r = ratioOf(tally);
    if (r > 5) return 0;
    return tally.classedLeaves < 3 || r < 4 ? 1 : 0;
}

// The result comes from the running tally, so points of earlier lines count as well; each call
// reads its line even when the tally is already high enough.
int BLK_MatchCardKeywordEn(const char* text, KeywordTally* tally, DictionaryRecord* dictionary,
                           DictionaryRecord* second) {
    if (!tally || !text || !text[0]) return 0;
    char copy[kCopyBytes];
    STR_CopyN(copy, text, kCopyBytes - 1);
    STR_ToUpper(copy);
    BCR_SqueezeSpaces(copy, STR_Len(copy));
    // A line adds at most one dictionary hit: the scan stops at the first match, and the second
    // dictionary is tried only when the first has none.
    if (BLK_CompareLineText(copy, dictionary, 1, 1) > 0) ++tally->dictionaryHits;
    else if (BLK_CompareLineText(copy, second, 1, 1) > 0) ++tally->dictionaryHits;
    // FAX, TEL and the labels from PAGER to CORDLESS without WWW.
    constexpr const char* kEnglishLabels[] = {"FAX", "TEL", "PAGER", "PHONE", "EMAIL", "E-MAIL", "PAGER",
                                              "MOBILE", "HTTP://", "WEBSITE", "WEB SITE", "FACSIMILE", "BEEPER",
                                              "PAGING", "CALL", "HANDPHONE", "CELLULAR", "PORTABLE", "CORDLESS"};
    // Labels are found inside longer words too, so "HANDPHONE" scores for itself and for PHONE, 4
    // points in all.
    for (const char* label : kEnglishLabels)
        if (STR_Find(copy, label)) tally->points += 2;
    if (STR_Find(copy, "WWW") && STR_Find(copy, "COM") && STR_Find(copy, ".")) tally->points += 2;
    for (const char* pager : {"PG", "PGR", "H/P"}) {
        // The position passed on is the last byte of the abbreviation, and at least six digits
        // must follow for it to count.
        const int at = findIn(copy, pager);
        if (at >= 0 && TXT_CountDigitsAfter(copy, at + STR_Len(pager) - 1, STR_Len(copy)) >= 6) tally->points += 2;
    }
    return tally->points > 1 || tally->dictionaryHits > 2 ? 1 : 0;
}

// Uses the tally fields differently from NODE_TallyKeywords: leaves counts lines with text, and
// classedLeaves counts lines of at least four two-byte characters. The two kinds of tally must not
// be mixed in one record.
int NODE_TallyDictionary(LytBlock* node, KeywordTally* tally, LrcContext* context) {
    if (!node || !tally) return 0;
    if (!isLeaf(*node)) {
        for (int i = 0; i < node->childCount; ++i) NODE_TallyDictionary(node->children[i], tally, context);
        return 1;
    }
    if (!node->lines || !node->lines->entries) return 1;
    const int language = languageOf(context);
    for (int i = 0; i < node->lines->used; ++i) {
        const char* text = node->lines->entries[i].text;
        if (!text) continue;
        ++tally->leaves;
        if (TXT_CountWideChars(text, language) >= 4) ++tally->classedLeaves;
        const int hits = BLK_CompareLineTextDefault(text, context, language, 0);
        if (hits > 0) tally->dictionaryHits += hits;
    }
    return 1;
}

// Here a missing context gives 0, unlike NODE_ScoreOrientation. With a baseline of 10 and 30 hits
// the score is 30 - 5 = 25; 8 lines, 5 of them long, set the bar at 2 * 8 + 5 = 21, so the page is
// accepted.
int NODE_ScoreOrientationDic(LrcContext* context, int step) {
    if (!context || !isDoubleByteKind(languageOf(context))) return 0;
    KeywordTally tally{};
    NODE_TallyDictionary(context->inputNode, &tally, context);
    // Hits less half the baseline, against twice the lines and the long lines.
    const int score = tally.dictionaryHits - context->baselineCount / 2;
    if (score > 2 * tally.leaves + tally.classedLeaves) return 1;
    // Shares bestDictCount with NODE_ScoreOrientation, which stores plain hits there, while this
    // stores the reduced score and records the step in keywordStep.
    if (score > context->bestDictCount) {
        context->bestDictCount = score;
        context->keywordStep = static_cast<uint8_t>(step);
    }
    return 0;
}

// Bytes 128 to 160 still pass as single, whereas an accented letter such as \xC9 (201) makes the
// result 0. Null and empty text give 1.
int TXT_IsAllSingleByte(const char* text) {
    if (!text) return 1;
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 161) return 0;
    return 1;
}

int BLK_CompareLineTextDefault(const char* text, const LrcContext* context, int language, int stopAtFirst) {
    // Missing resources look the same as no match, so callers need only one test.
    if (!context || !context->resources) return -1;
    return BLK_CompareLineText(text, context->resources->defaultDictionary, language, stopAtFirst);
}

}  // namespace qx
