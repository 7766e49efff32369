// The name line of an identity card: the name standing over the sex value, the scores
// of the name characters, and a misread name label dropped from the name text.
#include "fid/name_line.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/strings.h"
#include "image/line_table.h"
#include "fid/fid_context.h"
#include "fid/field_entries.h"
#include "fid/field_stats.h"

namespace qx {

namespace {

// A sex value read with a first score below this, among candidates, is not trusted.
constexpr int kTrustedSexScore = 600;
// Name characters at or above this score are strong.
constexpr int kStrongNameScore = 701;
// 卜 is narrow: its box is widened to the width of an ordinary character.
constexpr char kNarrowChar[] = "卜";
// The walks below take a character as two bytes and compare recognised text with these literals
// byte by byte, so the literals must be compiled in that same double-byte encoding; in UTF-8 no
// label or sex value would match.
constexpr char kFemale[] = "女";
constexpr char kMale[] = "男";
constexpr char kNameLabel[] = "姓名";

// The right and bottom pixels belong to the character, so width and height are the difference plus
// 1: x from 10 to 29 is 20 wide.
struct CharBox {
    int left, top, right, bottom;  // absolute
    int width, height;
};

// Character records are placed relative to their line; adding the line's corner makes boxes of
// different lines comparable.
CharBox absoluteBox(const FieldEntry& entry, const QX_CharRecord& c) {
    return {entry.x + c.x0, entry.y + c.y0, entry.x + c.x1, entry.y + c.y1, c.x1 - c.x0 + 1, c.y1 - c.y0 + 1};
}

// Where char is signed, bytes from 0x80 up are negative; without the cast no lead byte would be
// found.
bool isLead(char c) { return static_cast<unsigned char>(c) >= 128; }
bool isDot(const char* p) { return STR_CmpN(p, kNameMiddleDot, 2) == 0; }

// An entry without a line or records counts as 0, which lets the record loops index the records
// without a check of their own.
int recordCount(const FieldEntry& e) { return e.line && e.line->records ? e.line->count : 0; }

const char* nameTextOf(const FieldEntry& e) {
    const FieldText* record = e.fieldText[kFieldName];
    return record && record->text ? record->text : nullptr;
}

// Looks at the first candidate alone, so a character that was corrected in the text but not in its
// record is not found.
bool codeIs(const QX_CharRecord& c, const std::string& code) { return code == c.codes[0]; }

// The two-byte characters of a name, middle dots skipped; nullopt when a single-byte
// character stands among them.
std::optional<std::vector<std::string>> nameChars(const char* text) {
    std::vector<std::string> chars;
    for (const char* p = text; *p;) {
        if (!isLead(*p) || !p[1]) return std::nullopt;
        if (!isDot(p)) chars.emplace_back(p, 2);
        p += 2;
    }
    return chars;
}

int findRecord(const FieldEntry& e, const std::string& code, int from) {
    for (int c = std::max(from, 0); c < recordCount(e); ++c)
        if (codeIs(e.line->records[c], code)) return c;
    return -1;
}

int firstNameEntry(const FidContext* context, int from) {
    for (int i = from; i < context->entryCount; ++i)
        if (context->entries[i].fieldIds[0] == kFieldName) return i;
    return -1;
}

// Works in whole pixels and is strict: at width 20 a height of 30 still passes, 31 is elongated.
bool isElongated(int width, int height) { return height > width ? height > 3 * width / 2 : width > 3 * height / 2; }

// Where the first name character stands, widened for a narrow character.
struct NameAnchor {
    // The size is the longer side of the box as it was read, while left and width may be widened
    // afterwards, so the two need not agree.
    int entry, record;
    int left, bottom, width, height, size;
};

// A trusted 男 or 女 printed under the first name character.
bool hasSexValueBelow(const FidContext* context, const NameAnchor& a) {
    for (int i = 0; i < context->entryCount; ++i) {
        const FieldEntry& e = context->entries[i];
        for (int c = 0; c < recordCount(e); ++c) {
            const QX_CharRecord& record = e.line->records[c];
            if (STR_Cmp(record.codes[0], kFemale) != 0 && STR_Cmp(record.codes[0], kMale) != 0) continue;
            // A record without candidates has no score to judge and is accepted; with candidates,
            // 600 is the lowest score that passes.
            if (record.count > 0 && record.scores[0] < kTrustedSexScore) continue;
            const CharBox b = absoluteBox(e, record);
            // The value must lie in a band two character heights deep that begins two thirds of a
            // height under the name. With bottom 100 and height 30 the band runs from 120 to 180.
            const int yFrom = a.bottom + 2 * a.height / 3;
            // Half a character of slack on either side: for left 100 and width 30 the value must
            // lie within x 85 to 145.
            const bool insideX = b.left >= a.left - a.width / 2 && b.right <= a.left + 3 * a.width / 2;
            const bool insideY = b.top >= yFrom && b.bottom <= yFrom + 2 * a.height;
            const bool notTall = record.y1 - record.y0 < 8 * a.height / 7;
            const bool underFirst = std::abs(b.left - a.left) <= b.width / 2;
            if (insideX && insideY && notTall && underFirst) return true;
        }
    }
    return false;
}

bool anyLineHoldsLabel(const FidContext* context) {
    for (int i = 0; i < context->entryCount; ++i)
        if (STR_Find(context->entries[i].text, kNameLabel)) return true;
    return false;
}

}  // namespace

// Takes the first character from the name text, finds its record, looks for the sex value under it
// and then tests how near the second character stands. A name of one character passes on the sex
// value alone, and so does one of two characters whose second is not found close by.
int IDC_CheckNameLabel(const FidContext* context) {
    if (!context || !context->entries) return 0;
    const int first = firstNameEntry(context, 0);
    if (first < 0) return 0;
    const char* text = nameTextOf(context->entries[first]);
    if (!text || STR_Len(text) < 2 || !isLead(text[0])) return 0;
    const std::string c1(text, 2);
    // Counts the bytes of the whole text, the first character included, so more than 4 means a
    // name longer than two characters.
    const int remaining = STR_Len(text);
    // The second character, middle dots skipped.
    std::string c2;
    const char* rest = text + 2;
    // Leaves the pointer behind the second character, where the check of the remaining characters
    // goes on. A single-byte character on the way ends the test with 0.
    for (; *rest; rest += 2) {
        if (!isLead(*rest) || !rest[1]) return 0;
        if (!isDot(rest)) {
            c2.assign(rest, 2);
            rest += 2;
            break;
        }
    }

    NameAnchor anchor{-1, -1, 0, 0, 0, 0, 0};
    // The name may be spread over several lines; the first one whose records hold the character
    // becomes the anchor.
    for (int i = first; i >= 0; i = firstNameEntry(context, i + 1)) {
        const int record = findRecord(context->entries[i], c1, 0);
        if (record >= 0) {
            anchor.entry = i;
            anchor.record = record;
            break;
        }
    }
    if (anchor.entry < 0) return 0;
    const FieldEntry& entry = context->entries[anchor.entry];
    const CharBox box = absoluteBox(entry, entry.line->records[anchor.record]);
    anchor.height = box.height;
    anchor.width = box.width;
    anchor.left = box.left;
    anchor.bottom = box.bottom;
    anchor.size = std::max(box.width, box.height);
    const int tolerance = std::max(anchor.size / 3, 10);
    // Must come before the elongation test: a 卜 12 wide and 30 high would fail it, but as 24 wide
    // it passes, since 30 is not above 36. The left edge moves out by the old width, so the right
    // edge stays.
    if (c1 == kNarrowChar) {
        anchor.left -= anchor.width;
        anchor.width *= 2;
    }
    if (isElongated(anchor.width, anchor.height)) return 0;
    if (!hasSexValueBelow(context, anchor)) return 0;
    const int label = anyLineHoldsLabel(context) ? 1 : 0;

    // The rest of the name is read on the first name line again, from the place of the
    // first character on.
    const FieldEntry& nameEntry = context->entries[first];
    int second = -1;
    for (int c = anchor.record + 1; !c2.empty() && c < recordCount(nameEntry); ++c) {
        if (!codeIs(nameEntry.line->records[c], c2)) continue;
        const CharBox b = absoluteBox(nameEntry, nameEntry.line->records[c]);
        // The left edges may be at most one and a half widths apart, 45 pixels for a width of 30.
        // A hit farther away refuses a longer name at once; for a two-character name the search
        // goes on.
        if (b.left - anchor.left <= 3 * anchor.width / 2) {
            second = c;
            break;
        }
        if (remaining > 4) return 0;
    }
    if (second < 0) return label + 1;

    const auto after = nameChars(rest);
    if (!after) return 0;
    const QX_CharRecord& secondRecord = nameEntry.line->records[second];
    const int secondSize = std::max(secondRecord.x1 - secondRecord.x0 + 1, secondRecord.y1 - secondRecord.y0 + 1);
    // Moves past each hit, so a character that occurs twice in the name is matched to two
    // different records.
    int from = second + 1;
    for (const std::string& code : *after) {
        const int found = findRecord(nameEntry, code, from);
        if (found < 0) continue;
        from = found + 1;
        if (std::abs(secondSize - anchor.size + 1) > tolerance) return 0;
    }
    return label + 1;
}

// The counts gathered from the name characters are also stored in the score slots of the sex and
// birth-date fields. Readers of those slots get figures about the name and the address there, not
// about the sex or the date.
int IDC_ScoreNameAndCleanLabel(FidContext* context, int nameLayout, const FieldStats* statistics) {
    if (!context || !context->entries) return 1;
    int matched = 0;
    int strong = 0;
    int weak = 0;
    const int nameIndex = firstNameEntry(context, 0);
    if (nameIndex >= 0) {
        FieldEntry& entry = context->entries[nameIndex];
        const char* text = nameTextOf(entry);
        int sum = 0;
        if (text && STR_Len(text) >= 2) {
            int from = 0;
            for (const char* p = text; *p; ++p) {
                if (!isLead(*p) || !p[1]) continue;
                const std::string code(p, 2);
                // Steps over the trail byte before the dot test, so that the continue below also
                // leaves the whole character behind.
                ++p;
                if (code == kNameMiddleDot) continue;
                const int found = findRecord(entry, code, from);
                if (found < 0) continue;
                from = found;
                const int score = entry.line->records[found].scores[0];
                sum += score;
                ++matched;
                if (score >= kStrongNameScore) ++strong;
                if (score < kWeakScore) ++weak;
            }
        }
        // Written even when the name has no text; the layout result does not depend on the
        // characters.
        entry.scoreB[kFieldName] = nameLayout;
        // The mean score divided by 10, or 0 without a match, which also avoids dividing by zero.
        // Scores 700 and 800 give 1500 / 2 / 10 = 75.
        entry.scoreA[kFieldName] = matched > 0 && text && STR_Len(text) >= 2 ? (sum / matched) / 10 : 0;
    }

    // The statistics are an array indexed by field id; without it the birth date's first score is
    // left as it was.
    const FieldStats* address = statistics ? &statistics[kFieldAddress] : nullptr;
    for (int i = 0; i < context->entryCount; ++i) {
        FieldEntry& entry = context->entries[i];
        // A line takes the scores of the field it was first given: a sex or birth date
        // derived later onto the number's line keeps that line's own scores.
        auto carries = [&](int id) { return entry.fieldIds[0] == id; };
        if (carries(kFieldBirthDate)) {
            entry.scoreB[kFieldBirthDate] = weak;
            // The share of weak address characters in whole percent: 3 of 20 give 15. The count
            // test guards the division.
            if (address && address->count > 0) entry.scoreA[kFieldBirthDate] = 100 * address->weak / address->count;
        }
        if (carries(kFieldSex)) {
            entry.scoreB[kFieldSex] = strong;
            entry.scoreA[kFieldSex] = std::max(matched - strong, 0);
        }
        FieldText* name = entry.fieldText[kFieldName];
        if (carries(kFieldName) && name && name->text) {
            for (const char* misread : {"姓多", "姓各"}) {
                // Read again for each label, since the first may just have been cut. A text of 8
                // bytes loses its label and keeps two characters; one of 6 bytes stays, because a
                // single character would be left.
                const int length = STR_Len(name->text);
                if (length > 6 && STR_CmpN(name->text, misread, 4) == 0 && length - 4 > 2) {
                    // The areas overlap, hence memmove; the extra byte carries the terminator
                    // along, and the stored length must follow the text.
                    std::memmove(name->text, name->text + 4, static_cast<size_t>(length - 4 + 1));
                    name->length = length - 4;
                }
            }
        }
    }
    return 1;
}

// The surname may stand anywhere in the text, not just at its start, so a given name that holds
// one of the pairs also gives 1.
int IDC_HasCompoundSurname(const char* text) {
    static constexpr const char* kSurnames[] = {
        "上官", "欧阳", "司徒", "诸葛", "司空", "司马", "长孙", "慕容", "太叔", "宇文", "徐离", "轩辕",
        "仲孙", "公孙", "申屠", "单于", "淳于", "濮阳", "宗政", "公冶", "澹台", "公羊", "尉迟", "皇甫",
        "赫连", "晋美", "东方", "乌力", "好斯", "闻人", "太史", "端木", "独孤", "南宫", "万俟", "夏侯",
        "钟离", "鲜于", "闾丘", "子车", "亓官", "司寇", "巫马", "公西", "颛孙", "壤驷", "公良", "漆雕",
        "乐正", "宰父", "谷梁", "拓跋", "夹谷", "令狐", "段干", "百里", "呼延", "东郭", "南门", "羊舌",
        "微生", "公户", "公玉", "公仪", "梁丘", "公仲", "公上", "公门", "公山", "公坚", "左丘", "公伯",
        "西门", "公祖", "第五", "公乘", "贯丘", "公皙", "南荣", "东里", "东宫", "仲长", "子书", "子桑",
        "即墨", "达奚", "褚师",
    };
    if (!text) return 0;
    for (const char* surname : kSurnames)
        if (STR_Find(text, surname)) return 1;
    return 0;
}

int IDC_HasNameWuliji(const char* text) { return STR_Find(text, "乌力吉") ? 1 : 0; }

}  // namespace qx
