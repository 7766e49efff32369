// The gray-to-binary module's frame: its option bits and their setters, its version
// tag, and the driver that binarises the working gray image of a request in place.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

struct OcrOptions;

// Bits of OcrOptions::g2bBits; all off when the record is created.
enum G2bBits : uint8_t {
    kG2bNoPostProcess = 0x01,  // stop after binarisation
    kG2bDeskew = 0x02,         // straighten the binary image right after binarisation
    kG2bRuleRemoval = 0x04,    // erase rules along the top and bottom after the band filter
    kG2b320x240 = 0x08,        // small camera frames: double, then binarise
};

// The block GrayConvert hands to the driver and to the card binariser.
struct G2bParams {
    OcrOptions* options;   // first, so that the block's address is that of the options pointer
    EngineContext* engine;
    int32_t language;
    int32_t flags[2];      // both 1
    int32_t reserved;
    int32_t cardType;      // the options' card type code
    int32_t spare;         // 0
};

// Set or clear one option bit (value nonzero sets it); 1. The record is not tested for null.
int G2B_SetNoPostProcess(OcrOptions* options, int on);
int G2B_SetDeskew(OcrOptions* options, int on);
int G2B_SetRuleRemoval(OcrOptions* options, int on);
int G2B_Set320x240Mode(OcrOptions* options, int on);

// Copies the module's tag "G2B00" (at most size-1 characters and a terminator); returns
// the number of characters copied.
int G2B_GetVersion(char* buffer, int size);
// The version string's entry to G2B_GetVersion.
int G2B_GetVersionHook(char* buffer, int size);

// Binarises the image in place (colour is made gray first) to byte binary, 1 = ink,
// and cleans it as the options say; 1, or 0 for null options or a failed binariser.
int G2B_Convert(TMastImage* image, OcrOptions* options);

// GrayConvert's entry: sets the no-post-process bit to !postProcess, then G2B_Convert.
int G2B_ConvertAll(G2bParams* params, TMastImage* image, int postProcess);

}  // namespace qx
