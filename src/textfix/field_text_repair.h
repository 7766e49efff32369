// The last repairs of a block's finished text: digit and letter confusions inside
// numbers and words, the dashes, plus and number signs of identity-card texts, and the
// black squares the recogniser gives to blots.
#pragma once

struct EngineContext;

namespace qx {

// Repairs "O" among digits, "0" among capitals, "I" among small letters, lone one- and
// zero-likes between number groups and, for identity cards, Chinese dashes, plus and
// number signs before digits. text is a block text buffer; 1.
int BCR_RepairFieldText(EngineContext* engine, char* text);
// Removes every "■"; a text that held two or more becomes empty. 1.
int LSP_DropBlackSquares(char* text);
// Splits a line at its colon into label and value (both kBlockTextBytes) and gives a
// value without label the label its content names (post code, web, e-mail); 1 when the
// line had a label or one was given.
int LSP_SplitLabelValue(const char* line, char* label, char* value);

}  // namespace qx
