// Address texts judged and repaired against the place table: the graded place check, the
// address score, the text similarity behind every fuzzy lookup, and the rewrite of an
// address's place prefix to the table's form.
#pragma once

namespace qx {

// Texts longer than this many bytes are neither checked, scored nor corrected.
constexpr int kAddressTextLimit = 200;

// 0 to 3: how many levels of the text's places the table confirms, by level
// (1 city, 2 county, 3 province and league, 4 league or banner, 7 city and district,
// 8 judged by the text's last word, 9 prefecture); length limits the city part.
int IDC_CheckPlace(const char* text, int level, int length);
// 0 to 4: one point each for a province prefix, a prefecture or league, a city and a
// last level confirmed by the table; mends 毫州市 and 日号 in the text first.
int IDC_ScoreAddress(char* text);
// Rewrites the address's place prefix to the best-matching table row; 0 when nothing
// was matched, else 1, or 2 for a place in Inner Mongolia.
int IDC_CorrectAddressPlace(char* text);
// The best similarity of the address's place prefix with a table row, 100 when a row
// holds the prefix apart from their last characters; nothing is changed.
int IDC_ScoreAddressPlace(const char* text);
// 0 to 100: how much of the text's double-byte characters the candidate holds, in order.
int IDC_TextSimilarity(const char* candidate, const char* text);

}  // namespace qx
