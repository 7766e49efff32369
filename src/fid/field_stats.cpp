// Per-field recognition statistics and the hand over of field texts from their lines.
#include "fid/field_stats.h"

#include <algorithm>
#include <cstring>

#include "base/strings.h"
#include "image/line_table.h"
#include "fid/fid_context.h"
#include "fid/field_entries.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

// Documents with the bit 32 set (travel documents) keep the Latin letters of a name.
constexpr int kTravelDocumentBit = 32;

constexpr char kLongTerm[] = "长期";
constexpr char kLong[] = "长";
constexpr char kTerm[] = "期";
constexpr char kValidTerm[] = "效期";
constexpr char kTermLimit[] = "期限";

// An empty code or a lone blank is no character and must not enter the counts.
bool isCountedCode(const char* code) { return code[0] != 0 && !(code[0] == ' ' && code[1] == 0); }

int digitsBefore(const char* text, const char* end) {
    int digits = 0;
    for (const char* p = text; p < end; ++p)
        if (*p >= '0' && *p <= '9') ++digits;
    return digits;
}

// A validity text that reads as "valid for good" rather than as an end date.
bool readsLongTerm(const char* text) {
    if (STR_Find(text, kLongTerm)) return true;
    const char* longChar = STR_Find(text, kLong);
    // More than five digits must precede the 长: "20100305-长" has eight and qualifies, while a 长
    // ahead of the date has none.
    if (longChar && digitsBefore(text, longChar) > 5) return true;
    const char* termChar = STR_Find(text, kTerm);
    // 期 alone is enough when the 长 was lost, under the same demand for six digits in front.
    return termChar && digitsBefore(text, termChar) >= 6;
}

// The clamp keeps the slot loops within kFieldSlots for a negative or oversized slotCount.
int slotsInUse(const FieldEntry& entry) { return std::clamp(entry.slotCount, 0, kFieldSlots); }

}  // namespace

int IDC_CountFieldChars(const FieldEntry* entry, int k, FieldStats* statistics) {
    if (!entry || !entry->line || !statistics || k < 1 || k > kFieldOther) return 0;
    FieldStats& record = statistics[k];
    record.inUse = 1;
    const QX_LineEntry& line = *entry->line;
    for (int c = 0; line.records && c < line.count; ++c) {
        const QX_CharRecord& ch = line.records[c];
        const int score = ch.scores[0];
        if (!isCountedCode(ch.codes[0]) || score == 0) continue;
        ++record.count;
        // Both limits are strict, so scores from 550 to 700 raise count but neither strong nor
        // weak.
        if (score > kStrongScore) ++record.strong;
        if (score < kWeakScore) ++record.weak;
    }
    // From a cleared record, 12 strong characters on a line of plausibility 50 are stored as 6;
    // count and weak stay unscaled.
    record.strong = record.strong * IDC_FieldPlausibility(entry, k) / 100;
    return 1;
}

int IDC_FieldPlausibility(const FieldEntry* entry, int k) {
    if (!entry || !entry->line) return 0;
    const int digits = BCK_CountDigits(entry->text);
    // Fifteen digits, the length of the old number, already give 100; 14 digits give 1400 / 16 =
    // 87.
    if (k == kFieldIdNumber) return digits >= 15 ? 100 : digits * 100 / 16;
    if (k == kFieldValidity) {
        const char* text = entry->text ? entry->text : "";
        const bool labelled = STR_Find(text, kValidTerm) || STR_Find(text, kTermLimit);
        // The words 效期 and 期限 contain 期 themselves, so a text with either is rated as a date;
        // "20100305长期" has neither and gets 8 * 10 = 80.
        if (readsLongTerm(text) && !labelled) return digits * 10;
        // Digits beyond 18 add nothing; two full dates with 16 digits give 1600 / 18 = 88.
        return std::min(digits, 18) * 100 / 18;
    }
    return 100;
}

// The result is 1 even when no line carries k, and text is then left untouched, so a caller has to
// look at *index.
int IDC_TakeFieldText(FidContext* context, int k, int* index, char* text, int capacity) {
    if (index) *index = -1;
    if (!context || !context->entries) return 1;
    for (int i = 0; i < context->entryCount; ++i) {
        FieldEntry& entry = context->entries[i];
        if (!entry.text || !*entry.text) continue;
        for (int s = 0; s < slotsInUse(entry); ++s) {
            if (entry.fieldIds[s] != k) continue;
            // Clearing the slot makes the hand over happen once: the next call for k goes on to
            // the next slot that holds it.
            entry.fieldIds[s] = kFieldNone;
            if (index) *index = i;
            const FieldText* record = k >= 0 && k < kFieldIdCount ? entry.fieldText[k] : nullptr;
            if (text && capacity > 0) {
                // One byte of the capacity is reserved for the terminator written below; a missing
                // field text gives an empty string.
                const int length = record && record->text ? std::min(record->length, capacity - 1) : 0;
                if (length > 0) std::memcpy(text, record->text, static_cast<size_t>(length));
                text[length] = 0;
                if (k == kFieldName && !(context->kind & kTravelDocumentBit)) IDC_KeepDoubleByte(text);
            }
            return 1;
        }
    }
    return 1;
}

// Lines without text count here although IDC_TakeFieldText skips them, so the count can exceed the
// number of texts it hands over.
int IDC_CountFieldAssignments(const FidContext* context, int k) {
    if (!context || !context->entries) return 0;
    int count = 0;
    for (int i = 0; i < context->entryCount; ++i) {
        const FieldEntry& entry = context->entries[i];
        for (int s = 0; s < slotsInUse(entry); ++s)
            if (entry.fieldIds[s] == k) ++count;
    }
    return count;
}

int IDC_KeepDoubleByte(char* text) { return BCK_KeepDoubleByte(text) ? 1 : 0; }

}  // namespace qx
