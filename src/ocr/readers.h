// The character readers: every pass of block recognition and line correction reads a
// character by filling a character box record and handing it to one of them. The
// English reader uses the engine's main recogniser; the Chinese reader walks the chain
// of Chinese recognisers, merges their candidates and learns, block by block, which
// recogniser reads the block best.
#pragma once

#include "ocr/normalise.h"
#include "ocr/ocr_resources.h"

namespace qx {

// Reads the box with the main recogniser (threshold set 1) and applies the fixes for
// Latin text. 1 unless the code is the rejection code ("~"); also 1 for an empty box or
// without a main recogniser (no code); 0 when the host cancelled or recognition failed.
int RegEnglishChar(OcrResources& resources, CharBox& box);
// Reads the box with the preferred Chinese recogniser or along the chain. 1 unless the
// code is the rejection code; 0 when the host cancelled.
int RegChineseChar(OcrResources& resources, CharBox& box);
// The Chinese reader with the box's threshold set; for two-byte data of template length
// 56 or 128 a box that gave no code is read again one pixel larger. Always 1.
int OCR_RecognizeLineRetry(OcrResources& resources, CharBox& box);
// Reads the box with the third recogniser slot; 0 when that slot is empty.
int OCR_RecognizeAuxChar(OcrResources& resources, CharBox& box);
// Forgets what the Chinese reader learnt in the current block; 1.
int OCR_ResetRecogState(OcrResources& resources);
// Frees the box's three work images; 1.
int OCR_FreeWorkImages(CharBox& box);

}  // namespace qx
