// The character confusion matrix: how likely one character is read where another was
// written. The word auto-correction weighs its candidate words with it.
#include <new>
#include <string_view>

#include "ocr/recognizer.h"

namespace qx {
namespace {

constexpr uint8_t kSame = 10;
constexpr uint8_t kStrong = 8;
constexpr uint8_t kWeak = 5;
constexpr uint8_t kCyrillicTwin = 9;

// A row character and the characters it is often read in place of.
struct LookalikeRow {
    char row;
    std::string_view strong;  // weight 8
    std::string_view weak;    // weight 5
};

// For every language. The matrix is not symmetric: "S" is read for "8" often, "8" for
// "S" not at all.
constexpr LookalikeRow kLatinRows[] = {
    {'1', "IL[]", "$:FJRT"}, {'A', "8", ""},       {'B', "8", "EH"},      {'C', "E", "DGO"},
    {'D', "", "0O"},         {'E', "6C", "BF"},    {'F', "", "EP"},       {'G', "89", "CQ"},
    {'H', "", "B"},          {'I', "1L[]", "$:FJRT"}, {'J', "L]", "1I"},  {'L', "1I[]", "$:FJRT"},
    {'O', "0", "CDQ"},       {'R', "", "T"},       {'S', "$58", "3"},     {'T', "", "LRY"},
    {'V', "", "Y"},          {'Y', "", "V"},
};

// Pairs that weigh the same in both directions.
struct MutualPair {
    uint8_t a;
    uint8_t b;
    uint8_t weight;
};

// Code page 1251 (language 4).
constexpr MutualPair kCyrillicPairs[] = {
    {0xC8, 0xCD, kCyrillicTwin}, {0x47, 0xD1, kWeak}, {0xC0, 0xC2, kWeak}, {0xC0, 0xC4, kWeak},
    {0xC2, 0xC5, kWeak},         {0xC5, 0xCE, kWeak}, {0xC5, 0xD1, kWeak}, {0xC8, 0xD6, kWeak},
    {0xCB, 0xCF, kWeak},         {0xCE, 0xD1, kWeak},
};

// Code page 1252 (language 3).
constexpr MutualPair kWesternPairs[] = {
    {0xC1, 0xC9, kStrong}, {0xC8, 0xC9, kStrong}, {0xC8, 0xCA, kStrong}, {0xC9, 0xCA, kStrong},
    {0x54, 0xCF, kWeak},   {0xC9, 0xD3, kWeak},   {0x47, 0xD3, kWeak},
};

constexpr int kLanguageRussian = 4;
constexpr int kLanguageWestern = 3;

void setIfInside(ConfusionMatrix& matrix, uint8_t row, uint8_t column, uint8_t weight) {
    if (row < matrix.rows && column < matrix.columns) matrix.at(row, column) = weight;
}

void writeLatinRows(ConfusionMatrix& matrix) {
    for (const LookalikeRow& r : kLatinRows) {
        const auto row = static_cast<uint8_t>(r.row);
        for (char c : r.strong) setIfInside(matrix, row, static_cast<uint8_t>(c), kStrong);
        for (char c : r.weak) setIfInside(matrix, row, static_cast<uint8_t>(c), kWeak);
    }
}

template <size_t N>
void writeMutualPairs(ConfusionMatrix& matrix, const MutualPair (&pairs)[N]) {
    for (const MutualPair& p : pairs) {
        setIfInside(matrix, p.a, p.b, p.weight);
        setIfInside(matrix, p.b, p.a, p.weight);
    }
}

}  // namespace

ConfusionMatrix::ConfusionMatrix(int rowCount, int columnCount)
    : rows(rowCount), columns(columnCount), cells(static_cast<size_t>(rowCount) * columnCount) {}

int BIN_BuildConfusionMatrix(std::unique_ptr<ConfusionMatrix>* variable, int rows, int columns,
                             int language) {
    if (!variable) return 0;
    if (!*variable) {
        if (rows < 1 || columns < 1) return 0;
        try {
            *variable = std::make_unique<ConfusionMatrix>(rows, columns);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    ConfusionMatrix& matrix = **variable;
    for (int i = 0; i < matrix.rows && i < matrix.columns; ++i) matrix.at(i, i) = kSame;
    writeLatinRows(matrix);
    if (language == kLanguageRussian) writeMutualPairs(matrix, kCyrillicPairs);
    if (language == kLanguageWestern) writeMutualPairs(matrix, kWesternPairs);
    return 1;
}

void BIN_FreeConfusionMatrix(std::unique_ptr<ConfusionMatrix>* variable) {
    if (variable) variable->reset();
}

}  // namespace qx
