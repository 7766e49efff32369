// The gray-to-binary driver: picks the binariser from the options (the 2x path for
// small frames, the Chinese or the general local binariser), then runs the skew
// correction and the clean-up filters the options ask for.
#include "g2b/g2b_driver.h"

#include "base/strings.h"
#include "engine/options.h"
#include "g2b/binary_deskew.h"
#include "g2b/clip_rect.h"
#include "g2b/local_threshold.h"
#include "g2b/post_filters.h"
#include "g2b/rule_removal.h"
#include "g2b/upscale_320x240.h"
#include "image/kind_convert.h"

namespace qx {
namespace {

constexpr char kVersionTag[] = "G2B00";
constexpr int kChinese = 2;

int setBit(OcrOptions* options, uint8_t bit, int on) {
    options->g2bBits = static_cast<uint8_t>(on ? options->g2bBits | bit : options->g2bBits & ~bit);
    return 1;
}

bool hasBit(const OcrOptions& options, uint8_t bit) { return (options.g2bBits & bit) != 0; }

// 0 when the binariser failed; -1 (an image without rows) counts as done.
int binarise(TMastImage* image, const OcrOptions& options, ImageRect whole) {
    if (hasBit(options, kG2b320x240)) return G2B_BinarizeUpscaled(image);
    if (options.language == kChinese) return G2B_BinarizeLocal2(image, whole);
    return G2B_BinarizeLocal(image, whole);
}

}  // namespace

int G2B_SetNoPostProcess(OcrOptions* options, int on) { return setBit(options, kG2bNoPostProcess, on); }
int G2B_SetDeskew(OcrOptions* options, int on) { return setBit(options, kG2bDeskew, on); }
int G2B_SetRuleRemoval(OcrOptions* options, int on) { return setBit(options, kG2bRuleRemoval, on); }
int G2B_Set320x240Mode(OcrOptions* options, int on) { return setBit(options, kG2b320x240, on); }

int G2B_GetVersion(char* buffer, int size) {
    if (!buffer || size < 1) return 0;
    return STR_CopyN(buffer, kVersionTag, size - 1);
}

int G2B_GetVersionHook(char* buffer, int size) { return G2B_GetVersion(buffer, size); }

int G2B_Convert(TMastImage* image, OcrOptions* options) {
    if (!options) return 0;
    if (image && image->rows && IMG_IsColor(image)) IMG_ColorToGray(image);
    const ImageRect whole = image ? wholeImage(*image) : ImageRect{0, 0, 0, 0};
    if (image && IMG_IsGray(image) && binarise(image, *options, whole) == 0) return 0;
    if (hasBit(*options, kG2bDeskew)) SKW_DeskewBinary(image);
    if (hasBit(*options, kG2bNoPostProcess) || (options->procFlags & kProcOneLineMode)) return 1;
    // The band filter looks at the whole image as it now is: the 2x path has doubled it.
    const ImageRect binarised = image ? wholeImage(*image) : whole;
    G2B_PostFilter(image, binarised, options->language == kChinese);
    if (hasBit(*options, kG2bRuleRemoval)) {
        G2B_RemoveTopRule(image);
        G2B_RemoveBottomRule(image, options->language);
    }
    return 1;
}

int G2B_ConvertAll(G2bParams* params, TMastImage* image, int postProcess) {
    if (!params || !params->options) return 0;
    G2B_SetNoPostProcess(params->options, postProcess == 0);
    return G2B_Convert(image, params->options);
}

}  // namespace qx
