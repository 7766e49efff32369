// A retry pass for boxes read without confidence: the box is read again on the page
// image, then on a freshly cut and cleaned copy of its region, keeping the best list seen.
// No stage of the engine runs it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ocr/normalise.h"
#include "ocr/ocr_resources.h"

namespace qx {

struct CandidateList;

// Candidates kept apart from any recogniser, in arrays that grow with the list.
struct CandidateArrays {
    std::vector<std::string> codes;
    std::vector<uint16_t> scores;
    std::vector<uint8_t> classes;
    int count = 0;
};

// Copies every entry of the list into the arrays, growing them when needed; 1.
int CC_CopyCandidateListGrow(const CandidateList& list, CandidateArrays& arrays);
// Empties the arrays and releases their storage; 1.
int CC_FreeCandidateArrays(CandidateArrays& arrays);

// A box and the image it lies in.
struct ImageRegion {
    const TMastImage* image;
    int16_t x0, y0, x1, y1;
};
// Inverts the 0/1 byte image when more than half of the pixels of its first eighth of
// rows disagree with the region scaled to its height: 2 when inverted, 1 when not (or
// when the sizes do not agree after scaling), 0 on failure.
int OCR_MatchPolarity(TMastImage& image, const ImageRegion& region);

// Where the line being read lies on the page, and how its regions are cut out of the
// page again (the card preprocessing's region cutter: page, left-top and right-bottom
// corner, mode; a new image the pass frees, or null).
struct LinePlacement {
    TMastImage* page;
    int originX;
    int originY;
    std::function<TMastImage*(TMastImage* page, int left, int top, int right, int bottom, int mode)> cutRegion;
};

// Pass modes: English reading with the main recogniser, or the Chinese line reader.
constexpr int kRetryEnglish = 1;
constexpr int kRetryChinese = 2;

// Reads the box (in line coordinates) again on the page until the reading is confident,
// at most twice; the caller's record gets the confident reading, or else the first code
// of the best list seen and its score. 1, 0 on failure.
int OCR_IMPROVE_ADDITION_TIME(OcrResources& resources, const LinePlacement& placement, CharBox& box, int mode);

}  // namespace qx
