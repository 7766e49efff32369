// Reading one character from the work image: feature extraction, the classifier that
// the pattern kind selects, sorting and re-ranking of the candidate list.
#pragma once

#include <cstdint>

namespace qx {

struct Recognizer;
struct PatternRecord;

// Extracts the features of the work image and classifies them; 1.
int CC_RecognizeChar(Recognizer& recognizer);
// Fills the working list with the classifier the pattern kind selects, sorts and
// re-ranks it; 0 (the list untouched) when no threshold data are loaded.
int CC_Classify(Recognizer& recognizer);
// Template number index, which also becomes the pattern's current template; null past
// the last template.
const uint8_t* CC_TemplateAt(PatternRecord& pattern, uint32_t index);

// The solid-ink flag of the current character (raw feature position 20). Once the
// classifiers have packed the record that position holds a feature, so the flag is kept
// in the work record from then on.
uint8_t currentFeatureFlag(Recognizer& recognizer);
void clearFeatureFlag(Recognizer& recognizer);

}  // namespace qx
