// The identity-card JSON rendering. Whatever the field texts hold, the result parses:
// quotes, backslashes and control characters are escaped, a multi-line text stays one
// string, and a full buffer drops whole members rather than cutting one.
#include "results/json_printer.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "results/print_lines.h"

namespace qx {

namespace {

// Type 14 (text of no selected field) comes after the eleven field types.
constexpr std::array<int16_t, 14> kIdCardOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 0, 0};
constexpr int kOtherTextPosition = 14;

// Set when a rendering starts its print order and cleared by the first rendering that
// reaches type 14 while it is set: a top-level rendering ends after the eleven field
// types, and a nested list's rendering clears it on its way. Process-wide, like the
// printer itself.
bool idCardPrintFlag = false;

// The key padded to 19 characters, then ":" and the opening quote of the text.
constexpr size_t kKeyColumn = 19;
constexpr std::string_view kMemberEnd = "\",\r\n";

// Code-page languages whose bytes above 127 are whole characters.
bool isSingleByteCodePage(int language) {
    return language == kKindEuropean || language == kKindRussian || language == kKindCentralEuropean ||
           language == kKindTurkish;
}

bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xfe; }
bool isTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xfe && c != 0x7f; }

// The escaped form of the character at text[i], and how many bytes it took.
std::string_view escapedCharacter(std::string_view text, size_t i, bool doubleByte, size_t& taken,
                                  char (&scratch)[8]) {
    const auto c = static_cast<unsigned char>(text[i]);
    taken = 1;
    switch (c) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: break;
    }
    if (c < 0x20) {
        std::snprintf(scratch, sizeof scratch, "\\u%04x", c);
        return scratch;
    }
    if (c < 0x80 || !doubleByte) return text.substr(i, 1);
    if (isLeadByte(c) && i + 1 < text.size() && isTrailByte(static_cast<unsigned char>(text[i + 1]))) {
        taken = 2;
        return text.substr(i, 2);
    }
    return "?";
}

// A key that already stands in double quotes (the identity-card keys do) is printed as
// it stands; any other is made a JSON string first.
std::string keyToken(std::string_view key, bool doubleByte) {
    const bool quoted = key.size() >= 2 && key.front() == '"' && key.back() == '"' &&
                        jsonStringBody(key.substr(1, key.size() - 2), key.size(), doubleByte) ==
                            key.substr(1, key.size() - 2);
    if (quoted) return std::string(key);
    return "\"" + jsonStringBody(key, kMaxLineLength, doubleByte) + "\"";
}

std::string memberLine(std::string_view key, std::string_view text, bool doubleByte) {
    std::string line = keyToken(key, doubleByte);
    if (line.size() < kKeyColumn) line.resize(kKeyColumn, ' ');
    line += ":\"";
    const size_t used = line.size() + kMemberEnd.size();
    const size_t budget = used < static_cast<size_t>(kMaxLineLength) ? kMaxLineLength - used : 0;
    line += jsonStringBody(text, budget, doubleByte);
    line += kMemberEnd;
    return line;
}

// The caller's buffer; once a member does not fit, nothing more goes in.
struct JsonOutput {
    char* out;
    int size;
    int end;
    bool full;
};

void appendMember(JsonOutput& output, const std::string& line, const int16_t* rect) {
    LOG_Printf("%4d %4d %4d %4d ", rect[0], rect[1], rect[2], rect[3]);
    LOG_Printf("%s", line.c_str());
    if (!output.out || output.full) return;
    const size_t room = output.size > output.end ? static_cast<size_t>(output.size - output.end - 1) : 0;
    if (line.size() > room) {
        output.full = true;
        return;
    }
    std::memcpy(output.out + output.end, line.c_str(), line.size() + 1);
    output.end += static_cast<int>(line.size());
}

bool printsOnAt(size_t index, int type) {
    if (index == 0) idCardPrintFlag = true;
    if (type == kOtherTextPosition && idCardPrintFlag) {
        idCardPrintFlag = false;
        return false;
    }
    return true;
}

void printList(JsonOutput& output, const FieldKeySlot* slots, const BField* list, bool doubleByte) {
    walkPrintOrder(kIdCardOrder, slots, list, idCardFieldShown, printsOnAt,
                   [&](const BField& field, std::string_view key) {
                       appendMember(output, memberLine(key, field.text, doubleByte), field.rect);
                       if (field.subList) printList(output, slots, field.subList, doubleByte);
                   });
}

}  // namespace

std::string jsonStringBody(std::string_view text, size_t budget, bool doubleByte) {
    std::string body;
    char scratch[8];
    for (size_t i = 0; i < text.size();) {
        size_t taken = 1;
        const std::string_view piece = escapedCharacter(text, i, doubleByte, taken, scratch);
        if (body.size() + piece.size() > budget) break;
        body += piece;
        i += taken;
    }
    return body;
}

int PRT_IdCardJson(const FieldKeySlot* slots, const BField* list, char* out, int size, int language) {
    if (!list) return 0;
    if (out && size > 0) out[0] = '\0';
    JsonOutput output{out, size, 0, false};
    printList(output, slots, list, !isSingleByteCodePage(language));
    return 1;
}

void finishJsonDocument(char* out, int size) {
    if (!out || size <= 0) return;
    const size_t length = strnlen(out, static_cast<size_t>(size));
    if (length == 0 || length + 2 > static_cast<size_t>(size)) {
        std::snprintf(out, static_cast<size_t>(size), "%s", size >= 3 ? "{}" : "");
        return;
    }
    // Every member ends in ",\r\n"; the last one's comma closes the object.
    if (length > 5) out[length - 3] = '}';
    std::memmove(out + 1, out, length + 1);
    out[0] = '{';
}

}  // namespace qx
