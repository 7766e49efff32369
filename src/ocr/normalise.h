// Character image normalisation: one character's pixels, picked by component label out
// of a labelled block image, scaled into the 48 x 48 work image with a one-pixel empty
// frame, then cleaned of small gaps, notches and spurs. The character box record is the
// request and result of one character reading.
#pragma once

#include <array>
#include <cstdint>

#include "ocr/recognizer.h"
#include "qxbcr.h"

namespace qx {

// Accepts every nonzero pixel of the box as the character's.
constexpr int16_t kAnyLabel = -1;
// The code of a rejected reading.
constexpr char kRejectCode[] = "~";

// The request and result record of one character reading. The caller fills image, box
// and labels; the readers write score, code and the marks.
struct CharBox {
    TMastImage* image = nullptr;   // component labels, 0 for background
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive
    int16_t label = kAnyLabel;
    // A further accepted label; used only with pattern data of kind 2 or more.
    int16_t secondLabel = kAnyLabel;
    uint16_t singleReading = 0;    // 1: the English reader keeps its first reading as it is
    uint16_t score = 0;            // 0 to 1000
    char code[4] = {};             // zero-terminated; kRejectCode when rejected
    uint16_t mode = 0;             // threshold set the Chinese readers give the recognisers
    uint8_t chineseMark = 0;       // 1 after the Chinese reader
    uint8_t readMode = 0;          // 1 or 2 after the English reader, 3 or 4 after the Chinese ones
    std::array<TMastImage*, 3> workImages{};  // freed with OCR_FreeWorkImages
};

// Where a character is normalised to: the 48 x 48 work image and the scaling maps kept
// with it, which are rebuilt only when the box size changes.
struct NormaliseTarget {
    uint8_t* const* work;      // 48 rows of 48 bytes
    uint8_t* columnMap;        // kScaleMapLength bytes
    uint8_t* rowMap;           // kScaleMapLength bytes
    // Four values: the source sizes the column and row maps were last built for, then
    // the form (reduction or sampling, full or interior) of each.
    uint32_t* mapSizes;
};

// A work image with its maps of its own, for normalising characters without an engine.
struct CharNormaliser {
    WorkImage image;
    std::array<uint8_t, kScaleMapLength> columnMap{};
    std::array<uint8_t, kScaleMapLength> rowMap{};
    std::array<uint32_t, 4> mapSizes{};

    NormaliseTarget target() {
        return {image.rows.data(), columnMap.data(), rowMap.data(), mapSizes.data()};
    }
};

// The scaling policies: the engine's (a box one pixel larger where ink touches its right
// or lower edge, reduced or sampled), B (the box as it is, and boxes that fit the work
// image in one dimension only are stretched), and C (the box first shrunk to its ink,
// then scaled into the 46 x 46 interior).
enum class NormalisePolicy { Standard, Stretch, InkBox };

// Normalises the box into the target; the box is clamped to the image in place. 0 for
// a box without an image or an empty box after clamping, else 1.
int normaliseCharImage(const NormaliseTarget& target, CharBox& box, bool acceptSecondLabel,
                       NormalisePolicy policy = NormalisePolicy::Standard);

// Normalises the box into the recogniser's work image; 0 for a recogniser without work
// record or an empty box.
int CC_NormalizeCharImage(Recognizer* recognizer, CharBox* box);
// The same with the stretch policy.
int CC_NormalizeCharImageB(Recognizer* recognizer, CharBox* box);
// The same with the ink-box policy; also 0 when the box holds no ink.
int CC_NormalizeCharImageC(Recognizer* recognizer, CharBox* box);

}  // namespace qx
