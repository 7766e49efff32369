// The block's output text from its corrected working boxes: boxes grouped into words by
// their gaps, spaces between words, one box index per text byte, and word by word the
// choice between the working reading and the reading of the boxes kept from the first
// recognition, which for telephone numbers, addresses and Latin words is often better.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;

// Largest word text the assembly handles, in bytes; a word that reaches it ends the text.
constexpr int kWordTextLimit = 100;
// Latin runs recorded per word.
constexpr int kRunsPerWord = 8;

// Spans of one Latin run: first and last final box, first and last working box.
struct RunSpan {
    int finalFirst, finalLast;
    int workFirst, workLast;
};

// Builds text and textMap from the working boxes. 1, or 0 when a word reached
// kWordTextLimit bytes (the text then holds the words before it).
int LSP_AssembleBlockText(BlockObject* block);
// Writes the chosen text of the word (working boxes first..end-1) into scratch (a
// zero-terminated buffer of at least kWordTextLimit bytes); the number of boxes the
// working list grew by when final boxes were spliced in, else 0.
int LSP_ChooseWordReading(BlockObject* block, int first, int end, char* scratch);
// Puts the final boxes of run index in place of its working boxes; later runs of spans
// move with it. The growth of the list, 0 (and nothing changed) when the final run is the
// shorter or the list would pass its capacity.
int LSP_SpliceWordBoxes(BlockObject* block, RunSpan* spans, int index, int count);
// Replaces text from position on (text holds kBlockTextBytes) by the saved text from the
// final box that starts where working box index does; unchanged when there is none.
void LSP_TailFromSaved(BlockObject* block, char* text, int index, int position);

}  // namespace qx
