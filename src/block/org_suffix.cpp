// Legal-form endings of company and organisation names, as they stand in a word written
// backwards. Each ending is a row of character classes, one class per position, with
// the word lengths it applies to: some endings are whole words (GA, SPA), others may end
// a longer word (LTD, COMPANY).
#include "block/org_suffix.h"

#include <cstring>
#include <initializer_list>

namespace qx {
namespace {

enum class Length { Exactly, AtLeast };

struct Ending {
    Length rule;
    int length;
    std::initializer_list<const char*> classes;  // accepted bytes per position
};

const Ending kEndings[] = {
    {Length::Exactly, 2, {"Gg", "AaKk"}},                              // GA, GK
    {Length::Exactly, 2, {"Aa", "Ss"}},                                // SA
    {Length::Exactly, 2, {"B", "A"}},                                  // AB
    {Length::AtLeast, 3, {"Dd", "Tt", "Ll1"}},                         // LTD
    {Length::AtLeast, 3, {"Cc", "Nn", "Ii1"}},                         // INC
    {Length::AtLeast, 3, {".", "Oo", "Cc"}},                           // CO.
    {Length::Exactly, 3, {"Dd", "Hh", "Bb"}},                          // BHD
    {Length::Exactly, 3, {"Aa", "Pp", "Ss"}},                          // SPA
    {Length::Exactly, 3, {"lL1Ii", "rR.", "sS"}},                      // SRL, S.L
    {Length::AtLeast, 3, {"Hh", "Bb", "Mm"}},                          // MBH
    {Length::AtLeast, 4, {".-,", "Dd", "Tt", "Ll1"}},                  // LTD.
    {Length::AtLeast, 4, {".-,", "Cc", "Nn", "Ii1lJ"}},                // INC.
    {Length::AtLeast, 4, {".-,", "Dd", "Hh", "Bb"}},                   // BHD.
    {Length::AtLeast, 4, {".-,", "D", "I", "L"}},                      // LID.
    {Length::AtLeast, 4, {".-,", "O", "T", "L"}},                      // LTO.
    {Length::AtLeast, 4, {"Hh", "Bb", "Mm", "Gg"}},                    // GMBH
    {Length::Exactly, 4, {".", "Aa", ".", "Ss"}},                      // S.A.
    {Length::Exactly, 4, {".", "Ll1", ".", "Ss"}},                     // S.L.
    {Length::Exactly, 4, {".", "Vv", ".", "Bb8"}},                     // B.V.
    {Length::AtLeast, 4, {"Pp", "Rr", "Oo0", "Cc("}},                  // CORP
    {Length::AtLeast, 5, {"Aa", ".,", "Pp", ".,", "Ss"}},              // S.P.A
    {Length::AtLeast, 5, {"Uu", ".,", "Aa", ".,", "Ss"}},              // S.A.U
    {Length::AtLeast, 5, {".,", "Pp", "Rr", "Oo0", "Cc("}},            // CORP.
    {Length::AtLeast, 5, {"Dd", "Rr", "Aa", "Oo0", "Bb"}},             // BOARD
    {Length::AtLeast, 6, {".,", "Ll1I", ".,", "Rr", ".,", "Ssa8"}},    // S.R.L.
    {Length::AtLeast, 6, {".,", "Aa", ".,", "Pp", ".,", "Ss"}},        // S.P.A.
    {Length::AtLeast, 6, {".,", "Uu", ".,", "Aa", ".,", "Ss"}},        // S.A.U.
    {Length::AtLeast, 6, {"Rr", "Ee", "Tt", "Nn", "Ee", "Cc"}},        // CENTER
    {Length::AtLeast, 6, {"Ee", "Rr", "Tt", "Nn", "Ee", "Cc"}},        // CENTRE
    {Length::AtLeast, 7, {"Dd", "Eea", "Ttr", "Iil1", "Mm", "Iil1", "Ll"}},              // LIMITED
    {Length::AtLeast, 7, {"Yy", "Nn", "Aa", "Pp", "Mm", "Oo0", "Cc"}},                   // COMPANY
    {Length::AtLeast, 9, {"Nn", "Oo0", "Ii1l", "Tt", "Aa", "Rr", "Oo0", "Pp", "Rr"}},    // ...RPORATION
    {Length::AtLeast, 9, {"Nn", "Oo0", "Ii1l", "Tt", "Aa", "Ii1l", "Cc", "Oo0", "Ss"}},  // ...SOCIATION
    {Length::AtLeast, 9, {"Nn", "Oo0", "Ii1l", "Tt", "Aa", "Rr", "Ee", "Dd", "Ee"}},     // ...EDERATION
    {Length::AtLeast, 9, {"Yy", "Tt", "Ii1l", "Ss5", "Rr", "Ee", "Vvy", "Ii1l", "Nn"}},  // ...NIVERSITY
};

bool lengthFits(const Ending& ending, int length) {
    return ending.rule == Length::Exactly ? length == ending.length : length >= ending.length;
}

bool beginsWith(const char* word, const Ending& ending) {
    int k = 0;
    for (const char* accepted : ending.classes) {
        if (word[k] == 0 || std::strchr(accepted, word[k]) == nullptr) return false;
        ++k;
    }
    return true;
}

}  // namespace

int TXT_MatchOrgSuffixRev(const char* reversed) {
    if (reversed == nullptr) return 0;
    const int length = static_cast<int>(std::strlen(reversed));
    if (length < 2) return 0;
    for (const Ending& ending : kEndings)
        if (lengthFits(ending, length) && beginsWith(reversed, ending)) return 1;
    return 0;
}

}  // namespace qx
