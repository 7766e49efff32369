// Small repairs of field texts read from the character boxes of their line: a label
// printed smaller than the value, the run of uniformly sized name characters, a 男
// recognised as something else, the extents of address lines, and the date digits
// inside an identity number.
#include "fid/idcard_fields.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/strings.h"
#include "image/line_table.h"
#include "fid/field_entries.h"
#include "fid/field_stats.h"
#include "fid/id_number.h"
#include "fid/name_line.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

// Compares the character boxes of a line with its text and repairs the text in place, without
// allocating or lengthening it. The two size-based cuts look up each boxed character in the text
// and remove what stands before, or also after, the characters of the value's size. The address
// functions work as a pair: one collects horizontal extents line by line into a caller's list, the
// other tests a further line against that list. The number repairs need no boxes: the date repair
// cleans the text first and then forces plausible digits, while the swap trial expects 18
// characters and relies on the check character.
constexpr char kMale[] = "男";
constexpr int kLanguageGbk = 2;

bool isLead(char c) { return static_cast<unsigned char>(c) > 128; }
// Zero for a missing line or record array, so loops bounded by it do not touch a null pointer.
int recordCount(const FieldEntry& e) { return e.line && e.line->records ? e.line->count : 0; }
// Box corners are inclusive: y0 = 10 and y1 = 29 make a height of 20.
int heightOf(const QX_CharRecord& c) { return c.y1 - c.y0 + 1; }
int widthOf(const QX_CharRecord& c) { return c.x1 - c.x0 + 1; }
bool isDot(const char* code) { return STR_Cmp(code, kNameMiddleDot) == 0; }

void cutFront(char* text, int from) {
    // Source and target overlap, hence memmove; the extra byte carries the terminator along.
    if (from > 0) std::memmove(text, text + from, static_cast<size_t>(STR_Len(text + from) + 1));
}

int cutAtTallerChar(const FieldEntry* entry, char* text, int* right) {
    if (!entry || !text || !entry->line || !entry->line->records) return 0;
    // With fewer than three two-byte characters there is no room for a label and a value, so the
    // text stays whole and the call still succeeds.
    if (BCK_CountDoubleByte(text, kLanguageGbk) < 3) return 1;
    const QX_CharRecord* chars = entry->line->records;
    const int count = recordCount(*entry);
    int previous = -1;
    for (int c = 0; c < count; ++c) {
        if (!isLead(chars[c].codes[0][0])) continue;
        if (previous >= 0) {
            // Seven eighths of the new size must exceed the old one in both directions: after a 20
            // pixel character 24 passes (21 > 20), but 23 does not (20 > 20).
            const bool taller = heightOf(chars[c]) * 7 / 8 > heightOf(chars[previous]) &&
                                widthOf(chars[c]) * 7 / 8 > widthOf(chars[previous]);
            const char* hit = STR_Find(text, chars[c].codes[0]);
            // The step in size must come at the second or third record and not at the last one; a
            // later step leaves the text alone.
            if (taller && c < 3 && c + 1 < count && hit) {
                cutFront(text, static_cast<int>(hit - text));
                // Gives the right edge of the last small character, so the caller knows where the
                // removed part ends in the line.
                if (right) *right = chars[previous].x1;
                return 1;
            }
        }
        previous = c;
    }
    return 1;
}

// The stretch of uniformly sized characters being measured.
struct Stretch {
    // Running averages over the stretch; a character clearly smaller in one direction does not
    // pull that average down.
    int refH = 0, refW = 0;     // reference size
    int maxH = 0, maxW = 0;     // largest character so far
    int length = 0;
    int start = 0;              // text position of its first character
    // Byte range of the text to keep, keptTo exclusive; -1 until a stretch has two characters.
    int keptFrom = -1, keptTo = -1;
};

// Where the record's character stands in the text, -1 when it is not there.
int locate(const char* text, const QX_CharRecord& record, int running, const QX_CharRecord* previous, int previousAt) {
    // A search from the running position would find the previous character again when the same one
    // is doubled, so its twin is taken to stand two bytes further on.
    if (previous && previousAt >= 0 && STR_Cmp(previous->codes[0], record.codes[0]) == 0) return previousAt + 2;
    const char* hit = STR_Find(text + running, record.codes[0]);
    // The text may hold the second candidate instead of the first, so that one is tried before
    // giving up.
    if (!hit && record.count > 1 && record.codes[1][0]) hit = STR_Find(text + running, record.codes[1]);
    return hit ? static_cast<int>(hit - text) : -1;
}

}  // namespace

// IDC_CountFieldChars adds to what the record holds, so this has to run before a field is counted
// afresh.
int IDC_ClearFieldStats(int id, FieldStats* statistics) {
    if (!statistics || id < 1 || id > kFieldOther) return 0;
    statistics[id] = FieldStats{};
    return 1;
}

int IDC_CutAtTallerChar(const FieldEntry* entry, char* text) { return cutAtTallerChar(entry, text, nullptr); }

int IDC_CutAtTallerCharAt(const FieldEntry* entry, char* text, int* right) { return cutAtTallerChar(entry, text, right); }

// Walks the two-byte characters and restarts the stretch at each clearly larger one. With a label
// 姓名 of 20 pixels before 王小明 of 30, the kept range is first 0 to 4, restarts at 王 and ends as 4 to
// 10. Returns 0 with the text unchanged when no two neighbouring characters match in size.
int IDC_KeepUniformChars(const FieldEntry* entry, char* text) {
    if (!entry || !text || !entry->line) return 0;
    const QX_CharRecord* chars = entry->line->records;
    const int count = recordCount(*entry);
    int c = 0;
    while (c < count && !isLead(chars[c].codes[0][0])) ++c;
    Stretch s;
    int running = 0;
    const QX_CharRecord* previous = nullptr;
    int previousAt = -1;
    for (; c < count; ++c) {
        const QX_CharRecord& record = chars[c];
        if (static_cast<unsigned char>(record.codes[0][0]) < 128) continue;
        const int at = locate(text, record, running, previous, previousAt);
        // A character that is no longer in the text is passed over without becoming the previous
        // one.
        if (at < 0 || at >= STR_Len(text)) continue;
        const int h = heightOf(record);
        const int w = widthOf(record);
        // The height this character would have in the proportions of the largest ones
        // before it; the first character sets them.
        const int expectedH = s.maxW > 0 ? (s.maxH * 1024 / s.maxW) * w / 1024 : h;
        // The maxima grow after expectedH is computed, so a character is not measured against
        // itself.
        s.maxH = std::max(s.maxH, h);
        s.maxW = std::max(s.maxW, w);
        const bool dot = isDot(record.codes[0]);
        // Larger in both directions by small margins, or in one direction by a wider margin and in
        // proportion. Against a reference of 32 by 32, 35 by 37 passes the first test: 2 + 32 < 35
        // and 4 + 32 < 37.
        const bool larger = ((h >> 4) + s.refH < h && (w >> 3) + s.refW < w) ||
                            ((h >> 2) + s.refH < h && expectedH < h + 1) ||
                            ((w >> 3) + s.refW < w && h + 1 <= expectedH);
        if (larger) {
            if (h > s.refH || w > s.refW) {
                s.refH = h;
                s.refW = w;
            }
            // The range kept so far stays valid until the new stretch gains a second character, so
            // one oversized character alone does not discard it.
            s.length = 1;
            s.start = at;
        } else if (s.length > 1 && previous && record.x0 - previous->x1 > 2 * w && !dot) {
            // After two or more characters, a gap wider than two character widths ends the value;
            // the middle dot is exempt because its box is narrow.
            break;
        } else if ((s.refH - h > (h >> 3) && s.refW - w > (w >> 3) && !dot) || s.length == 0) {
            // Once the length is zero it stays so until a larger character starts a new stretch;
            // small print after the value is thus not appended.
            s.length = 0;
        } else {
            const int n = s.length;
            s.length = n + 1;
            // Weighted mean of the n characters so far and the new one: n = 2, reference 30 and
            // height 33 give 93 / 3 = 31.
            if (s.refH - h <= (h >> 3)) s.refH = (n * s.refH + h) / (n + 1);
            if (s.refW - w <= (w >> 3)) s.refW = (n * s.refW + w) / (n + 1);
            // The kept range stops growing after the tenth character of a stretch.
            if (n >= 1 && n <= 9) {
                s.keptFrom = s.start;
                s.keptTo = at + 2;
            }
        }
        previous = &record;
        previousAt = at;
        running = at;
    }
    if (s.keptFrom < 0) return 0;
    // Both positions refer to the uncut text, so the end is terminated before the front is
    // removed.
    const int end = std::min(s.keptTo, STR_Len(text));
    text[end] = 0;
    cutFront(text, s.keptFrom);
    return 1;
}

int IDC_RestoreMaleChar(FieldEntry* entry) {
    if (!entry || !entry->line || !entry->text) return 0;
    const QX_CharRecord* chars = entry->line->records;
    for (int c = 0; c < recordCount(*entry); ++c) {
        const QX_CharRecord& record = chars[c];
        // At most three candidates are looked at, and the first one even when the record's count
        // is 0.
        const int candidates = std::min<int>(3, std::max<int>(record.count, 1));
        bool offersMale = false;
        for (int k = 0; k < candidates; ++k)
            if (STR_Cmp(record.codes[k], kMale) == 0) offersMale = true;
        // The replacement overwrites two bytes in place, so the character read must be exactly
        // that long.
        if (!offersMale || STR_Len(record.codes[0]) != 2) continue;
        if (char* hit = STR_Find(entry->text, record.codes[0])) std::memcpy(hit, kMale, 2);
    }
    return 1;
}

int IDC_AddressExtents(const FieldEntry* entry, int list[][2], int* count) {
    if (!entry || !list || !count || *count >= kAddressExtentPairs || recordCount(*entry) < 2) return 0;
    const QX_CharRecord* chars = entry->line->records;
    int first = -1;
    int last = -1;
    for (int c = 0; c < recordCount(*entry); ++c) {
        // A right edge of 0 marks a record without a usable box, which can be neither first nor
        // last.
        if (chars[c].x1 == 0) continue;
        if (first < 0) first = c;
        last = c;
    }
    if (first < 0) return 0;
    // Record boxes are relative to the line; adding entry->x makes lines with different origins
    // comparable.
    list[*count][0] = entry->x + chars[first].x1;
    list[*count][1] = entry->x + chars[last].x1;
    ++*count;
    return 1;
}

int IDC_AddressBelowExtents(const FieldEntry* entry, const int list[][2], int count, int reserved, const char* text) {
    (void)reserved;
    if (!entry || !list || !text || STR_Len(text) < 5) return 0;
    const char* p = text;
    while (*p && !isLead(*p)) ++p;
    if (!*p || !p[1]) return 0;
    const std::string code(p, 2);
    int left = -1;
    for (int c = 0; c < recordCount(*entry); ++c) {
        const QX_CharRecord& record = entry->line->records[c];
        if (code != record.codes[0]) continue;
        // The character was found but has no box, so its position cannot be judged.
        if (record.x1 == 0) return 0;
        left = entry->x + record.x0;
        break;
    }
    if (left < 0) return 0;
    // A single earlier line is accepted without comparison; an empty list gives 0.
    if (count < 2) return count == 1 ? 1 : 0;
    // Pair 0 is not compared. For the others the right edge of the first character must reach the
    // new line's left edge: 190 against 200 fails.
    for (int k = 1; k < count; ++k)
        if (list[k][0] < left) return 0;
    return 1;
}

int IDC_FixIdNumberDateDigits(char* text) {
    if (!text) return 0;
    IDC_CleanIdNumber(text, 1);
    const int length = STR_Len(text);
    if (length != kIdNumberLength && length != kOldIdNumberLength) return 1;
    const bool full = length == kIdNumberLength;
    // The six-digit region code is followed by a four-digit year in the long number and a
    // two-digit year in the old one, so the month starts at 10 or 8.
    const int month = full ? 10 : 8;
    const int day = month + 2;
    if (full) {
        const char a = text[6];
        const char b = text[7];
        // A leading 2 means 20 and a leading 1 means 19; for another digit the second one decides,
        // so "70" becomes "20" and "79" becomes "19".
        const bool twentieth = a == '2' || (a != '1' && b == '0');
        text[6] = twentieth ? '2' : '1';
        text[7] = twentieth ? '0' : '9';
    }
    // A misread tens digit before 0 must be 1, as there is no month 00: "70" becomes "10" and "75"
    // becomes "05".
    if (text[month] != '0' && text[month] != '1') text[month] = text[month + 1] == '0' ? '1' : '0';
    // Runs after the tens digit is settled; "17" becomes "10".
    if (text[month] == '1' && !(text[month + 1] >= '0' && text[month + 1] <= '2')) text[month + 1] = '0';
    if (text[day] == '9' || text[day] == '8' || text[day] == '6') text[day] = '0';
    // Days end at 31, so "37" becomes "30".
    if (text[day] == '3' && text[day + 1] != '1' && text[day + 1] != '0') text[day + 1] = '0';
    return 1;
}

// Tries one changed digit at a time and keeps the first that satisfies the check character. A
// number that is already right gives 0, because a change by 2 or 8 times a weight is no multiple
// of 11.
int IDC_TrialIdDigitSwaps(char* text) {
    if (!text || STR_Len(text) != kIdNumberLength) return 0;
    struct Swap {
        char from, to;
    };
    static constexpr Swap kSwaps[] = {{'3', '5'}, {'5', '3'}, {'0', '8'}, {'8', '0'}};
    for (int i = 0; i < kIdNumberLength; ++i) {
        for (const Swap& swap : kSwaps) {
            if (text[i] != swap.from) continue;
            text[i] = swap.to;
            if (IDC_CheckIdChecksum(text)) return 1;
            // Undoing the swap before the next trial keeps a failed call from altering the text.
            text[i] = swap.from;
        }
    }
    return 0;
}

}  // namespace qx
