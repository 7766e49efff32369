// The engine's formatted print: a format with exactly one conversion, an integer or a
// text, in a field of a given width. The sign of a negative number stands before the
// field, so "%5d" prints -42 as "-   42" and "%05d" as "-00042".
#include <algorithm>

#include "base/strings.h"

namespace qx {

namespace {

struct Conversion {
    bool leftJustify = false;
    bool zeroFill = false;
    int width = 0;
};

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Copies the text before the conversion ("%%" gives one '%'); stops on its '%' or at
// the end of the format.
const char* copyLiteralHead(const char* format, char* target, int& out) {
    const char* p = format;
    while (*p) {
        if (*p == '%') {
            if (p[1] != '%') break;
            target[out++] = '%';
            p += 2;
            continue;
        }
        target[out++] = *p++;
    }
    return p;
}

// Reads the flags and the width after the '%', and the conversion letter when it is
// the expected one; any other letter stays in the text that follows.
const char* readConversion(const char* p, char letter, Conversion& conversion) {
    if (*p == '-') {
        conversion.leftJustify = true;
        ++p;
    }
    if (*p == '0') {
        conversion.zeroFill = true;
        ++p;
    }
    int digits = 0;
    while (isDigit(p[digits])) ++digits;
    conversion.width = STR_ToIntN(p, digits);
    p += digits;
    if (*p == letter) ++p;
    return p;
}

// Writes the piece into a field of the conversion's width. The piece is right-aligned
// when it fits and is not left-justified; otherwise it starts the field, and the rest of
// the field is spaces whatever the fill.
void writeField(const char* piece, int pieceLength, const Conversion& conversion, char* target, int& out) {
    const int field = std::max(conversion.width, pieceLength);
    const bool rightAligned = !conversion.leftJustify && pieceLength <= conversion.width;
    if (rightAligned) {
        const char fill = conversion.zeroFill ? '0' : ' ';
        for (int i = 0; i < field - pieceLength; ++i) target[out++] = fill;
        for (int i = 0; i < pieceLength; ++i) target[out++] = piece[i];
    } else {
        for (int i = 0; i < pieceLength; ++i) target[out++] = piece[i];
        for (int i = pieceLength; i < field; ++i) target[out++] = ' ';
    }
}

int decimalDigits(unsigned value, char* digits) {
    constexpr char kDigits[] = "0123456789";
    char reversed[16];
    int n = 0;
    do {
        reversed[n++] = kDigits[value % 10];
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
    return n;
}

int finish(char* target, int out, const char* rest) {
    while (*rest) target[out++] = *rest++;
    target[out] = '\0';
    return out;
}

}  // namespace

int STR_Printf(char* target, const char* format, int value) {
    if (!target) return 0;
    int out = 0;
    if (!format) return finish(target, out, "");
    const char* p = copyLiteralHead(format, target, out);
    if (*p == '\0') return finish(target, out, p);

    unsigned magnitude = static_cast<unsigned>(value);
    if (value < 0) {
        target[out++] = '-';
        magnitude = 0u - magnitude;
    }
    Conversion conversion;
    p = readConversion(p + 1, 'd', conversion);
    char digits[16];
    const int digitCount = decimalDigits(magnitude, digits);
    writeField(digits, digitCount, conversion, target, out);
    return finish(target, out, p);
}

int STR_PrintfString(char* target, const char* format, const char* text) {
    if (!target) return 0;
    int out = 0;
    if (!format) return finish(target, out, "");
    const char* p = copyLiteralHead(format, target, out);
    if (*p == '\0') return finish(target, out, p);

    Conversion conversion;
    p = readConversion(p + 1, 's', conversion);
    conversion.zeroFill = false;  // texts are filled with spaces only
    writeField(text ? text : "", STR_Len(text), conversion, target, out);
    return finish(target, out, p);
}

}  // namespace qx
