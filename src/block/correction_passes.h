// The line-correction passes that block recognition runs on every block it has read.
// They live one layer up; the engine hands their entry points to the line-recogniser
// context when it creates it, and a pass left out (null) is skipped.
#pragma once

#include <cstdint>

#include "qxbcr.h"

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
    // BLK_RecognizeBoxEx: reads the rectangle with the Chinese line reader into code (four
    // bytes) and score, with component labels (-1: any ink) and mode 0 or 4; 1.
    int (*recognizeBoxEx)(LrcContext* context, char* code, uint16_t* score, TMastImage* image, int x0, int y0,
                          int x1, int y1, int label, int secondLabel, int mode, const char* tag);
    // BLK_FoldCaseByPos: a case-alike letter in its capital form when a > b, else small.
    int (*foldCaseByPos)(int byte, int a, int b);
    // BLK_SetLineKeywordClass: the node's keyword class from its first line.
    void (*setLineKeywordClass)(LytBlock* node, LrcContext* context, BlockObject* block);
    // TXT_UnifyWordClass: turns the word in place into digits, small letters or capitals,
    // whichever most of its bytes are; the word's length.
    int (*unifyWordClass)(char* word, int language);
};

}  // namespace qx
