// GBK character-set and keyword tests of recognised lines, the Chinese label repair of
// business-card lines, word-case unification, and the box-array questions the correction
// passes ask: digit runs, confident widths, which box holds a rectangle, which working
// boxes a span of final boxes covers, dictionary look-ups over candidate pairs, and the
// rebuild of the cells from the final boxes.
#include "block/gbk_sets.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/char_classes.h"
#include "base/digit_counts.h"
#include "base/label_repairs.h"
#include "base/strings.h"
#include "block/box_ops.h"
#include "block/box_predicates.h"
#include "block/line_context.h"

namespace qx {

namespace {

using Byte = unsigned char;

// Bytes are read as unsigned because char may be signed: without the cast a Chinese byte such as
// 0xB5 could compare as negative and fail the >= 0x80 test.
Byte at(const char* text, int i) { return static_cast<Byte>(text[i]); }
// Looks at the high bit alone, and the second byte of a GBK character can have it set too. The
// answer means "a character starts here" only when the caller has stepped through the text from a
// character boundary.
bool isLead(Byte b) { return b >= 0x80; }
bool isTwoByte(const char* code) { return isLead(at(code, 0)) && code[1] != '\0'; }

// Texts that callers hand in live in a block's text buffer.
constexpr int kTextCapacity = kBlockTextBytes;

// The first n bytes of text equal the key, ASCII case ignored; n may count the key's
// terminator, so that the text must end there.
bool startsWithNoCase(const char* text, const char* key, int n) {
    // The comparison comes before the terminator test, so a text shorter than the key differs at
    // its own terminator and is refused there. Reaching '\0' in an equal position means that both
    // strings ended together, and nothing beyond either end is read.
    for (int i = 0; i < n; ++i) {
        if (TXT_ToUpper(at(text, i)) != TXT_ToUpper(at(key, i))) return false;
        if (text[i] == '\0') return true;
    }
    return true;
}

struct Keyword {
    const char* text;
    int bytes;  // bytes compared; 0: the keyword's length
};

// A length of 0 is replaced by the whole keyword. An explicit one can be shorter, so {"phone:", 5}
// also takes "Phone 123" without a colon, or one longer, so {"website", 8} takes the word only
// when the text ends right after it.
bool startsWithAny(const char* text, std::initializer_list<Keyword> keys) {
    for (const Keyword& key : keys) {
        const int n = key.bytes > 0 ? key.bytes : STR_Len(key.text);
        if (startsWithNoCase(text, key.text, n)) return true;
    }
    return false;
}

// The loop has to test for the terminator first: strchr finds '\0' in any string, so without that
// test the scan would run past the end of the text.
const char* skipChars(const char* text, const char* skipped) {
    while (*text && std::strchr(skipped, *text)) ++text;
    return text;
}

}  // namespace

// The list is walked two bytes at a time, so a pair made of one character's second byte and the
// next one's first cannot match. The list must therefore hold two-byte characters alone. An empty
// or one-byte character gives 0, because the list bytes it is compared with are not zero.
int GBK_CharInList(const char* character, const char* list) {
    if (!character || !list) return 0;
    for (int i = 0; list[i] && list[i + 1]; i += 2)
        if (list[i] == character[0] && list[i + 1] == character[1]) return 1;
    return 0;
}

// The literal has to be compiled as two-byte GBK text. In an encoding with three bytes per
// character the pairwise walk of GBK_CharInList would cut the characters in the wrong places.
int GBK_IsSimilarShapeChar(const char* character) {
    return GBK_CharInList(character, "户工丑尺亡仁丫了丁吕八只卫已巳己日丁口乙尸巴入人");
}

// Compares the four bytes, two characters, at the pointer itself, so a caller can point into the
// middle of a line to ask about the label standing there. Later text is not searched.
int BCR_IsContactWordCn(const char* text) {
    if (!text) return 0;
    for (const char* word : {"邮件", "传呼", "电传", "分机", "总线", "专线", "热线", "内线"})
        if (STR_CmpN(text, word, 4) == 0) return 1;
    return 0;
}

// Unlike BCR_IsContactWordCn this finds a keyword anywhere in the line. The single character "机"
// is in the list as well, so one occurrence of it is enough.
int BCR_HasFieldKeywordCn(const char* text) {
    if (!text) return 0;
    static constexpr const char* kKeywords[] = {
        "地址", "邮编", "邮码", "编码", "邮政", "电话", "灵通", "总机", "传真", "直线", "传呼", "寻呼", "手机",
        "手提", "信箱", "邮件", "邮箱", "网址", "网站", "宅电", "税号", "电挂", "开户", "电传", "住宅", "博士",
        "硕士", "学士", "董事", "经理", "部长", "处长", "局长", "科长", "秘书", "公司", "机",   "主任"};
    for (const char* keyword : kKeywords)
        if (STR_Find(text, keyword)) return 1;
    return 0;
}

// A bare prefix is enough, with no colon or space required after it: "Address" passes through
// "add" and "Telephone" through "tel". Leading spaces and dots are skipped first.
int BCR_StartsWithFieldLabel(const char* text) {
    if (!text) return 0;
    const char* start = skipChars(text, " .");
    return startsWithAny(start, {{"tel", 0},      {"phone", 0},    {"fax", 0},      {"facsimile", 0}, {"mobile", 0},
                                 {"portable", 0}, {"h/p", 0},      {"hp", 0},       {"bp", 0},        {"bb", 0},
                                 {"pg", 0},       {"pager", 0},    {"telex", 0},    {"room", 0},      {"unit", 0},
                                 {"postcode", 0}, {"homepage", 0}, {"web", 0},      {"email", 0},     {"e-mail", 0},
                                 {"add", 0}})
               ? 1
               : 0;
}

// Two routes lead to 1: a web or mail label at the start together with a domain near the end, or a
// field label at the start. Many labels of the second route need their colon or space, which keeps
// an ordinary word that merely begins like "tel" or "fax" from counting through them.
int BCR_HasEnglishFieldKeyword(const char* text) {
    if (!text) return 0;
    // A web or mail address at the end of the line, with its label at the start.
    const int length = STR_Len(text);
    const char* tail = text + std::max(length - 15, 0);
    bool addressEnd = false;
    for (const char* domain : {".COM", ".NET", ".ORG", ".GOV", ".EDU", "EDU."})
        if (STR_FindNoCase(tail, domain)) addressEnd = true;
    if (addressEnd &&
        startsWithAny(skipChars(text, " "),
                      {{"http", 4}, {"www", 3}, {"Web", 3}, {"Email", 5}, {"E-mail", 6}, {"Homepage", 8}}))
        return 1;

    const char* start = skipChars(text, " .,");
    return startsWithAny(start, {{"tel:", 0},       {"tel ", 0},      {"telephone", 0}, {"phone:", 5},
                                 {"fax:", 0},       {"fax ", 0},      {"faxno", 0},     {"facsimile", 0},
                                 {"mobile:", 0},    {"mobile ", 0},   {"portable:", 0}, {"h/p:", 0},
                                 {"hp:", 0},        {"bp:", 0},       {"h/p ", 0},      {"hp ", 0},
                                 {"bp ", 0},        {"bb:", 0},       {"pg.", 0},       {"pg:", 0},
                                 {"pager:", 0},     {"pager ", 0},    {"telex", 0},     {"room ", 0},
                                 {"unit ", 0},      {"postcode", 0},  {"homepage", 0},  {"web site", 9},
                                 {"website", 8},    {"web ", 0},      {"email", 0},     {"e-mail", 0},
                                 {"beijing ", 0},   {"shenzhen ", 0}, {"shanghai ", 0}, {"guangdong ", 0},
                                 {"fujian ", 0}})
               ? 1
               : 0;
}

namespace {

// "有限" near the end of a line with a piece of "公司" after it: the company suffix.
void completeCompanySuffix(char* text) {
    char* limited = const_cast<char*>(STR_Find(text, "有限"));
    // At most 10 bytes may remain from "有限" on, which is the word itself and up to three more
    // characters. A longer rest is taken as running text and left alone.
    if (!limited || STR_Len(limited) >= 11) return;
    if (!STR_Find(text, "公") && !STR_Find(text, "司")) return;
    const std::string_view suffix = "有限公司";
    // The suffix is 8 bytes and may be longer than what it replaces: "有限公" grows from 6 bytes to
    // 8. The terminator goes to offset + 8, which must still lie inside the buffer. Whatever stood
    // behind "有限" is overwritten or cut off.
    if ((limited - text) + static_cast<int>(suffix.size()) >= kTextCapacity) return;
    std::memcpy(limited, suffix.data(), suffix.size());
    limited[suffix.size()] = '\0';
}

// "/WW" not followed by another "W": the lost letter of a web address.
void completeWebPrefix(char* text) {
    char* slash = const_cast<char*>(STR_FindNoCase(text, "/WW"));
    if (!slash || STR_FindNoCase(text, "/WWW")) return;
    const int length = STR_Len(text);
    if (length + 1 >= kTextCapacity) return;
    char* after = slash + 3;
    std::memmove(after + 1, after, static_cast<size_t>(length - (after - text) + 1));
    *after = 'w';
}

bool isDigitAt(const char* text, int i, int length) { return i < length && TXT_IsDigit(at(text, i)); }

// A number starts here: a separator or two digits, at least three digits after it.
bool isNumberStart(const char* text, int i, int length) {
    const Byte b = at(text, i);
    const bool opens = b == ':' || b == '.' || b == ',' || (isDigitAt(text, i, length) && isDigitAt(text, i + 1, length));
    // The limit i >= 4 guarantees room for a four-byte label before the number, and the label
    // position in BCR_RepairLineCn relies on it. In "电话:12345" the colon at byte 4 is the first
    // place that can pass.
    return opens && i >= 4 && TXT_CountDigitsAfter(text, i, length) >= 3;
}

enum LabelKind { kOtherLabel = 0, kPhoneCompleted = 1, kFaxOrMobile = 2, kPhone = 3 };

bool labelIs(const char* label, const char* word) { return STR_CmpN(label, word, 4) == 0; }

// Recognises labels that are already spelled correctly. decideLabel asks only whether the kind is
// kOtherLabel, and in that case tries to repair the label.
LabelKind kindOf(const char* label) {
    if (labelIs(label, "传真") || labelIs(label, "手机")) return kFaxOrMobile;
    if (labelIs(label, "电话") || labelIs(label, "总机")) return kPhone;
    return kOtherLabel;
}

// A non-null result counts as a successful repair. The label is passed as writable text, so the
// calls in a chain of these are not interchangeable: the first success ends the chain and decides
// the word.
bool repairs(char* label, const char* word, int mode) { return GBK_RepairWordPair(word, label, mode) != nullptr; }

// Clears stray Chinese characters out of the number after a telephone or fax label.
void cleanNumberAfter(char* text, int i, int length) {
    // Stray characters are overwritten with two spaces and not removed, so the text keeps its
    // length and the caller's i and length stay valid. A colon ends the scan, because another
    // field may begin there.
    for (int j = i + 1; j < length && text[j];) {
        const Byte b = at(text, j);
        if (b == ':') return;
        if (!isLead(b) || j + 1 >= length) {
            ++j;
            continue;
        }
        const char* pair = text + j;
        // These characters can introduce an extension after the number, so the scan stops and
        // leaves them and everything behind them as they are.
        if (STR_CmpN(pair, "转", 2) == 0 || STR_CmpN(pair, "传", 2) == 0 || STR_CmpN(pair, "分", 2) == 0) return;
        // A high byte at j + 3 means that more Chinese text follows closely. That is read as words
        // and not as one misread digit, and the scan ends.
        if (j + 3 < length && isLead(at(text, j + 3))) return;
        const bool near = j - i < 9;
        const bool insideNumber = isDigitAt(text, j + 2, length) && isDigitAt(text, j + 3, length) &&
                                  j >= 1 && TXT_IsDigit(at(text, j - 1));
        // Within 8 bytes of the number's start a lone Chinese character is blanked whatever
        // surrounds it. Further on it needs a digit right before it and two digits after it. In
        // "电话:1234口5678" the character is at byte 9 and i is 4, so the distance of 5 is enough.
        if (near || insideNumber) text[j] = text[j + 1] = ' ';
        j += 2;
    }
}

// What to do with the label before a number: keep it (after a clean-up for telephone and
// fax labels) or leave it.
enum class LabelFate { Leave, Keep, CleanAndKeep };

LabelFate decideLabel(char* text, char* label, int i, int labelPos, int length) {
    LabelKind kind = kindOf(label);
    const int digits = TXT_CountDigitsAfter(text, i, length);
    // Fewer than seven digits are too few for an unknown label to be tried as a telephone label,
    // so the one repair tried is "邮编". A telephone, fax or mobile label that is already right is
    // kept with any number of digits.
    if (digits < 7) {
        if (kind == kOtherLabel) return repairs(label, "邮编", 0) ? LabelFate::Keep : LabelFate::Leave;
        return LabelFate::CleanAndKeep;
    }
    if (kind != kOtherLabel) return LabelFate::CleanAndKeep;

    // A home telephone ("宅电") keeps its first character.
    const bool afterHome = labelPos >= 2 && STR_CmpN(text + labelPos - 2, "宅", 2) == 0;
    // After "宅" this first attempt at "电话" is skipped, but the one with mode 1 further down is
    // still made if the fax, mobile and direct-line repairs fail.
    if ((i < 6 || !afterHome) && repairs(label, "电话", -1)) return LabelFate::Keep;
    if (repairs(label, "传真", 0) || repairs(label, "手机", -1) || repairs(label, "直线", 0))
        return LabelFate::CleanAndKeep;
    if (repairs(label, "电话", 1) || repairs(label, "总机", -1)) return LabelFate::Keep;
    // The last and loosest attempt, "手机", is not made when an opening bracket is among the three
    // bytes after the number's start. The length test keeps memchr inside the text.
    const bool bracketAfter = i + 3 < length && std::memchr(text + i + 1, '(', 3) != nullptr;
    if (length - i - 1 >= 3 && !bracketAfter && repairs(label, "手机", 1)) return LabelFate::Keep;
    return LabelFate::Leave;
}

// A label with at most three bytes before it starts the line; the shift of the text.
int dropBytesBefore(char* text, int labelPos) {
    // The result must be subtracted from every index the caller holds, and the length measured
    // again. With the label at byte 2 and the number at byte 6, the text moves by 2 and the number
    // is then at byte 4. A label further in stays where it is.
    if (labelPos < 1 || labelPos > 3) return 0;
    std::memmove(text, text + labelPos, static_cast<size_t>(STR_Len(text + labelPos) + 1));
    return labelPos;
}

// The last four bytes of a line of digits are a label written after the number.
void repairTrailingLabel(char* text) {
    const int length = STR_Len(text);
    // The label is the last four bytes, and p must be at least 2 because text[p - 2] is read
    // below. In "12345678传真" the length is 12 and p is 8.
    const int p = length - 4;
    if (p < 2) return;
    // At least six digits must come before the label. A contact word that is already correct is
    // not touched.
    if (TXT_CountDigitsBefore(text, p) <= 5 || BCR_IsContactWordCn(text + p)) return;
    if (text[p - 2] == ':' || text[p - 1] == ':') return;
    char* label = text + p;
    // The short-circuit chain is used for its effect: it tries the words in this order and stops
    // at the first repair that succeeds.
    repairs(label, "直线", 0) || repairs(label, "传真", 0) || repairs(label, "手机", -1) || repairs(label, "总机", -1);
}

}  // namespace

// Edits the line in place and returns 1 in every case, so the result says nothing about changes.
// The text may grow and must sit in a buffer of kBlockTextBytes. The length passed in is replaced
// by a fresh measurement after the two completions, which can change it.
int BCR_RepairLineCn(char* text, int length) {
    if (!text) return 1;
    completeCompanySuffix(text);
    completeWebPrefix(text);

    length = STR_Len(text);
    // Each round brings i closer to the end. Even when bytes are dropped from the front, i and the
    // length shrink by the same amount and i then advances by one character.
    for (int i = 0; i < length && text[i];) {
        if (!isNumberStart(text, i, length)) {
            i += isLead(at(text, i)) ? 2 : 1;
            continue;
        }
        // One space may separate label and number. The space case needs i > 4 and the other has i
        // >= 4 from isNumberStart, so the label never starts before the text.
        int labelPos = i > 4 && text[i - 1] == ' ' ? i - 5 : i - 4;
        char* label = text + labelPos;
        if (isLead(at(label, 0)) && !isLead(at(label, 1))) {
            ++i;
            continue;
        }
        // These labels are already right or are not to be turned into a telephone label, as with a
        // 'B' in either of the first two bytes. The scan moves on past the number's start without
        // calling decideLabel.
        if (labelIs(label, "邮编") || labelIs(label, "邮箱") || labelIs(label, "手机") || BCR_IsContactWordCn(label) ||
            label[0] == 'B' || label[1] == 'B') {
            i += 3;
            continue;
        }
        const LabelFate fate = decideLabel(text, label, i, labelPos, length);
        if (fate == LabelFate::Leave) {
            i += isLead(at(text, i)) ? 2 : 1;
            continue;
        }
        // Cleaning has to come before the drop: it works with the present i and length, and both
        // are out of date once the front of the text has been removed.
        if (fate == LabelFate::CleanAndKeep) cleanNumberAfter(text, i, length);
        i -= dropBytesBefore(text, labelPos);
        length = STR_Len(text);
        i += isLead(at(text, i)) ? 2 : 1;
    }
    repairTrailingLabel(text);
    return 1;
}

// The result is a yes or no, not a count: 1 when the second readings or the box shapes suggest
// Chinese label text. An empty block gives 0, and one to four boxes give 1 without being looked
// at.
int BCR_CountLabelChars(const BlockObject* block) {
    if (!block) return 0;
    const int n = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    if (n == 0) return 0;
    if (n < 5) return 1;

    int labelChars = 0, labelMarks = 0, latin = 0, weak = 0, reread = 0;
    const int H = block->charHeight;
    for (int i = 0; i < n; ++i) {
        const CharBoxRecord& box = block->boxes[i];
        const bool colonAfterChinese = i > 0 && STR_Cmp(box.code2, ":") == 0 && isTwoByte(block->boxes[i - 1].code2);
        if (colonAfterChinese) {
            ++labelMarks;
        } else if (at(box.code2, 0) >= 160) {
            // One character can add two marks, one for a second score of 500 or more and one for
            // being in the label list. A colon counts as a mark only directly after a Chinese
            // character; elsewhere it is counted as Latin.
            if (box.score2 >= 500) ++labelMarks;
            if (GBK_CharInList(box.code2, "地址电子话传真邮件网站手机呼直线移行动转编码政宅分税号")) {
                ++labelMarks;
                ++labelChars;
            }
        } else {
            ++latin;
        }
        // Only boxes that are both tall and clearly wide take part. A poor first score makes such
        // a box weak, and so does a score above 750 when both readings are two-byte characters.
        // The two score ranges exclude each other, so a box adds one at most.
        if (box.h > block->refSize && box.w > 4 * H / 3) {
            if (box.score < 500) ++weak;
            if (box.score == 0 && box.score2 > 600) ++reread;
            if (box.score > 750 && isTwoByte(box.code) && isTwoByte(box.code2)) ++weak;
        }
    }
    // The division is in whole numbers: with fewer than five Latin boxes latin / 5 is 0 and the
    // test passes even without a mark. With 12 Latin boxes the limit is 2.
    if (labelChars >= 1 || labelMarks >= 3 || labelMarks >= latin / 5) return 1;
    if (weak >= 3 || weak > (n < 4 ? 1 : n / 4)) return 1;
    // Identity-card blocks stop here and are not accepted on the looser evidence below, two weak
    // boxes or a single box with no first score and a strong second reading.
    if (block->idCardMode) return 0;
    if (weak >= 2) return 1;
    return reread > 0 ? 1 : 0;
}

namespace {

// A word: ASCII characters between delimiters; a two-byte character ends it.
bool inWord(Byte b) { return !isLead(b) && !TXT_IsDelimiter(b); }

// The first character is neither counted nor changed, so a capital at the start of a word
// survives. Capitals win only with more votes than both digits and small letters. Small letters
// win the same way, or with at least as many votes as digits when the word begins with a
// small-letter clue: 0 digits, 2 capitals and 2 smalls then become small.
void unifyWord(char* word, int length) {
    int digits = 0, capitals = 0, smalls = 0;
    for (int i = 1; i < length; ++i) {
        const Byte b = at(word, i);
        if (TXT_IsDigit(b)) ++digits;
        else if (TXT_IsUpperCaseClue(b)) ++capitals;
        if (TXT_IsLowerCaseClue(b)) ++smalls;
    }
    const bool toCapitals = capitals > digits && capitals > smalls;
    const bool toSmall = !toCapitals && ((smalls > digits && smalls > capitals) ||
                                         (smalls >= digits && TXT_IsLowerCaseClue(at(word, 0))));
    if (!toCapitals && !toSmall) return;
    for (int i = 1; i < length; ++i) {
        const Byte b = at(word, i);
        // Rewrites just the letters whose two cases look alike; a letter whose shape already shows
        // its case is left as read.
        if (!TXT_IsCaseAlike(b)) continue;
        word[i] = static_cast<char>(toCapitals ? TXT_ToUpperLookalike(b) : TXT_ToLowerLookalike(b));
    }
}

}  // namespace

int TXT_UnifyWordCase(char* text) {
    if (!text) return 1;
    for (int i = 0; text[i];) {
        if (isLead(at(text, i))) {
            // A lead byte without a partner at the end of the text advances by one, so the
            // terminator is not stepped over.
            i += text[i + 1] ? 2 : 1;
            continue;
        }
        if (!inWord(at(text, i))) {
            ++i;
            continue;
        }
        const int start = i;
        while (text[i] && inWord(at(text, i))) ++i;
        unifyWord(text + start, i - start);
    }
    return 1;
}

// Returns 6, not 1, when a run is found, and stops at the sixth character, so longer runs give 6
// as well.
int TXT_HasDigitLikeRun6(const char* text) {
    if (!text) return 0;
    int run = 0;
    for (int i = 0; text[i]; ++i) {
        // A two-byte character breaks the run; its second byte may look like "l" or "O".
        if (isLead(at(text, i))) {
            run = 0;
            if (text[i + 1]) ++i;
            continue;
        }
        run = TXT_IsDigitLike(at(text, i)) ? run + 1 : 0;
        if (run >= 6) return 6;
    }
    return 0;
}

int BLK_HasEnoughTallBoxes(const BlockObject* block) {
    if (!block) return 0;
    const int n = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    int tall = 0;
    for (int i = 0; i < n; ++i)
        if (block->boxes[i].score == 0 && block->boxes[i].h > block->charHeight) ++tall;
    // At least three such boxes are needed in a short line. The share takes over from 24 boxes on:
    // with 40 the limit is 5 and six are required.
    return tall > std::max(n / 8, 2) ? 1 : 0;
}

// The digit-like boxes need not be adjacent: five among the eleven boxes from first are enough, so
// a few separators or misread characters do no harm. Near the end of the line fewer boxes are
// examined but five are still required.
int BLK_HasDigitLikeRun(const BlockObject* block, int first) {
    if (!block || first < 0) return 0;
    constexpr int kLookedAt = 11;
    constexpr int kNeeded = 5;
    const int end = std::min({first + kLookedAt, static_cast<int>(block->boxCount), kBoxCapacity});
    int digitLike = 0;
    for (int i = first; i < end; ++i)
        if (TXT_IsDigitLike(at(block->boxes[i].code2, 0))) ++digitLike;
    return digitLike >= kNeeded ? 1 : 0;
}

int BLK_AvgConfidentWidth(const BlockObject* block) {
    if (!block) return 0;
    const int n = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    const int H = block->charHeight;
    int sum = 0, count = 0;
    for (int i = 0; i < n; ++i) {
        const CharBoxRecord& box = block->boxes[i];
        // With H = 20 the widths 20 to 29 count. Narrow Latin letters and joined characters would
        // distort the mean. When no box qualifies the result is 0, which a caller must not take
        // for a width.
        if (box.score2 > 750 && H <= box.w && box.w < 3 * H / 2) {
            sum += box.w;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

namespace {

// The records in use of one of the block's box arrays.
int recordsIn(const BlockObject& block, const CharBoxRecord* boxes) {
    // The array is recognised by its start address. A pointer into the middle of one, or to other
    // storage, gives 0 records, and the rectangle tests then answer 0.
    if (boxes == block.boxes) return std::clamp<int>(block.boxCount, 0, kBoxCapacity);
    if (boxes == block.outBoxes) return std::clamp<int>(block.outCount, 0, kBoxCapacity);
    if (boxes == block.cells) return std::clamp<int>(block.cellCount, 0, kCellCapacity);
    if (boxes == block.compBoxes) return std::clamp<int>(block.compCount, 0, kCompCapacity);
    return 0;
}

// The box holds the rectangle, with one pixel of slack on each side.
bool holds(const CharBoxRecord& box, const BoxRect& r) {
    return box.x0 - 1 <= r.x0 && r.x1 <= box.x1 + 1 && box.y0 - 1 <= r.y0 && r.y1 <= box.y1 + 1;
}

bool isAlnumCode(const char* code) {
    if (!TXT_IsAlnum(at(code, 0))) return false;
    if (code[1] == '\0') return true;
    return TXT_IsAlnum(at(code, 1)) && (code[2] == '\0' || TXT_IsAlnum(at(code, 2)));
}

}  // namespace

int BLK_IsRectInAlnumBox(const BoxRect& rect, const CharBoxRecord* boxes, const BlockObject* block) {
    if (!boxes || !block) return 0;
    const int n = recordsIn(*block, boxes);
    for (int i = 0; i < n; ++i) {
        const CharBoxRecord& box = boxes[i];
        // The early exit relies on the boxes being ordered from left to right: once one starts to
        // the right of the rectangle, no later one can hold it.
        if (std::max(box.x0 - 1, 0) > rect.x1) return 0;
        // A box without a second score counts as a match whatever its code is. A box that holds
        // the rectangle but fails here does not end the search.
        if (holds(box, rect) && (box.score2 == 0 || isAlnumCode(box.code2))) return 1;
    }
    return 0;
}

int BLK_IsRectInCjkBox(const BoxRect& rect, const CharBoxRecord* boxes, const BlockObject* block) {
    if (!boxes || !block) return 0;
    const int n = recordsIn(*block, boxes);
    for (int i = 0; i < n; ++i) {
        const CharBoxRecord& box = boxes[i];
        if (!holds(box, rect)) continue;
        // Read as signed, a score of 32768 or more becomes negative and passes the test below,
        // just as 300 and above do. The first box that holds the rectangle decides, and later ones
        // are not asked.
        const int16_t score = static_cast<int16_t>(box.score2);
        if (score >= 0 && score <= 299) return 0;
        return at(box.code2, 0) >= 0x81 ? 1 : 0;
    }
    return 0;
}

// Returns 1 on every path, so the answer is in *first and *last: *first stays -1 when no working
// box starts at or after the span's left edge. Working boxes must be ordered by x0. With starts 0,
// 20, 40 and 60 and a span from 20 to 38, both results are 1.
int BLK_FindBoxSpan(const BlockObject* block, int from, int to, int a, int b, int* first, int* last) {
    if (!block || !first || !last) return 1;
    const int finals = std::clamp<int>(block->outCount, 0, kBoxCapacity);
    to = std::min({to, static_cast<int>(block->boxCount), kBoxCapacity});
    from = std::max(from, 0);
    *first = -1;
    *last = 0;
    if (a < 0 || a >= finals || b < 0 || b >= finals || to < 1) return 1;
    const int left = block->outBoxes[a].x0;
    const int right = block->outBoxes[b].x1;
    const CharBoxRecord* boxes = block->boxes;

    for (int j = from; j < to; ++j)
        if (boxes[j].x0 >= left) {
            *first = j;
            break;
        }
    // One working box covers the whole span.
    if (boxes[to - 1].x0 <= left && boxes[to - 1].x1 >= right) {
        *first = *last = to - 1;
        return 1;
    }
    const int start = std::max(*first, 0);
    if (start >= to) return 1;
    *last = to - 1;
    for (int j = start; j < to; ++j)
        if (boxes[j].x0 >= right) {
            *last = j <= 1 ? 0 : j - 1;
            break;
        }
    return 1;
}

namespace {

// Two candidate codes joined into one word for the dictionary.
struct PairWord {
    // Room for two codes of kCandCodeBytes - 1 bytes each and the terminator.
    char text[2 * kCandCodeBytes + 1] = {};
    PairWord(const char* a, const char* b) {
        STR_CopyN(text, a, kCandCodeBytes - 1);
        STR_CatN(text, b, kCandCodeBytes - 1);
    }
};

int longCount(const CharBoxRecord& box) { return std::clamp<int>(box.candsLong.count, 0, kLongCands); }

}  // namespace

int DIC_MatchCandWithNext(const DictionaryRecord* dictionary, const CharBoxRecord* a, const CharBoxRecord* b, int n) {
    if (!dictionary || !a || !b) return 0;
    const int limit = std::min(n, kLongCands);
    // Starts at 1, so the first candidate is left out. The first dictionary hit in candidate order
    // is returned, not the one with the highest score; the result is the sum of the two scores.
    for (int k = 1; k < limit; ++k) {
        const PairWord word(a->candsLong.codes[k], b->code2);
        if (MatchDIC(word.text, dictionary) > 0) return a->candsLong.scores[k] + b->score2;
    }
    return 0;
}

int DIC_MatchCandPair(const DictionaryRecord* dictionary, const CharBoxRecord* a, const CharBoxRecord* b,
                      int* indexB, int* indexA) {
    if (!dictionary || !a || !b || !indexB || !indexA) return 0;
    constexpr int kPartnerCands = 4;
    // The search resumes after *indexA, so a caller starts with -1 and repeats the call with the
    // indices it got back to reach the next match. Each candidate of a gives one match at most.
    // Without a match both indices keep their old values.
    for (int kA = std::max(*indexA + 1, 0); kA < longCount(*a); ++kA) {
        for (int kB = 0; kB < kPartnerCands; ++kB) {
            const char* codeA = a->candsLong.codes[kA];
            const char* codeB = b->candsLong.codes[kB];
            if (!codeA[0] || !codeB[0]) continue;
            const PairWord word(codeA, codeB);
            if (MatchDIC(word.text, dictionary) > 0) {
                *indexB = kB;
                *indexA = kA;
                return a->candsLong.scores[kA] + b->candsLong.scores[kB];
            }
        }
    }
    return 0;
}

namespace {

// The gathered code of a cell stays under this many bytes.
constexpr int kCellCodeLimit = 15;

void gatherCell(BlockObject& block, int cellIndex) {
    CharBoxRecord& cell = block.cells[cellIndex];
    cell.code[0] = '\0';
    cell.score = 0;
    cell.passMark = 0;
    for (auto& code : cell.cands.codes) code[0] = '\0';

    const int finals = std::clamp<int>(block.outCount, 0, kBoxCapacity);
    int sum = 0;
    int gathered = 0;
    for (int i = 0; i < finals; ++i) {
        const CharBoxRecord& box = block.outBoxes[i];
        if (box.cellIndex != cellIndex) continue;
        // The first box that would bring the code to 15 bytes ends the gathering, so a later,
        // shorter code is not taken out of order.
        if (STR_Len(cell.code) + STR_Len(box.code) >= kCellCodeLimit) break;
        STR_Cat(cell.code, box.code);
        sum += box.score;
        ++gathered;
        cell.readMode = box.readMode;
        if (box.passMark) cell.passMark = box.passMark;
        for (int k = 0; k < kShortCands; ++k) {
            const int room = kCandCodeBytes - 1 - STR_Len(cell.cands.codes[k]);
            if (room > 0) STR_CatN(cell.cands.codes[k], box.cands.codes[k], room);
        }
    }
    // The cell's score is the mean of the gathered boxes: 700 and 800 give 750. A cell without
    // boxes keeps the cleared code and score 0.
    if (gathered > 0) cell.score = static_cast<uint16_t>(sum / gathered);
}

}  // namespace

int LSP_RebuildCells(BlockObject* block, int from, int to) {
    if (!block) return 1;
    from = std::max(from, 0);
    to = std::min(to, kCellCapacity);
    for (int c = from; c < to; ++c) gatherCell(*block, c);
    // The block's sizes are renewed only when the range starts after cell 0. Widths of 30, 32 and
    // 34 give 32 for all three sizes, which must be set before the thresholds call that receives
    // the block.
    if (from >= 1 && to > from) {
        int width = 0;
        for (int c = from; c < to; ++c) width += block->cells[c].w;
        const int16_t mean = static_cast<int16_t>(width / (to - from));
        block->charHeight = mean;
        block->charWidth = mean;
        block->refSize = mean;
        BLK_SetSizeThresholds(block);
    }
    return 1;
}

namespace {

// Readings a split half must reach: the half read by the English reader, which must not
// be a lone stroke, and the half read by the Chinese line reader.
constexpr int kSplitHalfScore = 650;
constexpr int kSplitPartnerScore = 600;
// Scratch records past the working boxes that take the two halves.
constexpr int kSplitScratchOffset = 2;
// A span box read below this score, the first half of a middle split, is read with its
// partner; a reading of a joined pair or of a box alone must beat the floor.
constexpr int kWeakSpanScore = 700;
constexpr uint8_t kMiddleSplitMark = 4;
constexpr int kSpanReadFloor = 550;

// Starts with an empty code and score 0, so a reader that writes nothing leaves a reading that
// fails every score limit.
struct Reading {
    char code[kCandCodeBytes] = {};
    uint16_t score = 0;
};

Reading readEnglish(LrcContext* context, BlockObject& block, int x0, int y0, int x1, int y1) {
    Reading r;
    BLK_RecognizeBox(context, r.code, &r.score, block.image, static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                     static_cast<int16_t>(x1), static_cast<int16_t>(y1), -1, block.charHeight, -1, "ReSplits");
    return r;
}

Reading readChinese(LrcContext* context, BlockObject& block, int x0, int y0, int x1, int y1, const char* tag) {
    Reading r;
    BLK_RecognizeBoxEx(context, r.code, &r.score, block.image, x0, y0, x1, y1, -1, -1, 0, tag);
    return r;
}

bool isGoodHalf(const Reading& r) { return r.score >= kSplitHalfScore && !TXT_IsOneLike(at(r.code, 0)); }

// The column of x0 + 1 .. x1 - 2 with the most ink, the first on ties; -1 for none.
int heaviestInnerColumn(const BlockObject& block, const CharBoxRecord& box) {
    // -1 also results when the box is too narrow to have an inner column, which needs a width of
    // at least 4. The upper end is held inside the image so that colInk is not read beyond its
    // columns.
    int best = -1;
    const int from = std::max<int>(box.x0 + 1, 0);
    const int to = std::min<int>(box.x1 - 2, block.width - 1);
    for (int c = from; c <= to; ++c)
        if (best < 0 || block.colInk[c] > block.colInk[best]) best = c;
    return best;
}

// One half of a split box: no final reading, its new reading as the second one and as
// the only long candidate.
void writeHalf(CharBoxRecord& half, const CharBoxRecord& box, const Reading& r, int x0, int x1) {
    // The whole box is copied first, so the vertical extent and all fields not set below come from
    // the parent. Both halves are written from the same source, so the source must not be one of
    // the scratch records.
    half = box;
    half.code[0] = '\0';
    half.score = 0;
    std::memset(&half.candsLong, 0, sizeof half.candsLong);
    std::memcpy(half.candsLong.codes[0], r.code, kCandCodeBytes - 1);
    half.candsLong.scores[0] = r.score;
    half.candsLong.count = 1;
    std::memset(half.code2, 0, kCandCodeBytes);
    std::memcpy(half.code2, r.code, kCandCodeBytes - 1);
    half.score2 = r.score;
    half.x0 = static_cast<int16_t>(x0);
    half.x1 = static_cast<int16_t>(x1);
    half.w = static_cast<int16_t>(x1 - x0 + 1);
}

void takeSecondReading(CharBoxRecord& box, const Reading& r) {
    std::memset(box.code2, 0, kCandCodeBytes);
    std::memcpy(box.code2, r.code, kCandCodeBytes - 1);
    box.score2 = r.score;
}

}  // namespace

// Cuts a box at a near full-height stroke and accepts the cut only when both halves read well. The
// halves go behind the working boxes and boxCount is not changed. On failure *outCount is not
// written, so the return value has to be tested.
int ReSplits(LrcContext* context, BlockObject* block, const CharBoxRecord* box, int* outCount) {
    if (!context || !block || !box || !block->image || !block->colInk) return 0;
    const CharBoxRecord& r = *box;
    const int n = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    // Both halves must find room among the scratch records.
    if (n + kSplitScratchOffset + 1 >= kBoxCapacity) return 0;
    const int h = r.h, w = r.w, H = block->charHeight;
    const int c = heaviestInnerColumn(*block, r);
    // The column must hold more ink than three quarters of both the box height and the character
    // height. With h = 40 and H = 36 that takes at least 31 pixels.
    if (c < 0 || block->colInk[c] <= std::max(3 * h / 4, 3 * H / 4)) return 0;

    const int widest = std::min(3 * h / 4, w / 2);
    const int left = c - r.x0;
    const int right = r.x1 - c;
    Reading first, second;
    // The English half must be wider than h / 4 and narrower than both 3h / 4 and half the box.
    // For h = 40 and a box from 100 to 159, a stroke at 115 gives left = 15, between 10 and 30:
    // the English half is 100 to 115 and the Chinese half 116 to 159. Otherwise the same limits
    // are tried on the right side.
    if (h / 4 < left && left < widest) {
        first = readEnglish(context, *block, r.x0, r.y0, c, r.y1);
        if (!isGoodHalf(first)) return 0;
        second = readChinese(context, *block, c + 1, r.y0, r.x1, r.y1, "ReSplits");
        if (second.score < kSplitPartnerScore) return 0;
    } else {
        if (!(h / 4 < right && right < widest)) return 0;
        first = readChinese(context, *block, r.x0, r.y0, c, r.y1, "ReSplits");
        if (first.score < kSplitPartnerScore) return 0;
        second = readEnglish(context, *block, c + 1, r.y0, r.x1, r.y1);
        if (!isGoodHalf(second)) return 0;
    }
    if (first.score == 0 || second.score == 0) return 0;

    writeHalf(block->boxes[n + kSplitScratchOffset], r, first, r.x0, c);
    writeHalf(block->boxes[n + kSplitScratchOffset + 1], r, second, c + 1, r.x1);
    if (outCount) *outCount = 2;
    return 1;
}

// Walks the final boxes that start exactly at the given box's left edge and end within it, and
// gives each a second reading: a joint one with its partner, its own final one, or a new one. One
// unreadable box makes the whole call fail, and boxes handled before it stay changed.
int SvSp(LrcContext* context, BlockObject* block, const CharBoxRecord* box, int* outCount) {
    if (outCount) *outCount = 0;
    if (!context || !block || !box || !block->image) return 0;
    const int finals = std::clamp<int>(block->outCount, 0, kBoxCapacity);
    int start = -1;
    for (int i = 0; i < finals && start < 0; ++i)
        if (block->outBoxes[i].x0 == box->x0) start = i;
    if (start < 0 || block->outBoxes[start].x1 > box->x1) return 0;

    int visited = 0;
    for (int i = start; i < finals && block->outBoxes[i].x1 <= box->x1; ++i) {
        CharBoxRecord& b = block->outBoxes[i];
        ++visited;
        // The weak first half of a middle split may read as one character with its partner.
        const bool hasPartner = i + 1 < finals;
        if (b.score < kWeakSpanScore && b.x1 < box->x1 && b.passMark == kMiddleSplitMark && hasPartner) {
            CharBoxRecord& partner = block->outBoxes[i + 1];
            const int y0 = std::min(b.y0, partner.y0), y1 = std::max(b.y1, partner.y1);
            const Reading pair = readChinese(context, *block, b.x0, y0, partner.x1, y1, "SvSp");
            if (pair.score > kSpanReadFloor) {
                LSP_ScanBoxRow(context, &b);
                takeSecondReading(b, pair);
                // A zero second score marks the partner as absorbed, which keeps it out of the
                // copies below. It still counts as visited, and the extra step of i passes over
                // it.
                partner.score2 = 0;
                ++visited;
                ++i;
                continue;
            }
        }
        if (b.score != 0) {
            std::memset(b.code2, 0, kCandCodeBytes);
            std::memcpy(b.code2, b.code, kCandCodeBytes - 1);
            b.score2 = b.score;
            continue;
        }
        const Reading alone = readChinese(context, *block, b.x0, b.y0, b.x1, b.y1, "SvSp");
        // Returns with *outCount still 0, as the count is stored only after the whole span has
        // been handled.
        if (alone.score <= kSpanReadFloor) return 0;
        LSP_ScanBoxRow(context, &b);
        takeSecondReading(b, alone);
    }
    if (outCount) *outCount = visited;

    // The visited boxes go behind the working boxes; the second box of a joined pair
    // stays out.
    const auto kept = [&](int i) { return block->outBoxes[i].score2 != 0; };
    int copies = 0;
    for (int i = start; i < start + visited; ++i) copies += kept(i);
    // The copies begin visited records after the last working box, as the two halves of ReSplits
    // begin two after it. With 10 working boxes and three visited, two of them joined, the copies
    // go to 13 and 14 while *outCount is 3. The capacity test comes before the first write.
    int to = std::clamp<int>(block->boxCount, 0, kBoxCapacity) + visited;
    if (to + copies > kBoxCapacity) return 0;
    for (int i = start; i < start + visited; ++i)
        if (kept(i)) block->boxes[to++] = block->outBoxes[i];
    return 1;
}

}  // namespace qx
