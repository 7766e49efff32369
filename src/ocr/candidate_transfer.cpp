// Copying, merging and exporting candidate lists, and the distance of the current
// character to the templates of one code.
#include "ocr/candidate_transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "ocr/candidate_list.h"
#include "ocr/classify.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qx {

int CC_CopyCandidates(Recognizer* recognizer) {
    if (!recognizer || !recognizer->work) return 0;
    FeatureWorkRecord& work = *recognizer->work;
    work.copy.count = work.working.count;
    work.copy.width = work.working.width;
    const int entries = std::min(work.copy.capacity(), work.working.capacity());
    for (int i = 0; i < entries; ++i) work.copy.copyEntry(i, work.working, i);
    return 1;
}

int CC_MergeCandidateLists(CandidateList& target, CandidateList& source, int depth) {
    depth = std::min(depth, target.capacity());
    bool firstChanged = false;
    int filled = 0;
    for (int i = 0; i < depth; ++i) {
        const bool own = i < target.count && target.scores[i] != 0;
        int best = own ? target.scores[i] : 0;
        int winner = -1;
        for (int j = 0; j < source.count; ++j) {
            if (source.scores[j] > best) {
                best = source.scores[j];
                winner = j;
            }
        }
        if (!own && winner < 0) break;
        filled = i + 1;
        if (winner < 0) continue;

        // The source entry takes the code it displaces, or is used up.
        char displacedCode[kCodeChars + 1] = {};
        std::memcpy(displacedCode, target.code(i), std::min<size_t>(kCodeChars, size_t(target.width)));
        const uint16_t displacedScore = target.scores[i];
        const uint8_t displacedClass = target.classes[i];
        target.copyEntry(i, source, winner);
        if (own) source.set(winner, displacedCode, displacedScore, displacedClass);
        else source.set(winner, "", 0, 0);
        if (i == 0) firstChanged = true;
    }
    target.count = int16_t(filled);
    return firstChanged ? 1 : 0;
}

int CC_ExportCandidates(Recognizer* recognizer, char* const* codes, uint16_t* scores, int which) {
    if (!recognizer || !recognizer->work || !codes || !scores) return 0;
    const CandidateList& list = which ? recognizer->work->copy : recognizer->work->working;
    for (int i = 0; i < list.capacity(); ++i) {
        std::memcpy(codes[i], list.code(i), size_t(list.width));
        scores[i] = list.scores[i];
    }
    return 1;
}

namespace {

constexpr int kNoTemplateDistance = 30000;
constexpr int kRejectDistance = 9999;
// The contour features compared: raw positions 16 to 125; the packed vector holds
// them as features 16 to 106.
constexpr int kFirstFeature = 16;
constexpr int kLastRawFeature = 125;
constexpr int kLastPackedFeature = 106;
// Packed templates store features 5 to 106 two to a byte, high nibble first, from
// byte 5 (codes of up to three bytes) or byte 2 (two-byte codes).
constexpr int kFirstPackedFeature = 5;
constexpr int kShortCodeFeatureByte = 5;
constexpr int kTwoByteFeatureByte = 2;

bool isRejectCode(const uint8_t* t) { return t[0] == '~' && t[1] == 0; }

// Whether template code t is the code c. A one-byte case-alike letter matches either case.
bool sameCode(const uint8_t* t, const char* c) {
    const uint8_t c0 = uint8_t(c[0]), c1 = uint8_t(c[1]);
    if (c0 && !c1 && !t[1] && TXT_IsCaseAlike(c0)) return TXT_ToUpper(t[0]) == TXT_ToUpper(c0);
    return t[0] == c0 && t[1] == c1;
}

// City-block distance of the character to one template over the contour features. A
// packed template is compared feature by feature in its own 4-bit form, and no template
// is read past its own bytes.
int templateDistance(const PatternRecord& pattern, const uint8_t* vector, const uint8_t* t) {
    const int length = int(pattern.templateLength);
    int sum = 0;
    if (!pattern.packedTemplates) {
        const int last = std::min(kLastRawFeature, length - 2);  // the class byte ends the template
        for (int k = kFirstFeature; k <= last; ++k) sum += std::abs(int(vector[k]) - int(t[k]));
        return sum;
    }
    const int firstByte = pattern.twoByteCodes() ? kTwoByteFeatureByte : kShortCodeFeatureByte;
    for (int k = kFirstFeature; k <= kLastPackedFeature; ++k) {
        const int at = firstByte + (k - kFirstPackedFeature) / 2;
        if (at >= length) break;
        const int value = (k - kFirstPackedFeature) % 2 == 0 ? t[at] >> 4 : t[at] & 0x0F;
        sum += std::abs(int(vector[k]) - value);
    }
    return sum;
}

// The character's vector in the form the templates hold: the packed vector (packed now
// when the classifiers have not done it yet) for packed templates, else the raw record.
const uint8_t* characterVector(Recognizer& recognizer) {
    FeatureWorkRecord& work = *recognizer.work;
    if (!recognizer.pattern->packedTemplates) return work.raw().data();
    if (!work.packed) {
        CC_PackFeatures(*recognizer.pattern, work.packedBuffer(), work.raw().data(), true);
        work.packed = work.packedBuffer();
    }
    return work.packed;
}

}  // namespace

int CC_MatchCodeDistance(Recognizer* recognizer, char* code, int* distance) {
    int best = kNoTemplateDistance;
    int bestIndex = 0;
    const uint8_t* winner = nullptr;
    if (recognizer && recognizer->work && recognizer->pattern && code) {
        PatternRecord& pattern = *recognizer->pattern;
        const uint8_t* vector = characterVector(*recognizer);
        for (uint32_t i = 0; i < pattern.templateCount; ++i) {
            const uint8_t* t = CC_TemplateAt(pattern, i);
            if (!t) break;
            if (!sameCode(t, code) && !isRejectCode(t)) continue;
            const int d = templateDistance(pattern, vector, t);
            if (d < best) best = d, bestIndex = int(i), winner = t;
        }
    }
    if (winner) {
        const size_t codeBytes = recognizer->pattern->twoByteCodes() ? 2 : strnlen(reinterpret_cast<const char*>(winner), kCodeChars);
        std::memset(code, 0, kCodeChars + 1);
        std::memcpy(code, winner, codeBytes);
        if (isRejectCode(winner)) best = kRejectDistance;
    }
    if (distance) *distance = best;
    return bestIndex;
}

int CC_CodeScore(Recognizer* recognizer, const char* code) {
    char probe[kCodeChars + 1] = {};
    if (code) std::strncpy(probe, code, kCodeChars);
    int distance = kNoTemplateDistance;
    CC_MatchCodeDistance(recognizer, probe, &distance);
    return scoreOfDistance(distance);
}

}  // namespace qx
