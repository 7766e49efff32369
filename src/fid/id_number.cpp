// The identity number: cleaning, cutting to length, the check character of the
// 18-character number, and the store of field texts into the result set.
#include "fid/id_number.h"

#include <array>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "base/strings.h"
#include "image/line_table.h"
#include "fid/fid_context.h"
#include "fid/fid_results.h"
#include "fid/field_entries.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

// Turns a recognised line into an identity number and files field texts in the result set.
// Cleaning maps misread letters to digits and drops everything else, trimming cleans and then
// removes surplus leading characters, and the checksum functions accept a reading of exactly 18
// characters. These steps edit the caller's buffer in place and only shorten it. Storing is
// separate: it takes the box and scores from the context's line entry and looks through the
// candidates of the field's group for a free place or an equal text.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isCheckX(char c) { return c == 'X' || c == 'x'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isLead(char c) { return static_cast<unsigned char>(c) >= 0x81; }

// Weights of the first 17 characters: 2^(18-i) mod 11.
constexpr std::array<int, 17> kCheckWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Value of the check character X.
constexpr int kCheckX = 10;

// The remainder of the weighted sum that the check value requires.
int remainderFor(int checkValue) {
    // Inverts the rule check = (12 - remainder) mod 11: X, worth 10, needs remainder 2, while 0
    // and 1 would give 12 and 11 and are folded to 1 and 0.
    if (checkValue == 0) return 1;
    if (checkValue == 1) return 0;
    return 12 - checkValue;
}

// Letters recognised in place of digits, with the digit meant.
struct DigitLookalike {
    char letter;
    char digit;
};
constexpr DigitLookalike kDigitLookalikes[] = {
    {'O', '0'}, {'o', '0'}, {'S', '5'}, {'s', '5'}, {'Z', '2'}, {'z', '2'}, {'i', '1'}, {'l', '1'},
    {'I', '1'}, {'q', '9'}, {'b', '6'}, {'B', '8'}, {'T', '7'}, {'K', 'X'}, {'J', '1'},
};
// 了 is recognised for a 7 written with a hook.
constexpr char kHookedSeven[] = "了";

char asDigit(char c) {
    for (const DigitLookalike& l : kDigitLookalikes)
        if (l.letter == c) return l.digit;
    // Characters outside the table pass unchanged; the caller decides whether to keep them.
    return c;
}

// A bracket pair ")(" or "><" at the end is the check character X read as two marks.
void bracketPairAsX(char* text) {
    const int length = STR_Len(text);
    // A pair with nothing in front of it is no number and stays as it is.
    if (length <= 2) return;
    const char last = text[length - 1];
    const char before = text[length - 2];
    if ((last == '(' || last == '<') && (before == ')' || before == '>')) {
        // Two marks become one character, so the text gets a byte shorter: "123)(" turns into
        // "123X".
        text[length - 2] = 'X';
        text[length - 1] = 0;
    }
}

// Moves the first run of exactly 18 digits and X that something follows to the front.
void frontEighteenRun(char* text) {
    int runStart = 0;
    int runLength = 0;
    for (int i = 0; text[i]; ++i) {
        if (isDigit(text[i]) || isCheckX(text[i])) {
            if (text[i] == 'x') text[i] = 'X';
            if (runLength == 0) runStart = i;
            ++runLength;
            continue;
        }
        // Tested when a run ends at another character; a run that reaches the end of the text is
        // left where it stands.
        if (runLength == kIdNumberLength) {
            std::memmove(text, text + runStart, kIdNumberLength);
            // The tail starts at i, which is at least 18, so the first move has not overwritten
            // it. "AB", 18 digits and "CD" become the 18 digits and "CD".
            std::memmove(text + kIdNumberLength, text + i, static_cast<size_t>(STR_Len(text + i) + 1));
            return;
        }
        runLength = 0;
    }
}

// Writing in place works because out does not overtake i. Mode 0 keeps digits and letters as read;
// otherwise look-alikes are mapped and only digits and X remain.
void keepNumberBytes(char* text, int mode) {
    int out = 0;
    for (int i = 0; text[i]; ++i) {
        // Both bytes are consumed together, since the second byte of a two-byte character can have
        // the value of an ASCII letter.
        if (isLead(text[i]) && text[i + 1]) {
            if (mode == 1 && STR_CmpN(text + i, kHookedSeven, 2) == 0) text[out++] = '7';
            ++i;
            continue;
        }
        char c = text[i];
        if (mode == 0) {
            if (isDigit(c) || isAsciiLetter(c)) text[out++] = c;
            continue;
        }
        // Mapping comes before the test, so "51O1" is kept as "5101" and a K ends up as X.
        c = asDigit(c);
        if (isDigit(c)) text[out++] = c;
        else if (isCheckX(c)) text[out++] = 'X';
    }
    text[out] = 0;
}

bool hasMarker(const char* text) { return STR_Find(text, kWrongNumberWord) != nullptr; }

// Looks at the first n bytes at most; a shorter text is checked to its end.
bool isSingleByte(const std::string& text, size_t n) {
    for (size_t i = 0; i < n && i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 128) return false;
    return true;
}

bool hasNumberLength(size_t length) { return length == kOldIdNumberLength || length == kIdNumberLength; }

// The copy belongs to the result entry and is released with MEM_Free; null when there is no
// memory.
char* copyText(const std::string& text) {
    auto* copy = static_cast<char*>(MEM_Alloc(static_cast<long>(text.size()) + 1));
    if (copy) std::memcpy(copy, text.data(), text.size());
    return copy;
}

struct LineFacts {
    int16_t box[4];
    uint32_t scoreA;
    uint32_t scoreB;
};

LineFacts factsOf(const FieldEntry& entry, int id) {
    LineFacts facts{};
    facts.box[0] = static_cast<int16_t>(entry.x);
    facts.box[1] = static_cast<int16_t>(entry.y);
    // The right and bottom edges are inclusive: x = 100 and w = 50 give 149.
    facts.box[2] = static_cast<int16_t>(entry.x + entry.w - 1);
    facts.box[3] = static_cast<int16_t>(entry.y + entry.h - 1);
    facts.scoreA = static_cast<uint32_t>(entry.scoreA[id]);
    facts.scoreB = static_cast<uint32_t>(entry.scoreB[id]);
    return facts;
}

// A reading already stored meets a new one of the same number: a plain number of the
// right length replaces a marked one, and a marked one gives way to a plain one.
void settleNumberReadings(FidResultEntry& stored, std::string& text) {
    if (hasMarker(stored.text) && hasNumberLength(text.size()) && isSingleByte(text, kOldIdNumberLength)) {
        // The copy is made before the old text is freed, so the marked reading survives when
        // memory runs out. Afterwards both texts are equal and the caller's comparison ends the
        // search.
        if (char* copy = copyText(text)) {
            MEM_Free(stored.text);
            stored.text = copy;
        }
    } else if (hasMarker(text.c_str()) && hasNumberLength(static_cast<size_t>(STR_Len(stored.text)))) {
        text.clear();
    }
}

}  // namespace

// Weighs the first 17 digits and compares the sum modulo 11 with the check character. Seventeen 1s
// sum to 100, remainder 1, which requires the check character 0.
int IDC_CheckIdChecksum(const char* text) {
    if (!text || STR_Len(text) != kIdNumberLength) return 0;
    int sum = 0;
    for (int i = 0; i < kIdNumberLength - 1; ++i) {
        // Only the last character may be X: a 10 inside the number is no digit.
        if (!isDigit(text[i])) return 0;
        sum += (text[i] - '0') * kCheckWeights[i];
    }
    const char check = text[kIdNumberLength - 1];
    if (!isDigit(check) && !isCheckX(check)) return 0;
    const int checkValue = isDigit(check) ? check - '0' : kCheckX;
    return sum % 11 == remainderFor(checkValue) ? 1 : 0;
}

int IDC_CheckIdChecksumAt(char* text, int n) {
    const int length = STR_Len(text);
    if (!text || n < 0 || length < n) return 0;
    // Tries the last n characters first and leaves the text whole when they pass, so the valid
    // number is then at its end. As the check demands 18 characters, no other n can succeed.
    if (IDC_CheckIdChecksum(text + length - n)) return 1;
    // The cut to the first n characters remains even when the second check fails.
    text[n] = 0;
    return IDC_CheckIdChecksum(text);
}

int IDC_CleanIdNumber(char* text, int mode) {
    if (!text) return 0;
    const int longestRun = BCK_LongestDigitRun(text);
    // Has to precede keepNumberBytes, which would drop the brackets.
    bracketPairAsX(text);
    // The run is moved while separators still mark its ends; once they are dropped, neighbouring
    // digits would merge with it.
    if (longestRun == kIdNumberLength) frontEighteenRun(text);
    keepNumberBytes(text, mode);
    return 1;
}

int IDC_TrimIdNumber(char* text, int n) {
    // With fewer than 15 digits the text is rejected before anything is changed.
    if (!text || BCK_CountDigits(text) < kOldIdNumberLength) return 0;
    IDC_CleanIdNumber(text, 1);
    const int length = STR_Len(text);
    if (n == kOldIdNumberLength) {
        if (length > kOldIdNumberLength)
            std::memmove(text, text + length - kOldIdNumberLength, kOldIdNumberLength + 1);
        return 1;
    }
    if (n == kIdNumberLength && length >= 12) {
        // In an 18-character number the birth year starts 12 characters before the end. A 19 or 20
        // there shows that the surplus is in front, so the last 18 characters are kept; otherwise
        // the cleaned text stays long.
        const char* century = text + length - 12;
        const bool plausibleYear = STR_CmpN(century, "19", 2) == 0 || STR_CmpN(century, "20", 2) == 0;
        if (plausibleYear && length > kIdNumberLength)
            std::memmove(text, text + length - kIdNumberLength, kIdNumberLength + 1);
    }
    return 1;
}

int IDC_StoreFieldResult(FidContext* context, FidResults* results, int index, const char* text, int id) {
    if (!context || !results || !text || !*text || id < 1 || id > kFieldOther) return 0;
    if (index < 0 || !context->entries || index >= context->entryCount || !context->scratch) return 0;
    const FieldEntry& entry = context->entries[index];
    const LineFacts facts = factsOf(entry, id);
    FidGroup& group = results->groups[id == kFieldOther ? kOtherTextGroup : id];
    // A working copy, because settling two number readings may change it while the caller's text
    // is const.
    std::string reading(text);

    FidCandidate* visited = nullptr;
    bool placed = false;
    for (int c = 0; c < group.capacity && c < kCandidatesPerGroup; ++c) {
        FidCandidate& candidate = group.candidates[c];
        visited = &candidate;
        FidResultEntry& first = candidate.entryArray[0];
        // The first empty candidate takes the reading, and all three boxes start out as the line's
        // box.
        if (candidate.entryCount == 0) {
            first.text = copyText(reading);
            first.scoreA = facts.scoreA;
            first.scoreB = facts.scoreB;
            std::memcpy(first.box, facts.box, sizeof facts.box);
            std::memcpy(first.workBox, facts.box, sizeof facts.box);
            std::memcpy(candidate.box, facts.box, sizeof facts.box);
            ++candidate.entryCount;
            ++group.used;
            placed = true;
            break;
        }
        first.scoreA = facts.scoreA;
        first.scoreB = facts.scoreB;
        if (id == kFieldIdNumber) settleNumberReadings(first, reading);
        // An equal text counts as stored without using another candidate.
        if (STR_Cmp(first.text ? first.text : "", reading.c_str()) == 0) {
            placed = true;
            break;
        }
    }
    if (visited && entry.line) {
        FidResultEntry& first = visited->entryArray[0];
        // The line entry is allocated once per candidate and overwritten on later visits; without
        // memory the text is still stored.
        if (!first.line) first.line = MEM_New<QX_LineEntry>();
        if (first.line) *first.line = *entry.line;
    }
    // 0 means that no candidate was free and none held the same text.
    return placed ? 1 : 0;
}

int IDC_RemoveBlanks(char* text) {
    if (!text || !*text) return 0;
    int out = 0;
    for (int i = 0; text[i]; ++i)
        if (text[i] != ' ') text[out++] = text[i];
    text[out] = 0;
    return 1;
}

}  // namespace qx
