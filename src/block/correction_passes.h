// The line-correction passes that block recognition runs on every block it has read.
// They live one layer up; the engine hands their entry points to the line-recogniser
// context when it creates it, and a pass left out (null) is skipped.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct LrcContext;
struct LytBlock;

struct CorrectionPasses {
    // LSP_CountAlphaChars: 1 when no tall, confidently read Latin box was found; fills
    // the confident code bytes and the doubtful box count.
    int (*countAlphaChars)(LrcContext* context, BlockObject* block, int* confidentBytes,
                           int* doubtfulCount);
    // ChaVID: the writing-direction check; 1, or 0 when it ran and kept the page value.
    int (*checkDirection)(LrcContext* context, BlockObject* block);
    // LSP_RemergePass: the cells processed from start on, or 0.
    int (*remergePass)(LrcContext* context, BlockObject* block, int start);
    // LSP_CorrectBlockText: the block text correction driver; 1.
    int (*correctBlockText)(LrcContext* context, LytBlock* node, BlockObject* block);
    // BLK_CorrectLatinLine: Latin line correction of the block text and its map.
    void (*correctLatinLine)(LrcContext* context, BlockObject* block, char* text, uint8_t* map);
};

}  // namespace qx
