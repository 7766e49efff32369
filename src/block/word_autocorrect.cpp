// Word auto-correction of a recognised line against the engine's dictionaries. Near
// words are scored with the character confusion matrix; a near word replaces the text
// word only when the boxes behind the differing letters read, or offer as candidates,
// the letters of the near word.
#include "block/word_autocorrect.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "base/char_classes.h"
#include "base/clocks.h"
#include "base/digit_counts.h"
#include "base/strings.h"
#include "base/text_string.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "ocr/dictionary.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

constexpr int kNoMatrixWeight = 0;
constexpr int kSureWeight = 5;     // a pair weight that matches on its own
constexpr int kSkipWeight = 8;     // a pair weight that lets the walk skip a character
constexpr int kLabelAcceptScore = 600;
constexpr int kStrongLabelScore = 800;
constexpr int kCyrillicAcceptCap = 800;
constexpr int kLongestCandidate = 20;
constexpr int kShortestMToRn = 5;
constexpr int kLongestMToRn = 34;
constexpr int kStrongReplacement = 850;
constexpr int kPerfectScore = 1000;
constexpr int kGbkSmallLanguage = 6;
constexpr int kWordLimit = 40;     // words this long are taken as they come

// Byte k of a text of length n, 0 past its end.
unsigned char at(const char* text, int n, int k) {
    return k >= 0 && k < n ? static_cast<unsigned char>(text[k]) : 0;
}

// The row is the dictionary letter and the column the text letter in the similarity walk. A byte
// outside the matrix weighs 0 even against itself, so it cannot carry a match.
int weight(const ConfusionMatrix& matrix, unsigned char row, unsigned char column) {
    if (row >= matrix.rows || column >= matrix.columns) return kNoMatrixWeight;
    return matrix.at(row, column);
}

void upperByLanguage(char* text, int capacity, int language) {
    // Capacity and length pass through 16 bits, so the text must stay below 65536 bytes. The
    // record points at the caller's buffer instead of copying it.
    TextString upper{uint16_t(capacity), uint16_t(std::strlen(text)), uint32_t(language), text, nullptr};
    TSTR_ToUpper(&upper);
}

std::string upperCopy(std::string_view word, int language) {
    std::string copy(word);
    // The NUL is pushed as a real element so that it counts in the size passed as capacity; it is
    // removed again to give back a string of the word's own length.
    copy.push_back(0);
    upperByLanguage(copy.data(), int(copy.size()), language);
    copy.pop_back();
    return copy;
}

// The marks are matched in small letters only. The answer makes the run stricter: words under five
// characters are skipped and an undecided box check no longer counts as support.
bool isWebLine(std::string_view text) {
    for (std::string_view mark : {"www", "http", ".com", ".net", ".org"})
        if (text.find(mark) != std::string_view::npos) return true;
    return false;
}

bool isDelimiter(unsigned char ch) { return TXT_IsDelimiter(ch); }

// ---- The boxes behind the text ---------------------------------------------------------

const CharBoxRecord* boxBehind(const BlockObject* block, const uint8_t* map, int position) {
    if (!block || !map || position < 0 || position >= kBlockTextBytes) return nullptr;
    const int index = map[position];
    return index < kMapFirstNonBox ? &block->boxes[index] : nullptr;
}

bool twoCharCode(const CharBoxRecord& box) { return box.code[0] != 0 && box.code[1] != 0; }

// The text map follows a change of the text's length after position end.
void shiftMap(uint8_t* map, int end, int delta) {
    if (!map || delta == 0 || end < 0 || end >= kBlockTextBytes) return;
    if (delta > 0) {
        const int moved = std::max(0, kBlockTextBytes - end - delta);
        std::memmove(map + end + delta, map + end, moved);
        // The new bytes belong to the box of the word's last character.
        const uint8_t filler = end > 0 ? map[end - 1] : kMapNoBox;
        std::memset(map + end, filler, std::min(delta, kBlockTextBytes - end));
    } else {
        const int from = end, to = std::max(0, end + delta);
        std::memmove(map + to, map + from, kBlockTextBytes - from);
        std::memset(map + kBlockTextBytes - (from - to), kMapPastEnd, from - to);
    }
}

// ---- One run over a line -----------------------------------------------------------------

struct LineRun {
    BlockObject* block;
    DictionaryRecord& main;
    DictionaryRecord* labels;
    char* text;
    uint8_t* map;
    WordCorrectionParams& params;
    bool webLine;
    // Measured anew at each call, because replacements change the text in place during the run.
    int length() const { return int(std::strlen(text)); }
};

struct Word {
    int start;
    int end;    // exclusive
    int scan;   // the scan position that ended the word
    int n() const { return end - start; }
};

// Replaces the word and keeps the scan and the map in step with the new length; false
// when nothing was replaced.
bool replaceWord(LineRun& run, Word& word, int end, const char* replacement) {
    // The change is measured on the text and not taken from the replacement, since TXT_ReplaceWord
    // may cut a long one. If the scan stood at 7 and "sumrner" became "summer", delta is -1 and
    // the scan goes to 6. The word's own start and end are not adjusted, so callers finish with
    // the word after this.
    const int before = run.length();
    if (!TXT_ReplaceWord(run.text, word.start, end, replacement, run.main.language, kBlockTextBytes)) return false;
    const int delta = run.length() - before;
    shiftMap(run.map, end, delta);
    word.scan += delta;
    return true;
}

int skippedChars(const LineRun& run, const Word& word) {
    int count = 0;
    for (int k = word.start; k < word.end; ++k) {
        const CharBoxRecord* box = boxBehind(run.block, run.map, k);
        if (box && box->skipFlag) ++count;
    }
    return count;
}

bool knownWord(const LineRun& run, std::string_view w) {
    // The scan keeps a closing parenthesis inside a word, so "home)" is looked up as "home" first
    // and then as it stands.
    if (!w.empty() && w.back() == ')' && MatchDIC(std::string(w.substr(0, w.size() - 1)).c_str(), &run.main)) return true;
    return MatchDIC(std::string(w).c_str(), &run.main) != 0;
}

// "nn" read for "rm", or "rn" for "m".
bool repairDoubledStrokes(LineRun& run, Word& word, std::string_view w) {
    std::string copy(w);
    if (size_t at = copy.find("nn"); at != std::string::npos) copy.replace(at, 2, "rm");
    else if (size_t at2 = copy.find("rn"); at2 != std::string::npos) copy.replace(at2, 2, "m");
    else return false;
    if (!MatchDIC(copy.c_str(), &run.main)) return false;
    replaceWord(run, word, word.end, copy.c_str());
    return true;
}

// Slot 0 means "no entry" here, which agrees with DIC_FindNearWords: its scan stops at slot 1. The
// pointer leads into the dictionary's own data.
const char* entryText(const DictionaryRecord& dictionary, uint32_t slot) {
    if (slot == 0 || slot >= dictionary.entryTable.size() || !dictionary.data) return nullptr;
    return dictionary.entry(slot);
}

// A label before a telephone number, matched against the label dictionary. True when
// the word stands next to a number (and is then done, replaced or not).
bool correctPhoneLabel(LineRun& run, Word& word, std::string_view w) {
    if (word.n() <= 2 || !run.labels) return false;
    const int L = run.length();
    const int a = TXT_CountDigitsAfter(run.text, word.scan, L);
    // Digits before the word count only when fewer than four characters follow the scan position.
    // With a length of 20 and a scan at 16, three remain and they are counted; with a scan at 15
    // they are not. Two digits after or six before make the word a label.
    const int b = L - word.scan - 1 < 4 ? TXT_CountDigitsBefore(run.text, word.start) : 0;
    if (!(a > 1 || b > 5)) return false;

    // A copy, so that the lower accept score for labels does not leak into the checks of later
    // words.
    WordCorrectionParams labelParams = run.params;
    labelParams.acceptScore = kLabelAcceptScore;
    // Cyrillic "Доб." (extension) is a label of its own.
    const bool extension = upperCopy(w, kLanguageCyrillic).find("\xC4\xCE\xC1") != std::string::npos;
    if (extension || MatchDIC(std::string(w).c_str(), run.labels)) return true;
    // DIC_FindNearWords turns its word into capitals in place, so it gets a copy and w keeps the
    // case of the text.
    std::string query(w);
    DIC_FindNearWords(run.labels, query.data(), labelParams, run.params.matrix, true);
    const NearWordResult& found = run.labels->nearWords;
    const char* best = entryText(*run.labels, found.bestEntry);
    if (!best || found.acceptedCount < 1 || found.tieCount < 1) return true;
    const bool mobile = std::string_view(best).find("MOBILE") != std::string_view::npos;
    // A score below 800 needs more digits to back it. With a score of 700, three digits after the
    // word leave the text alone, five allow the change, and four are enough only for an entry with
    // "MOBILE". Six digits before the word always suffice.
    if (!(found.bestScore >= kStrongLabelScore || a >= 5 || b >= 6 || (a >= 4 && mobile))) return true;
    // A word that starts with "T" is left as it is rather than turned into "CELL".
    if (std::string_view(best) == "CELL" && (w[0] == 'T' || w[0] == 't')) return true;

    int end = word.end;
    const int entryLength = int(std::strlen(best));
    // Catches a label broken by a gap. In "MOB ILE:" the word is "MOB" (0 to 3) and the entry
    // "MOBILE" is 3 longer, so colon is 6; position 6 is not a colon but 7 is, and end becomes 8.
    // The broken-off part is then replaced together with the word.
    if (entryLength >= word.n() + 2) {
        const int colon = word.end + (entryLength - word.n());
        if (colon + 1 < L && run.text[colon] != ':' && run.text[colon + 1] == ':') end = colon + 1;
    }
    replaceWord(run, word, end, best);
    return true;
}

int acceptScoreFor(const LineRun& run, int n) {
    const int base = int(run.params.acceptScore);
    // For a Cyrillic block, long words must score higher and short ones may score lower. From a
    // base of 700, three letters need 650, eight need 775, and twelve would need 875 but stop at
    // the cap of 800.
    if (run.block && run.block->language == kLanguageCyrillic) return std::min(base + (n - 5) * 25, kCyrillicAcceptCap);
    return base;
}

// A near word of the main dictionary, where the boxes support it.
void correctByNearWord(LineRun& run, Word& word, std::string_view w) {
    DictionaryRecord& D = run.main;
    const int n = word.n();
    if (D.sourceKind == kSourceExternal || n <= 2) return;
    if (!(n > 4 || (D.language != kLanguageWestern && D.language != kLanguageCentral))) return;
    WordCorrectionParams params = run.params;
    params.acceptScore = uint32_t(acceptScoreFor(run, n));
    std::string query(w);
    DIC_FindNearWords(&D, query.data(), params, run.params.matrix, false);
    const NearWordResult& found = D.nearWords;
    // Tied entries are tried from the last one found (tieEntry) down to bestEntry at k = 1. More
    // than three ties, or a perfect score, change nothing. A tie also needs a word of at least six
    // characters, otherwise the choice would be a guess.
    for (int k = found.tieCount; found.acceptedCount > 0 && k >= 1 && k <= 3 && found.bestScore != kPerfectScore; --k) {
        if (k >= 2 && n < 6) return;
        const char* candidate = entryText(D, k == 1 ? found.bestEntry : found.tieEntry);
        if (!candidate) return;
        const int cl = int(std::strlen(candidate));
        if (cl < 1 || cl > kLongestCandidate) continue;
        const int r = DIC_CheckReplacement(run.block, run.map, run.text, word.start, word.end, candidate,
                                           found.tieCount, int(run.params.language), false);
        if (run.webLine && r == 2) return;
        // The check answers 0 for no, 1 for yes and 2 for undecided. An undecided word is replaced
        // only above a score of 850, and on a web line it ends the search.
        if (r == 1 || (r == 2 && found.bestScore > kStrongReplacement)) {
            // The first letter takes the case that its box read.
            const CharBoxRecord* first = boxBehind(run.block, run.map, word.start);
            const unsigned char letter = static_cast<unsigned char>(candidate[0]);
            // Has to come before replaceWord: TXT_ReplaceWord carries over the first letter found
            // in the text when it lower-cases the replacement, so the case read by the box must
            // already stand there.
            if (first && D.language != kLanguageCyrillic && !TXT_IsCaseAlike(letter) &&
                TXT_ToUpperByLang(static_cast<unsigned char>(first->code[0]), int(D.language)) == letter)
                run.text[word.start] = first->code[0];
            replaceWord(run, word, word.end, candidate);
            return;
        }
    }
}

// The steps run from the cheapest and surest to the least sure, and the first that settles the
// word ends it. A word the dictionary knows is never changed. The copy w is needed because the
// text may be rewritten during the later steps.
void correctWord(LineRun& run, Word& word) {
    const std::string w(run.text + word.start, word.n());
    const int n = word.n();
    const int skipped = skippedChars(run, word);
    if (n < int(run.params.shortestWord) || TXT_IsMostlyDigits(w.c_str()) || (run.webLine && n < 5)) return;
    if (knownWord(run, w)) return;
    if (n > 4 && repairDoubledStrokes(run, word, w)) return;
    if (correctPhoneLabel(run, word, w)) return;
    if (!run.block && run.main.language == kGbkSmallLanguage) return;
    if (n >= kShortestMToRn && n <= kLongestMToRn) {
        // DIC_TryMToRn writes up to n + 2 bytes. With n limited to 34 that is 36, well within the
        // 44 here.
        char out[kWordLimit + 4] = {};
        if (DIC_TryMToRn(&run.main, w.c_str(), out, n)) {
            replaceWord(run, word, word.end, out);
            return;
        }
    }
    // Words whose boxes are mostly marked to be skipped are left alone: with five characters two
    // such boxes are tolerated, three are not.
    if (skipped <= n / 2) correctByNearWord(run, word, w);
}

// ---- Checks of a replacement against the boxes ---------------------------------------

struct ReplacementView {
    BlockObject* block = nullptr;
    const uint8_t* map = nullptr;
    char* text = nullptr;
    int s = 0, n = 0, cl = 0;   // word start, word length, candidate length
    std::string W;              // the text word, upper-cased
    std::string_view c;         // the candidate
    bool lowered = false;       // the text word had a small letter
    bool allCapitals = false;
    int language = 0;
    int H = 0;
    const CharBoxRecord* box(int k) const { return boxBehind(block, map, s + k); }
    unsigned char w(int k) const { return at(W.data(), n, k); }
    unsigned char cc(int k) const { return at(c.data(), cl, k); }
};

unsigned char up(unsigned char ch, int language) { return TXT_ToUpperByLang(ch, language); }

bool candidateReads(const CharBoxRecord& box, int from, unsigned char first, unsigned char second, int language) {
    const int count = std::min<int>(box.cands.count, kShortCands);
    for (int k = from; k < count; ++k) {
        const char* code = box.cands.codes[k];
        // The test of second against 0 keeps a single-letter candidate from matching a near word
        // that ends at this letter. Passing 1 as from leaves out the box's top candidate.
        if (up(code[0], language) == first && up(code[1], language) == second && second != 0) return true;
    }
    return false;
}

// When one word is the beginning of the other, the result is the length of the shorter one, and
// the accessor for that word gives 0 there.
int firstDifference(const ReplacementView& v) {
    int i = 0;
    while (i < v.n && i < v.cl && v.w(i) == v.cc(i)) ++i;
    return i;
}

// The near word has fewer letters, so one of them must stand for two in the text. For "MODERN" and
// "MODEM" the words part at 4, where "RN" faces "M", and that is accepted at once. Otherwise the
// box must have read two characters and offer a candidate that begins with the near word's letter.
int checkShorter(const ReplacementView& v) {
    const int i = firstDifference(v);
    if (v.cc(i) == 'M' && v.w(i) == 'R' && v.w(i + 1) == 'N') return 1;
    if (v.cc(i) == 'N' && v.w(i) == 'R' && v.w(i + 1) == 'L') return 1;
    const CharBoxRecord* x = v.box(i);
    if (!x || !twoCharCode(*x)) return 0;
    const int count = std::min<int>(x->cands.count, kShortCands);
    for (int k = 0; k < count; ++k)
        if (up(x->cands.codes[k][0], v.language) == v.cc(i)) return 1;
    return 0;
}

// A short candidate of the box behind a differing letter that reads the near word's
// letter there; -1 when none does.
int supportingCandidate(const ReplacementView& v, const CharBoxRecord& x, int i) {
    const int count = std::min<int>(x.cands.count, kShortCands);
    for (int k = 0; k < count; ++k) {
        const unsigned char first = static_cast<unsigned char>(x.cands.codes[k][0]);
        const unsigned char second = static_cast<unsigned char>(x.cands.codes[k][1]);
        // Three ways to support a letter: the candidate is that letter alone; it is a pair ending
        // in that letter after the near word's previous one; or the top candidate is any pair and
        // the following letters agree again.
        const bool alone = up(first, v.language) == v.cc(i) && second == 0;
        const bool pair = i > 0 && up(second, v.language) == v.cc(i) && up(first, v.language) == v.cc(i - 1);
        const bool spill = k == 0 && second != 0 && v.cc(i + 1) == v.w(i + 1);
        if (!(alone || pair || spill)) continue;
        // In a word without small letters, a small-letter candidate proves nothing, so it is
        // passed over and the next one is tried.
        if (v.allCapitals && (up(first, v.language) != first || first == 'e' || first == 'a')) continue;
        if (v.lowered && first == 'G' && static_cast<unsigned char>(v.text[v.s + i]) == 'c') continue;
        return k;
    }
    return -1;
}

// The result is a verdict for the whole word when it is 0, 1 or 2. With -1 only this letter is
// settled and the loop moves on; with -2 no rule here applied and the box's candidates must
// decide.
int checkDifferingLetter(const ReplacementView& v, int i, int differences) {
    const CharBoxRecord* x = v.box(i);
    if (!x) return 2;
    const unsigned char x0 = static_cast<unsigned char>(x->code[0]);
    const unsigned char ci = v.cc(i);
    const int H = v.H;
    if (v.lowered) {
        // "I" and "L" look alike, so the swap is undecided if it is the only difference and is let
        // pass if other letters still have to be proved.
        if ((ci == 'L' && v.w(i) == 'I') || (ci == 'I' && v.w(i) == 'L')) return differences == 1 ? 2 : -1;
        // A box that is low and broad cannot hold a plain stroke. With a line height of 30, a box
        // 20 high and 10 wide gives 40 < 50 and refuses the word; at a width of 7 it is 40 < 35
        // and the check goes on.
        if ((ci == 'L' || ci == 'I') && up(x0, v.language) == v.w(i) && x->h < H && 2 * x->h < 5 * x->w) return 0;
    }
    if (TXT_IsDigit(v.w(i)) || ((TXT_IsOneLike(x0) || x0 == 'i' || x0 == '(') && TXT_IsStrokeLike(ci))) return 2;
    if ((x0 == 'o' && ci == 'C') || (x0 == 't' && ci == 'F')) return 1;
    if (i == 0 && ci == 'L' && x0 == 'J' && x->code[1] == 0 && v.block && x->w > v.block->halfH) return 0;
    if (TXT_IsOneLike(x0) && ci == 'R' && v.lowered && x->h < H && x->passMark) return 1;
    const bool twoChar = twoCharCode(*x);
    if (v.n < 8 && twoChar && v.language != kLanguageCyrillic && ci != 'T') {
        const unsigned char a = static_cast<unsigned char>(x->code[0]), b = static_cast<unsigned char>(x->code[1]);
        auto smallLower = [&](unsigned char ch) { return TXT_IsSmallShape(ch) && TXT_IsLowerByLang(ch, v.language); };
        // The box's second character already is the near word's next letter, so the first would
        // have to be the differing one. A small shape there cannot stand for a tall letter, and
        // the word is refused.
        if (up(b, v.language) == v.cc(i + 1) && smallLower(a) && TXT_IsTallShape(TXT_ToLowerByLang(ci, v.language), v.language) &&
            v.lowered)
            return 0;
        if (i > 0 && up(a, v.language) == v.cc(i - 1) && smallLower(b)) return 0;
    }
    return -2;  // go on with the candidate tests
}

int checkEqualLength(ReplacementView& v, int ties) {
    int differences = 0;
    for (int i = 0; i < v.n; ++i) differences += v.w(i) != v.cc(i) ? 1 : 0;
    // Near words under five letters may differ in one place, those of 5 to 15 letters in two, and
    // one of 16 in three, since 16 / 4 is 4 and the limit itself is refused.
    const int limit = v.cl < 5 ? 2 : std::max(3, v.cl / 4);
    if (differences >= limit) return 0;
    for (int i = 0; i < v.n; ++i) {
        if (v.w(i) == v.cc(i)) continue;
        const int early = checkDifferingLetter(v, i, differences);
        if (early == -1) continue;
        if (early != -2) return early;
        // The dereference relies on checkDifferingLetter, which answers 2 for a letter without a
        // box, so such a letter has already returned.
        const CharBoxRecord& x = *v.box(i);
        if (twoCharCode(x) && ties == 1) return i > 0 && candidateReads(x, 1, v.cc(i - 1), v.cc(i), v.language) ? 1 : 2;
        if (v.language == kLanguageCyrillic && !v.lowered && v.cc(i) == 0xD2 && v.w(i) == 0xC3) return 1;
        const int k = supportingCandidate(v, x, i);
        if (k < 0) return 0;
        const unsigned char first = static_cast<unsigned char>(x.cands.codes[k][0]);
        // The only difference is the first letter, so the loop will end in acceptance. The
        // candidate's letter is put into the text now to hand its case on to TXT_ReplaceWord.
        if (differences < 2 && i == 0 && !TXT_IsCaseAlike(first) && v.language != kLanguageCyrillic)
            v.text[v.s] = static_cast<char>(first);
    }
    return 1;
}

// The near word has more letters. If the words part inside the text word, the box there must offer
// both letters as a pair, or have read nothing or be deleted. If the text word is the beginning of
// the near word, the box after its last character must supply the next letter.
int checkLonger(ReplacementView& v, int ties) {
    const int i = firstDifference(v);
    if (v.w(i) == 'M' && v.cc(i) == 'R' && v.cc(i + 1) == 'N') return 1;
    if (i < v.n) {
        if (!v.block || !v.map) return 2;
        const int index = v.map[v.s + i];
        if (index > kMapFirstNonBox) return 2;
        const CharBoxRecord& x = v.block->boxes[index];
        if (candidateReads(x, 0, v.cc(i), v.cc(i + 1), v.language)) return 1;
        if (index == 0) return 0;
        if (twoCharCode(x) && ties == 1) return 2;
        return x.code[0] != 0 && !x.deleted ? 0 : 1;
    }
    if (v.n == 0 || !v.block || !v.map) return 1;
    const int index = v.map[v.s + v.n - 1] + 1;
    if (index > kMapFirstNonBox) return 1;
    const BlockObject& b = *v.block;
    const CharBoxRecord& y = b.boxes[index];
    // With a line height of 30 the following box must be at least 18 high; a lower one cannot be
    // the lost letter.
    if (y.h < 3 * v.H / 5) return 0;
    if (index == b.boxCount || y.code[0] != 0) {
        const int count = std::min<int>(y.cands.count, kShortCands);
        bool reads = false;
        for (int k = 0; k < count && !reads; ++k) reads = up(y.cands.codes[k][0], v.language) == v.cc(v.n);
        // The following box supports the word only if it stands close, within a third of the
        // height, and a short candidate reads the next letter. The character behind the word is
        // then blanked, because that box now belongs to the word.
        if (y.code[0] != 0 && y.x0 - b.boxes[index - 1].x1 <= b.thirdH && reads) {
            v.text[v.s + v.n] = ' ';
            return 1;
        }
        return 0;
    }
    return 1;
}

}  // namespace

void AutCorrectWord(BlockObject* block, DictionaryRecord* main, DictionaryRecord* labels, char* text, uint8_t* map,
                    WordCorrectionParams& params) {
    static Clock* clock = nullptr;
    CLK_Start(nullptr, "AutCorrectWord", &clock);
    const int length = text ? int(std::strlen(text)) : 0;
    if (main && length >= 4) {
        // The web test is made once, on the text before any correction, and holds for the whole
        // line.
        LineRun run{block, *main, labels, text, map, params, isWebLine(text)};
        main->language = params.language;
        unsigned char prev = ' ';
        int start = 0;
        // The bound includes the end of the text, which acts as a delimiter and closes the last
        // word. The length is taken afresh in each turn because corrections move it.
        for (int p = 0; p <= run.length(); ++p) {
            const int L = run.length();
            const unsigned char ch = static_cast<unsigned char>(text[p]);
            // These characters do not split a word unless they end the line. Since prev stays
            // unchanged, "(home" still starts its word at "h", while "home)" keeps the
            // parenthesis.
            if ((ch == '@' || ch == ')' || ch == '(') && p != L - 1) continue;
            const bool delimiterHere = p == L || isDelimiter(ch);
            if (!delimiterHere && isDelimiter(prev)) start = p;
            if (!isDelimiter(prev) && delimiterHere && !(ch == '-' && p == L - 1)) {
                Word word{start, std::min(p, start + kCorrectWordBytes), p};
                correctWord(run, word);
                // The scan resumes at the delimiter's new place. Without this, a shorter
                // replacement would make the loop skip text and a longer one would make it read
                // part of the new word again.
                p = std::clamp(word.scan, 0, run.length());
            }
            prev = static_cast<unsigned char>(text[p]);
        }
    }
    CLK_Stop(clock);
}

// Fills the dictionary's nearWords and returns the best score; the result of the previous call is
// overwritten, so references to it show the new search. The word is turned into capitals in place.
// A null word only resets the result.
int DIC_FindNearWords(DictionaryRecord* dictionary, char* word, WordCorrectionParams& params,
                      const ConfusionMatrix* matrix, bool strict) {
    if (!dictionary) return -1;
    DictionaryRecord& D = *dictionary;
    D.language = params.language;
    NearWordResult result;
    if (!word) {
        D.nearWords = result;
        return 0;
    }
    upperByLanguage(word, int(std::strlen(word)) + 1, int(D.language));
    const int lw = int(std::strlen(word));
    const int T = int(params.acceptScore);
    const int slots = int(std::min<size_t>(D.entryCount, D.entryTable.size()));
    const size_t dataEnd = D.size;
    for (int slot = slots - 2; slot >= 1; --slot) {
        const uint32_t offset = D.entryTable[slot];
        if (offset >= dataEnd) continue;
        const char* entry = D.entry(slot);
        // The length is bounded by the end of the data, so an entry without a terminator is not
        // read beyond it.
        const int le = int(strnlen(entry, dataEnd - offset));
        if (std::abs(le - lw) > int(params.maxLengthDiff) || le == 0 || lw == 0) continue;
        // Without strict, a cheap test comes before the costly score: first or last letter must
        // agree, and, from four letters on, second or last but one. "HOUSE" and "MOUSE" share "E"
        // and "O" and are scored. Strict drops this filter.
        if (!strict) {
            const bool ends = entry[0] == word[0] || entry[le - 1] == word[lw - 1];
            const bool inner = lw < 4 || entry[1] == word[1] || (le >= 2 && entry[le - 2] == word[lw - 2]);
            if (!ends || !inner) continue;
        }
        int score;
        if (matrix) {
            score = TXT_ConfusionSimilarity(word, entry, *matrix, lw, le);
        } else {
            std::string a(word), b(entry, le);
            score = TXT_WordSimilarity(a.data(), b.data(), int(params.maxLengthDiff), int(params.similarityMode),
                                       params.keepCase != 0);
        }
        if (score < 10 * T) continue;
        int s = score / 10;
        // A longer label entry loses an eighth but stays accepted. With T at 600, 720 becomes 630,
        // and 680 would fall to 595 and is held at 601.
        if (strict && s > T && le > lw) s = std::max(7 * s / 8, T + 1);
        const bool equalAccepted = s == T && (lw >= 6 || (strict && D.language == kLanguageCyrillic));
        if (s <= T && !equalAccepted) continue;
        if (result.acceptedCount < kNearWordSlots) {
            result.entries[result.acceptedCount] = uint32_t(slot);
            result.scores[result.acceptedCount] = s;
        }
        // Counts past the size of the arrays, so a reader of entries and scores must limit itself
        // to kNearWordSlots.
        ++result.acceptedCount;
        if (s > result.bestScore) {
            result.margin = s - result.bestScore;
            result.bestScore = s;
            // The scan runs downwards, so among equal scores bestEntry keeps the highest slot and
            // tieEntry ends on the lowest.
            result.bestEntry = result.tieEntry = uint32_t(slot);
            result.tieCount = 1;
        } else if (s == result.bestScore) {
            ++result.tieCount;
            result.tieEntry = uint32_t(slot);
        }
    }
    D.nearWords = result;
    return result.bestScore;
}

int TXT_ConfusionSimilarity(const char* word, const char* entry, const ConfusionMatrix& matrix, int wordLength,
                            int entryLength) {
    if (!word || !entry) return 0;
    const int lw = wordLength, le = entryLength;
    auto w = [&](int k) { return at(word, lw, k); };
    auto e = [&](int k) { return at(entry, le, k); };
    // i walks the entry and j the word. A sure pair adds its weight; a weak one adds nothing, and
    // the strong pair behind it shows whether a letter was misread, is extra or is missing. If
    // none follows, both sides move on by one.
    int i = 0, j = 0, sum = 0;
    while (i < le && j < lw) {
        const int d = weight(matrix, e(i), w(j));
        if (d >= kSureWeight) {
            sum += d;
            ++i, ++j;
            continue;
        }
        if (e(i + 1) == 0) break;
        if (const int next = weight(matrix, e(i + 1), w(j + 1)); next >= kSkipWeight) {
            sum += next;
            i += 2, j += 2;
        } else if (const int extra = weight(matrix, e(i + 1), w(j + 2));
                   w(j + 1) != 0 && extra >= kSkipWeight && (e(i + 2) == 0 || e(i + 2) == w(j + 3))) {
            sum += extra;  // the word holds an extra character
            i += 2, j += 3;
        } else if (const int missing = weight(matrix, e(i + 1), w(j));
                   missing >= kSkipWeight && (e(i + 2) == 0 || (w(j + 1) != 0 && e(i + 2) == w(j + 1)))) {
            sum += missing;  // the word lacks a character
            i += 2, j += 1;
        } else {
            ++i, ++j;
        }
    }
    const int m = std::max(le, lw);
    // The sum must reach 30 for five letters, 36 for six or seven and 48 from eight on, so that a
    // few strong pairs cannot carry a long word. Two empty words also leave here, before the
    // division. Eight letters with a sum of 56 give 7000.
    if ((m > 7 && sum < 48) || (m >= 5 && sum < 30) || (m >= 6 && sum < 36) || m == 0) return 0;
    return sum * 1000 / m;
}

int TXT_WordSimilarity(char* a, char* b, int maxDiff, int mode, bool keepCase) {
    if (!a || !b) return 0;
    if (!keepCase) {
        // Both buffers are changed unless keepCase is set, which is why DIC_FindNearWords passes
        // copies.
        STR_ToUpper(a);
        STR_ToUpper(b);
    }
    const int la = int(std::strlen(a)), lb = int(std::strlen(b));
    const bool equal = std::strcmp(a, b) == 0;
    if (mode == 0) return equal ? 1000 : 0;
    if (std::abs(la - lb) > maxDiff) return 0;
    if (equal) return 1000;
    const int longer = std::max(la, lb);
    if (longer == 0) return 0;
    if (mode == 1) {
        int same = 0;
        for (int k = 0; k < std::min(la, lb); ++k) same += a[k] == b[k] ? 1 : 0;
        return same * 1000 / longer;
    }
    auto A = [&](int k) { return at(a, la, k); };
    auto B = [&](int k) { return at(b, lb, k); };
    // Mode 2 allows one extra character in a, mode 3 in b, mode 4 in either, and mode 5 up to two.
    // Modes 0 and 1 have returned above.
    const bool skipA1 = mode == 2 || mode == 4 || mode == 5;
    const bool skipB1 = mode == 3 || mode == 4 || mode == 5;
    const bool skipTwo = mode == 5;
    int i = 0, j = 0, m = 0;
    while (j < lb) {
        if (A(i) == B(j)) {
            ++m, ++i, ++j;
        } else if (B(j + 1) == 0) {
            break;
        } else if (B(j + 1) == A(i + 1)) {
            ++m, i += 2, j += 2;
        } else if (skipA1 && B(j + 1) == A(i + 2) && (B(j + 2) == 0 || B(j + 2) == A(i + 3))) {
            // Only the pair found behind the gap is counted. In mode 2 "HXOUSE" against "HOUSE"
            // matches H, then U by this step, then S and E: four of six, or 666.
            ++m, i += 3, j += 2;
        } else if (skipTwo && B(j + 1) == A(i + 3) && (B(j + 2) == 0 || B(j + 2) == A(i + 4))) {
            ++m, i += 4, j += 2;
        } else if (skipB1 && B(j + 1) == A(i) && (B(j + 2) == 0 || B(j + 2) == A(i + 1))) {
            ++m, i += 1, j += 2;
        } else if (skipTwo && B(j + 2) == A(i) && (B(j + 3) == 0 || B(j + 3) == A(i + 1))) {
            ++m, i += 1, j += 3;
        } else {
            ++i, ++j;
        }
    }
    return m * 1000 / longer;
}

// Chooses the check by comparing the lengths, after gathering what all three share. The result is
// 0, 1 or 2 as the checks give it, and words of 40 bytes or more are accepted unchecked. The text
// may be altered even though nothing is replaced here.
int DIC_CheckReplacement(BlockObject* block, const uint8_t* map, char* text, int start, int end, const char* candidate,
                         int ties, int language, bool lookalike) {
    if (!text || !candidate || end < start) return 0;
    const int n = end - start;
    if (n >= kWordLimit) return 1;
    const int boxLanguage = block ? block->language : language;
    ReplacementView v;
    v.block = block;
    v.map = map;
    v.text = text;
    v.s = start;
    v.n = n;
    v.cl = int(std::strlen(candidate));
    const std::string_view original(text + start, n);
    v.W = upperCopy(original, language);
    v.c = candidate;
    v.lowered = std::any_of(original.begin(), original.end(),
                            [&](char ch) { return TXT_IsLowerByLang(static_cast<unsigned char>(ch), boxLanguage); });
    v.allCapitals = !v.lowered;
    v.language = language;
    v.H = block ? block->charHeight : 0;
    if (v.cl < n) {
        if (language == kLanguageCyrillic && lookalike) {
            const int i = firstDifference(v);
            if (std::string_view("LFT").find(char(v.w(i))) != std::string_view::npos && v.w(i) != 0) return 1;
            if (std::string_view("LFT").find(char(v.w(i + 1))) != std::string_view::npos && v.w(i + 1) != 0) return 1;
        }
        return checkShorter(v);
    }
    if (v.cl == n) return checkEqualLength(v, ties);
    return checkLonger(v, ties);
}

int TXT_ReplaceWord(char* text, int start, int end, const char* replacement, int language, int capacity) {
    if (!text || !replacement || !replacement[0] || start < 0 || end < start) return 0;
    char r[kCorrectWordBytes + 1] = {};
    STR_CopyN(r, replacement, kCorrectWordBytes);
    const int rl = int(std::strlen(r));
    const int length = int(std::strlen(text));
    end = std::min(end, length);
    // The extra 1 is the terminator. A text of 250 in which 5 characters become 12 needs 258 bytes
    // and is refused at a capacity of 256, with the text untouched.
    if (length - (end - start) + rl + 1 > capacity) return 0;
    int capitals = 0;
    for (int k = start; k < end; ++k) capitals += TXT_IsUpperByLang(static_cast<unsigned char>(text[k]), language) ? 1 : 0;
    // Capitals must be fewer than the other characters for the replacement to be lower-cased.
    // "House" has one against four, so the new word goes small but keeps the "H" if it starts with
    // the same letter; "HOus" is even and takes the replacement as given.
    if (capitals < (end - start) - capitals) {
        const unsigned char first = static_cast<unsigned char>(text[start]);
        for (int k = 0; k < rl; ++k) r[k] = char(TXT_ToLowerByLang(static_cast<unsigned char>(r[k]), language));
        if (TXT_ToUpperByLang(first, language) == TXT_ToUpperByLang(static_cast<unsigned char>(replacement[0]), language))
            r[0] = char(first);
    }
    // The tail moves first, with its terminator, because writing a longer word first would
    // overwrite it.
    std::memmove(text + start + rl, text + end, length - end + 1);
    std::memcpy(text + start, r, rl);
    return 1;
}

// Tries one "m" at a time from the left, so "modem" is looked up as "rnodem" and then as "modern",
// and the first match stays in out. The buffer needs n + 2 bytes, and after a failure it may hold
// the last attempt.
int DIC_TryMToRn(DictionaryRecord* dictionary, const char* word, char* out, int n) {
    if (!dictionary || !word || !out) return 0;
    n = std::min<int>(n, int(std::strlen(word)));
    for (int i = 0; i < n; ++i) {
        if (word[i] != 'm') continue;
        std::memcpy(out, word, i);
        out[i] = 'r';
        out[i + 1] = 'n';
        std::memcpy(out + i + 2, word + i + 1, n - i - 1);
        out[n + 1] = 0;
        if (MatchDIC(out, dictionary)) return 1;
    }
    return 0;
}

int DIC_MatchAnyWord(const char* text, DictionaryRecord* dictionary) {
    if (!text || !dictionary) return 0;
    const std::string_view line(text);
    size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && isDelimiter(static_cast<unsigned char>(line[k]))) ++k;
        size_t endOfWord = k;
        while (endOfWord < line.size() && !isDelimiter(static_cast<unsigned char>(line[endOfWord]))) ++endOfWord;
        if (endOfWord > k) {
            // The first word found ends the search and its MatchDIC result is passed on; a line of
            // delimiters alone gives 0.
            if (const int found = MatchDIC(std::string(line.substr(k, endOfWord - k)).c_str(), dictionary)) return found;
        }
        k = endOfWord;
    }
    return 0;
}

}  // namespace qx
