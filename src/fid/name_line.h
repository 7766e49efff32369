// The name line of an identity card: the layout test of the name over the sex value,
// the scores of the name characters, the removal of a misread name label, and two word
// tests on names.
#pragma once

namespace qx {

struct FidContext;
struct FieldStats;

// The middle dot of minority names, skipped wherever name characters are walked.
constexpr char kNameMiddleDot[] = "·";

// 0 when the name does not stand over a sex value, 1 when it does, 2 when it does and
// a line holds the name label.
int IDC_CheckNameLabel(const FidContext* context);
// Scores the name characters into the name, sex and birth-date fields and drops a
// misread name label from the name text; 1.
int IDC_ScoreNameAndCleanLabel(FidContext* context, int nameLayout, const FieldStats* statistics);
// 1 when the text holds a two-character surname.
int IDC_HasCompoundSurname(const char* text);
// 1 when the text holds the name 乌力吉.
int IDC_HasNameWuliji(const char* text);

}  // namespace qx
