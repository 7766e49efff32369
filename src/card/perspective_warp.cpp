// Crop or projective warp of a card quadrilateral, and the small linear solver the
// mapping needs.
#include "card/perspective_warp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QX_WIDE_WARP 1
#endif

#include "card/rect_resample.h"
#include "image/image_crop.h"

namespace qx {
namespace {

// Outputs are sampled down to this many pixels on the longer side.
constexpr int kMaxWarpSide = 1440;
// Quadrilaterals whose sides lie within this many pixels of the axes are cropped.
constexpr int kAxisAlignedSlack = 8;
// Sides shorter than this cannot be a card.
constexpr int kMinSide = 10;
// Bilinear fractions in 1/32768.
constexpr int kFixedOne = 32768;
// Output pixels outside the picture.
constexpr unsigned char kWhite = 255;

int16_t toI16(int v) {
    return static_cast<int16_t>(std::clamp<int>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

bool hasShortSide(const QuadCorners& q) {
    return q.trX - q.tlX < kMinSide || q.brX - q.blX < kMinSide || q.blY - q.tlY < kMinSide ||
           q.brY - q.trY < kMinSide;
}

// Puts the new content into the caller's record and frees the old one.
void replaceContent(TMastImage* image, TMastImage* replacement) {
    IMG_SwapData(image, replacement);
    IMG_Free(&replacement);
}

int edgeLength(int dx, int dy) { return static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)); }

// The output size and the sampling step in source pixels per output pixel.
struct WarpSize {
    int width, height;
    float step;
    int sideLength, sideHeight;  // the top and left edge lengths
};

WarpSize warpSizeOf(const QuadCorners& q) {
    const int w0 = edgeLength(q.trX - q.tlX, q.trY - q.tlY);
    const int h0 = edgeLength(q.blX - q.tlX, q.blY - q.tlY);
    const int longer = std::max(w0, h0);
    if (longer < kMaxWarpSide) return {w0, h0, 1.0f, w0, h0};
    const float step = static_cast<float>(longer) / kMaxWarpSide + 0.00001f;
    return {static_cast<int>(w0 / step), static_cast<int>(h0 / step), step, w0, h0};
}

// The 3 x 3 matrix of a mapping and of its inverse, row by row.
struct Mapping {
    float m[3][3];
    float inverse[3][3];
};

bool solve(LinearSystem& system, float* solution) {
    if (!MAT_SolveLinear(system)) return false;
    MAT_BackSubstitute(system, solution);
    for (int i = 0; i < system.n; ++i)
        if (!std::isfinite(solution[i])) return false;
    return true;
}

// The mapping from the quadrilateral onto the upright rectangle at its top-left corner.
bool fitMapping(const QuadCorners& q, const WarpSize& size, Mapping& mapping) {
    const float source[4][2] = {{float(q.tlX), float(q.tlY)}, {float(q.trX), float(q.trY)},
                                {float(q.blX), float(q.blY)}, {float(q.brX), float(q.brY)}};
    const float left = float(q.tlX), top = float(q.tlY);
    const float right = left + size.sideLength, bottom = top + size.sideHeight;
    const float target[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    LinearSystem forward(8);
    GEO_BuildHomographySystem(source, target, forward);
    float coefficients[8];
    if (!solve(forward, coefficients)) return false;
    LinearSystem inverse(9);
    GEO_BuildInverseSystem(coefficients, inverse);
    float entries[9];
    if (!solve(inverse, entries)) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            mapping.m[r][c] = r * 3 + c < 8 ? coefficients[r * 3 + c] : 1.0f;
            mapping.inverse[r][c] = entries[r * 3 + c];
        }
    return true;
}

// Where an output pixel's destination point comes from in the source.
struct SourcePoint {
    float u, v;
};

SourcePoint sourceOf(const Mapping& mapping, int column, int row, const WarpSize& size, const QuadCorners& q) {
    const float x = std::trunc(column * size.step + q.tlX);
    const float y = row * size.step + q.tlY;
    const float(&n)[3][3] = mapping.inverse;
    const float p = n[0][0] * x + n[0][1] * y + n[0][2];
    const float r = n[1][0] * x + n[1][1] * y + n[1][2];
    const float w = 1.0f - mapping.m[2][0] * p - mapping.m[2][1] * r;
    return {p / w, r / w};
}

// Bilinear interpolation of one byte channel in 15-bit fixed point; a whole-numbered
// coordinate reads the same pixel twice.
int interpolate(const TMastImage& image, const SourcePoint& s, int channel, int bytes) {
    const int ui = static_cast<int>(s.u), vi = static_cast<int>(s.v);
    const int fu = static_cast<int>(s.u * kFixedOne) - ui * kFixedOne;
    const int fv = static_cast<int>(s.v * kFixedOne) - vi * kFixedOne;
    const int u2 = static_cast<int>(s.u + 0.999f), v2 = static_cast<int>(s.v + 0.999f);
    auto pixel = [&](int x, int y) { return static_cast<int>(image.rows[y][x * bytes + channel]); };
    const int w00 = ((kFixedOne - fu) * (kFixedOne - fv)) >> 14;
    const int w01 = (fu * (kFixedOne - fv)) >> 14;
    const int w10 = ((kFixedOne - fu) * fv) >> 14;
    const int w11 = (fu * fv) >> 14;
    return (w00 * pixel(ui, vi) + w01 * pixel(u2, vi) + w10 * pixel(ui, v2) + w11 * pixel(u2, v2)) >> 16;
}

void resample(const TMastImage& source, TMastImage& output, const Mapping& mapping, const WarpSize& size,
              const QuadCorners& q) {
    const int bytes = IMG_IsColor(&source) ? 3 : 1;
    const int reach = static_cast<int>(size.step) + 1;
    const float limitX = static_cast<float>(source.width - reach), limitY = static_cast<float>(source.height - reach);
    for (int row = 0; row < output.height; ++row) {
        for (int column = 0; column < output.width; ++column) {
            const SourcePoint s = sourceOf(mapping, column, row, size, q);
            // Outside the picture (and not a number, where the mapping has no point) stays white.
            if (!(s.u >= 0.0f && s.v >= 0.0f && s.u < limitX && s.v < limitY)) continue;
            for (int channel = 0; channel < bytes; ++channel)
                output.rows[row][column * bytes + channel] = static_cast<unsigned char>(interpolate(source, s, channel, bytes));
        }
    }
}

// The same sampling as resample, a row at a time: the column and row terms of the
// mapping are worked out once and the weights once per pixel, not per channel. Every
// product and sum is the one resample makes, in its order, so the bytes are the same.
struct ColumnTerms {
    float p, r;  // n[0][0] * x and n[1][0] * x of the column's destination point
};

std::vector<ColumnTerms> columnTermsOf(const Mapping& mapping, int width, const WarpSize& size, const QuadCorners& q) {
    std::vector<ColumnTerms> terms(static_cast<size_t>(width));
    for (int column = 0; column < width; ++column) {
        const float x = std::trunc(column * size.step + q.tlX);
        terms[column] = {mapping.inverse[0][0] * x, mapping.inverse[1][0] * x};
    }
    return terms;
}

// One output pixel from the source point (u, v) and the whole and fractional parts
// worked out from it; the caller has checked that the point lies inside the picture.
struct SamplePoint {
    int ui, vi, fu, fv, u2, v2;
};

template <int Bytes>
void samplePixel(unsigned char* const* rows, unsigned char* out, const SamplePoint& s) {
    const int ui = s.ui, vi = s.vi, fu = s.fu, fv = s.fv, u2 = s.u2, v2 = s.v2;
    const int w00 = ((kFixedOne - fu) * (kFixedOne - fv)) >> 14;
    const int w01 = (fu * (kFixedOne - fv)) >> 14;
    const int w10 = ((kFixedOne - fu) * fv) >> 14;
    const int w11 = (fu * fv) >> 14;
    const unsigned char* top = rows[vi];
    const unsigned char* below = rows[v2];
    const unsigned char* a = top + ui * Bytes;
    const unsigned char* b = top + u2 * Bytes;
    const unsigned char* c = below + ui * Bytes;
    const unsigned char* d = below + u2 * Bytes;
    for (int channel = 0; channel < Bytes; ++channel)
        out[channel] = static_cast<unsigned char>((w00 * a[channel] + w01 * b[channel] + w10 * c[channel] + w11 * d[channel]) >> 16);
}

#if defined(__SSE2__)
// The colour form with the three channels side by side. A weight reaches 65536, past a
// 16-bit multiply, so each is split into its high and low bytes (w = 256 * high + low)
// and the two halves of the sum are put together with exact integer arithmetic: the
// result is the byte the channel-by-channel sum gives.
__m128i pixelPairs(const unsigned char* left, const unsigned char* right) {
    // Four bytes from each point: the three channels and one byte of the next pixel,
    // which the caller's bounds leave inside the row and the sum then drops.
    int32_t first, second;
    std::memcpy(&first, left, sizeof first);
    std::memcpy(&second, right, sizeof second);
    const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(second));
    return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}

// Two 16-bit weights side by side, the left point's in the low half.
int weightPair(int left, int right) { return static_cast<int>(static_cast<uint32_t>(right) << 16 | static_cast<uint32_t>(left)); }

// The four weights of a point as pairs of high bytes and of low bytes, for the upper and
// the lower row of source pixels.
struct WeightPairs {
    int upperHigh, upperLow, lowerHigh, lowerLow;
};

// Inlined into the sampling loop: a call per pixel costs about as much as the blend.
[[gnu::always_inline]] inline void blendPixel(unsigned char* const* rows, unsigned char* out, const SamplePoint& s,
                                              const WeightPairs& w) {
    constexpr int kBytes = 3;
    const unsigned char* top = rows[s.vi];
    const unsigned char* below = rows[s.v2];
    const __m128i upper = pixelPairs(top + s.ui * kBytes, top + s.u2 * kBytes);
    const __m128i lower = pixelPairs(below + s.ui * kBytes, below + s.u2 * kBytes);
    const __m128i high = _mm_add_epi32(_mm_madd_epi16(upper, _mm_set1_epi32(w.upperHigh)),
                                       _mm_madd_epi16(lower, _mm_set1_epi32(w.lowerHigh)));
    const __m128i low = _mm_add_epi32(_mm_madd_epi16(upper, _mm_set1_epi32(w.upperLow)),
                                      _mm_madd_epi16(lower, _mm_set1_epi32(w.lowerLow)));
    const __m128i sum = _mm_srli_epi32(_mm_add_epi32(_mm_slli_epi32(high, 8), low), 16);
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(sum, sum), _mm_setzero_si128());
    const uint32_t channels = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
    out[0] = static_cast<unsigned char>(channels);
    out[1] = static_cast<unsigned char>(channels >> 8);
    out[2] = static_cast<unsigned char>(channels >> 16);
}

template <>
void samplePixel<3>(unsigned char* const* rows, unsigned char* out, const SamplePoint& s) {
    const int fu = s.fu, fv = s.fv;
    const int w00 = ((kFixedOne - fu) * (kFixedOne - fv)) >> 14;
    const int w01 = (fu * (kFixedOne - fv)) >> 14;
    const int w10 = ((kFixedOne - fu) * fv) >> 14;
    const int w11 = (fu * fv) >> 14;
    constexpr int kLowByte = 0xFF;
    blendPixel(rows, out, s,
               {weightPair(w00 >> 8, w01 >> 8), weightPair(w00 & kLowByte, w01 & kLowByte), weightPair(w10 >> 8, w11 >> 8),
                weightPair(w10 & kLowByte, w11 & kLowByte)});
}

// The 32-bit products of four lanes of values below 2^16 (SSE2 multiplies two lanes at
// a time into 64 bits).
__m128i multiplyLanes(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// The weight pairs of four points at once from their fractions, with the products and
// shifts of samplePixel<3>.
void weightPairsOf(__m128i fu, __m128i fv, WeightPairs (&pairs)[4]) {
    const __m128i one = _mm_set1_epi32(kFixedOne), lowByte = _mm_set1_epi32(0xFF);
    const __m128i gu = _mm_sub_epi32(one, fu), gv = _mm_sub_epi32(one, fv);
    const __m128i w00 = _mm_srli_epi32(multiplyLanes(gu, gv), 14), w01 = _mm_srli_epi32(multiplyLanes(fu, gv), 14);
    const __m128i w10 = _mm_srli_epi32(multiplyLanes(gu, fv), 14), w11 = _mm_srli_epi32(multiplyLanes(fu, fv), 14);
    auto high = [](__m128i left, __m128i right) {
        return _mm_or_si128(_mm_srli_epi32(left, 8), _mm_slli_epi32(_mm_srli_epi32(right, 8), 16));
    };
    auto low = [&](__m128i left, __m128i right) {
        return _mm_or_si128(_mm_and_si128(left, lowByte), _mm_slli_epi32(_mm_and_si128(right, lowByte), 16));
    };
    // The four fields of a lane's pairs are its lanes of the four vectors: a 4 x 4 transpose.
    __m128i a = high(w00, w01), b = low(w00, w01), c = high(w10, w11), d = low(w10, w11);
    const __m128i ab0 = _mm_unpacklo_epi32(a, b), ab1 = _mm_unpackhi_epi32(a, b);
    const __m128i cd0 = _mm_unpacklo_epi32(c, d), cd1 = _mm_unpackhi_epi32(c, d);
    static_assert(sizeof(WeightPairs) == 4 * sizeof(int), "a lane's pairs are stored as four ints");
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pairs[0]), _mm_unpacklo_epi64(ab0, cd0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pairs[1]), _mm_unpackhi_epi64(ab0, cd0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pairs[2]), _mm_unpacklo_epi64(ab1, cd1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pairs[3]), _mm_unpackhi_epi64(ab1, cd1));
}
#endif

// An output pixel whose point lies outside the picture.
void whiten(unsigned char* out, int bytes) { std::memset(out, kWhite, static_cast<size_t>(bytes)); }

bool insideSource(float u, float v, float limitX, float limitY) {
    return u >= 0.0f && v >= 0.0f && u < limitX && v < limitY;
}

SamplePoint samplePointOf(float u, float v) {
    const int ui = static_cast<int>(u), vi = static_cast<int>(v);
    return {ui, vi, static_cast<int>(u * kFixedOne) - ui * kFixedOne, static_cast<int>(v * kFixedOne) - vi * kFixedOne,
            static_cast<int>(u + 0.999f), static_cast<int>(v + 0.999f)};
}

#if defined(__SSE2__)
// Four columns at a time up to the float work: the same products, sums and divisions
// in the same order (IEEE single precision in both forms), truncated the same way. A
// point outside the picture is left out before its integers are used.
constexpr int kLanes = 4;

template <int Bytes>
int resampleLanes(unsigned char* const* rows, unsigned char* out, const Mapping& mapping, const ColumnTerms* terms, int width,
                  float rowP, float rowR, float limitX, float limitY) {
    const float(&n)[3][3] = mapping.inverse;
    const __m128 addP = _mm_set1_ps(rowP), addR = _mm_set1_ps(rowR);
    const __m128 n02 = _mm_set1_ps(n[0][2]), n12 = _mm_set1_ps(n[1][2]);
    const __m128 m20 = _mm_set1_ps(mapping.m[2][0]), m21 = _mm_set1_ps(mapping.m[2][1]);
    const __m128 one = _mm_set1_ps(1.0f), fixedOne = _mm_set1_ps(static_cast<float>(kFixedOne));
    const __m128 nearlyOne = _mm_set1_ps(0.999f);
    const __m128 zero = _mm_setzero_ps(), limX = _mm_set1_ps(limitX), limY = _mm_set1_ps(limitY);
    int column = 0;
    for (; column + kLanes <= width; column += kLanes) {
        // terms holds (p, r) pairs: two loads give p0 r0 p1 r1 and p2 r2 p3 r3.
        const __m128 low = _mm_loadu_ps(&terms[column].p), high = _mm_loadu_ps(&terms[column + 2].p);
        const __m128 termP = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 termR = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 p = _mm_add_ps(_mm_add_ps(termP, addP), n02);
        const __m128 r = _mm_add_ps(_mm_add_ps(termR, addR), n12);
        const __m128 w = _mm_sub_ps(_mm_sub_ps(one, _mm_mul_ps(m20, p)), _mm_mul_ps(m21, r));
        const __m128 u = _mm_div_ps(p, w), v = _mm_div_ps(r, w);
        const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(u, zero), _mm_cmpge_ps(v, zero)),
                                         _mm_and_ps(_mm_cmplt_ps(u, limX), _mm_cmplt_ps(v, limY)));
        const int insideMask = _mm_movemask_ps(inside);
        if (insideMask == 0) {
            whiten(out + column * Bytes, kLanes * Bytes);
            continue;
        }
        const __m128i ui = _mm_cvttps_epi32(u), vi = _mm_cvttps_epi32(v);
        alignas(16) int part[6][kLanes];
        _mm_store_si128(reinterpret_cast<__m128i*>(part[0]), ui);
        _mm_store_si128(reinterpret_cast<__m128i*>(part[1]), vi);
        const __m128i fu = _mm_sub_epi32(_mm_cvttps_epi32(_mm_mul_ps(u, fixedOne)), _mm_slli_epi32(ui, 15));
        const __m128i fv = _mm_sub_epi32(_mm_cvttps_epi32(_mm_mul_ps(v, fixedOne)), _mm_slli_epi32(vi, 15));
        _mm_store_si128(reinterpret_cast<__m128i*>(part[2]), fu);
        _mm_store_si128(reinterpret_cast<__m128i*>(part[3]), fv);
        _mm_store_si128(reinterpret_cast<__m128i*>(part[4]), _mm_cvttps_epi32(_mm_add_ps(u, nearlyOne)));
        _mm_store_si128(reinterpret_cast<__m128i*>(part[5]), _mm_cvttps_epi32(_mm_add_ps(v, nearlyOne)));
        if constexpr (Bytes == 3) {
            // The weights of the four points together; a point outside the picture has
            // meaningless ones, never used.
            WeightPairs weights[kLanes];
            weightPairsOf(fu, fv, weights);
            for (int lane = 0; lane < kLanes; ++lane) {
                if (!(insideMask & (1 << lane))) {
                    whiten(out + (column + lane) * Bytes, Bytes);
                    continue;
                }
                const SamplePoint s{part[0][lane], part[1][lane], part[2][lane], part[3][lane], part[4][lane], part[5][lane]};
                blendPixel(rows, out + (column + lane) * Bytes, s, weights[lane]);
            }
        } else {
            for (int lane = 0; lane < kLanes; ++lane) {
                if (!(insideMask & (1 << lane))) {
                    whiten(out + (column + lane) * Bytes, Bytes);
                    continue;
                }
                const SamplePoint s{part[0][lane], part[1][lane], part[2][lane], part[3][lane], part[4][lane], part[5][lane]};
                samplePixel<Bytes>(rows, out + (column + lane) * Bytes, s);
            }
        }
    }
    return column;
}
static_assert(kFixedOne == 1 << 15, "the vector form multiplies by kFixedOne with a shift");
static_assert(sizeof(ColumnTerms) == 2 * sizeof(float), "the vector form loads the terms as pairs of floats");
#endif

#if defined(QX_WIDE_WARP)
// Eight colour columns at a time where the processor has AVX2: the float work of
// resampleLanes eight lanes wide (no fused multiply-add, so every product is rounded as
// in the scalar form), the four source pixels of each point read from the row block
// and the blend done in 32-bit lanes, channel by channel, with the weights and shifts
// of samplePixel. The source rows must lie `stride` bytes apart in one block.
namespace wide {

constexpr int kWideLanes = 8;

// Four bytes at each of eight offsets into the row block.
__attribute__((target("avx2"))) inline __m256i pixelsAt(const unsigned char* block, const int (&offsets)[kWideLanes]) {
    auto word = [block](int offset) {
        int32_t value;
        std::memcpy(&value, block + offset, sizeof value);
        return value;
    };
    return _mm256_setr_epi32(word(offsets[0]), word(offsets[1]), word(offsets[2]), word(offsets[3]), word(offsets[4]),
                             word(offsets[5]), word(offsets[6]), word(offsets[7]));
}

__attribute__((target("avx2"))) inline __m256i channelOf(__m256i pixels, int channel) {
    return _mm256_and_si256(_mm256_srli_epi32(pixels, 8 * channel), _mm256_set1_epi32(0xFF));
}

// The blended value of one channel of the eight points, the scalar form's
// (w00 * a + w01 * b + w10 * c + w11 * d) >> 16; the sum stays below 2^31.
__attribute__((target("avx2"))) inline __m256i blendChannel(const __m256i (&pixels)[4], const __m256i (&weights)[4],
                                                           int channel) {
    __m256i sum = _mm256_mullo_epi32(weights[0], channelOf(pixels[0], channel));
    for (int corner = 1; corner < 4; ++corner)
        sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(weights[corner], channelOf(pixels[corner], channel)));
    return _mm256_srli_epi32(sum, 16);
}

// The per-row values of the eight-lane kernel, broadcast once a row.
struct WideRow {
    __m256 addP, addR, n02, n12, m20, m21, one, fixedOne, nearlyOne, zero, limX, limY;
    __m256i rowBytes, three, fixedOneInt;
};

__attribute__((target("avx2"))) inline WideRow wideRowOf(const Mapping& mapping, long stride, float rowP, float rowR,
                                                        float limitX, float limitY) {
    const float(&n)[3][3] = mapping.inverse;
    return {_mm256_set1_ps(rowP),
            _mm256_set1_ps(rowR),
            _mm256_set1_ps(n[0][2]),
            _mm256_set1_ps(n[1][2]),
            _mm256_set1_ps(mapping.m[2][0]),
            _mm256_set1_ps(mapping.m[2][1]),
            _mm256_set1_ps(1.0f),
            _mm256_set1_ps(static_cast<float>(kFixedOne)),
            _mm256_set1_ps(0.999f),
            _mm256_setzero_ps(),
            _mm256_set1_ps(limitX),
            _mm256_set1_ps(limitY),
            _mm256_set1_epi32(static_cast<int>(stride)),
            _mm256_set1_epi32(3),
            _mm256_set1_epi32(kFixedOne)};
}

// The source points of eight output columns and which of them lie inside the picture.
struct WidePoints {
    __m256 u, v;
    __m256i keep;    // all ones in the lanes inside
    int insideMask;  // a bit per lane inside
};

__attribute__((target("avx2"))) inline WidePoints widePointsOf(const WideRow& k, const ColumnTerms* terms) {
    // terms holds (p, r) pairs: the two loads are deinterleaved and put back in order.
    const __m256 low = _mm256_loadu_ps(&terms[0].p), high = _mm256_loadu_ps(&terms[4].p);
    const __m256 termP = _mm256_castpd_ps(_mm256_permute4x64_pd(
        _mm256_castps_pd(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))), _MM_SHUFFLE(3, 1, 2, 0)));
    const __m256 termR = _mm256_castpd_ps(_mm256_permute4x64_pd(
        _mm256_castps_pd(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))), _MM_SHUFFLE(3, 1, 2, 0)));
    const __m256 p = _mm256_add_ps(_mm256_add_ps(termP, k.addP), k.n02);
    const __m256 r = _mm256_add_ps(_mm256_add_ps(termR, k.addR), k.n12);
    const __m256 w = _mm256_sub_ps(_mm256_sub_ps(k.one, _mm256_mul_ps(k.m20, p)), _mm256_mul_ps(k.m21, r));
    const __m256 u = _mm256_div_ps(p, w), v = _mm256_div_ps(r, w);
    // Ordered comparisons: a point that is not a number is outside.
    const __m256 inside =
        _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(u, k.zero, _CMP_GE_OQ), _mm256_cmp_ps(v, k.zero, _CMP_GE_OQ)),
                      _mm256_and_ps(_mm256_cmp_ps(u, k.limX, _CMP_LT_OQ), _mm256_cmp_ps(v, k.limY, _CMP_LT_OQ)));
    return {u, v, _mm256_castps_si256(inside), _mm256_movemask_ps(inside)};
}

// The eight points blended, three bytes each, twelve bytes in each 16-byte half of
// packed. Points outside the picture read offset 0 and give meaningless bytes.
__attribute__((target("avx2"))) inline void blendWidePoints(const unsigned char* block, const WideRow& k,
                                                           const WidePoints& points, unsigned char (&packed)[32]) {
    const __m256i ui = _mm256_cvttps_epi32(points.u), vi = _mm256_cvttps_epi32(points.v);
    const __m256i fu = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(points.u, k.fixedOne)), _mm256_slli_epi32(ui, 15));
    const __m256i fv = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(points.v, k.fixedOne)), _mm256_slli_epi32(vi, 15));
    const __m256i u2 = _mm256_cvttps_epi32(_mm256_add_ps(points.u, k.nearlyOne));
    const __m256i v2 = _mm256_cvttps_epi32(_mm256_add_ps(points.v, k.nearlyOne));
    const __m256i upper = _mm256_and_si256(_mm256_mullo_epi32(vi, k.rowBytes), points.keep);
    const __m256i lower = _mm256_and_si256(_mm256_mullo_epi32(v2, k.rowBytes), points.keep);
    const __m256i left = _mm256_and_si256(_mm256_mullo_epi32(ui, k.three), points.keep);
    const __m256i right = _mm256_and_si256(_mm256_mullo_epi32(u2, k.three), points.keep);
    // Four bytes a point: the three channels and one byte of the next pixel, which
    // the bounds leave inside the row and the channel masks drop. Plain loads: a
    // gather is no faster on the processors measured.
    alignas(32) int offsets[4][kWideLanes];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets[0]), _mm256_add_epi32(upper, left));
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets[1]), _mm256_add_epi32(upper, right));
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets[2]), _mm256_add_epi32(lower, left));
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets[3]), _mm256_add_epi32(lower, right));
    const __m256i pixels[4] = {pixelsAt(block, offsets[0]), pixelsAt(block, offsets[1]), pixelsAt(block, offsets[2]),
                               pixelsAt(block, offsets[3])};
    const __m256i gu = _mm256_sub_epi32(k.fixedOneInt, fu), gv = _mm256_sub_epi32(k.fixedOneInt, fv);
    const __m256i weights[4] = {_mm256_srli_epi32(_mm256_mullo_epi32(gu, gv), 14),
                                _mm256_srli_epi32(_mm256_mullo_epi32(fu, gv), 14),
                                _mm256_srli_epi32(_mm256_mullo_epi32(gu, fv), 14),
                                _mm256_srli_epi32(_mm256_mullo_epi32(fu, fv), 14)};
    const __m256i blended = _mm256_or_si256(
        blendChannel(pixels, weights, 0),
        _mm256_or_si256(_mm256_slli_epi32(blendChannel(pixels, weights, 1), 8),
                        _mm256_slli_epi32(blendChannel(pixels, weights, 2), 16)));
    // Packs the low three bytes of each 32-bit lane, twelve bytes to a 128-bit half.
    const __m256i packThree = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                               0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(packed), _mm256_shuffle_epi8(blended, packThree));
}

// The eight pixels to the output; points outside the picture are white.
void storeWidePixels(unsigned char* to, const unsigned char (&packed)[32], int insideMask) {
    constexpr int kBytes = 3;
    constexpr int kHalfBytes = 4 * kBytes;
    constexpr int kAllInside = (1 << kWideLanes) - 1;
    if (insideMask == kAllInside) {
        std::memcpy(to, packed, kHalfBytes);
        std::memcpy(to + kHalfBytes, packed + 16, kHalfBytes);
        return;
    }
    for (int lane = 0; lane < kWideLanes; ++lane) {
        if (!(insideMask & (1 << lane))) {
            whiten(to + lane * kBytes, kBytes);
            continue;
        }
        const unsigned char* from = packed + (lane / 4) * 16 + (lane % 4) * kBytes;
        std::memcpy(to + lane * kBytes, from, kBytes);
    }
}

__attribute__((target("avx2"))) int colourLanes(const unsigned char* block, long stride, unsigned char* out,
                                                const Mapping& mapping, const ColumnTerms* terms, int width, float rowP,
                                                float rowR, float limitX, float limitY) {
    constexpr int kBytes = 3;
    const WideRow row = wideRowOf(mapping, stride, rowP, rowR, limitX, limitY);
    int column = 0;
    for (; column + kWideLanes <= width; column += kWideLanes) {
        const WidePoints points = widePointsOf(row, terms + column);
        if (points.insideMask == 0) {
            whiten(out + column * kBytes, kWideLanes * kBytes);
            continue;
        }
        alignas(32) unsigned char packed[32];
        blendWidePoints(block, row, points, packed);
        storeWidePixels(out + column * kBytes, packed, points.insideMask);
    }
    return column;
}

bool supported() { return __builtin_cpu_supports("avx2"); }

}  // namespace wide
#endif

// The row block the eight-column kernel reads: the first row and the distance between rows,
// when every row lies that distance after the one above it and every offset into the
// block fits in 32 bits.
struct RowBlock {
    const unsigned char* first = nullptr;
    long stride = 0;
};

RowBlock evenRowsOf(const TMastImage& image) {
    if (image.height < 1 || !image.rows[0]) return {};
    const long stride = image.height > 1 ? static_cast<long>(image.rows[1] - image.rows[0]) : 0;
    if (stride < IMG_RowBytes(&image) && image.height > 1) return {};
    if (static_cast<long long>(stride) * image.height > std::numeric_limits<int32_t>::max()) return {};
    for (int y = 1; y < image.height; ++y)
        if (image.rows[y] != image.rows[0] + stride * y) return {};
    return {image.rows[0], stride};
}

// Which row kernels a warp may use.
enum class RowKernels { narrow, wide };

template <int Bytes>
void resampleRow(const TMastImage& source, const RowBlock& block, unsigned char* out, const Mapping& mapping,
                 const std::vector<ColumnTerms>& terms, float y, float limitX, float limitY) {
    const float(&n)[3][3] = mapping.inverse;
    const float rowP = n[0][1] * y, rowR = n[1][1] * y;
    const float m20 = mapping.m[2][0], m21 = mapping.m[2][1];
    const float n02 = n[0][2], n12 = n[1][2];
    unsigned char* const* rows = source.rows;
    const int width = static_cast<int>(terms.size());
    int column = 0;
#if defined(QX_WIDE_WARP)
    if (Bytes == 3 && block.first)
        column = wide::colourLanes(block.first, block.stride, out, mapping, terms.data(), width, rowP, rowR, limitX, limitY);
#endif
#if defined(__SSE2__)
    column += resampleLanes<Bytes>(rows, out + column * Bytes, mapping, terms.data() + column, width - column, rowP, rowR,
                                   limitX, limitY);
#endif
    for (; column < width; ++column) {
        const float p = terms[column].p + rowP + n02;
        const float r = terms[column].r + rowR + n12;
        const float w = 1.0f - m20 * p - m21 * r;
        const float u = p / w, v = r / w;
        if (!insideSource(u, v, limitX, limitY)) {
            whiten(out + column * Bytes, Bytes);
            continue;
        }
        samplePixel<Bytes>(rows, out + column * Bytes, samplePointOf(u, v));
    }
}

int kindOf(const TMastImage& image) { return image.flags & kImageKindMask; }

bool wideKernelUsable() {
#if defined(QX_WIDE_WARP)
    static const bool usable = wide::supported();
    return usable;
#else
    return false;
#endif
}

void resampleByRowsWith(const TMastImage& source, TMastImage& output, const Mapping& mapping, const WarpSize& size,
                        const QuadCorners& q, RowKernels kernels) {
    const bool colour = IMG_IsColor(&source);
    const int reach = static_cast<int>(size.step) + 1;
    const float limitX = static_cast<float>(source.width - reach), limitY = static_cast<float>(source.height - reach);
    const std::vector<ColumnTerms> terms = columnTermsOf(mapping, output.width, size, q);
    const RowBlock block = kernels == RowKernels::wide && wideKernelUsable() ? evenRowsOf(source) : RowBlock{};
    // The row kernels write white for a point outside the picture themselves: the output
    // needs no whitening beforehand, only white row padding, which its creation sets.
    for (int row = 0; row < output.height; ++row) {
        const float y = row * size.step + q.tlY;
        if (colour)
            resampleRow<3>(source, block, output.rows[row], mapping, terms, y, limitX, limitY);
        else
            resampleRow<1>(source, block, output.rows[row], mapping, terms, y, limitX, limitY);
    }
}

void resampleByRows(const TMastImage& source, TMastImage& output, const Mapping& mapping, const WarpSize& size,
                    const QuadCorners& q) {
    resampleByRowsWith(source, output, mapping, size, q, RowKernels::wide);
}

void resampleByNarrowRows(const TMastImage& source, TMastImage& output, const Mapping& mapping, const WarpSize& size,
                          const QuadCorners& q) {
    resampleByRowsWith(source, output, mapping, size, q, RowKernels::narrow);
}

using Resampler = void (*)(const TMastImage&, TMastImage&, const Mapping&, const WarpSize&, const QuadCorners&);

// Who whitens a sampled output: its creation, or the row kernels point by point.
enum class Whitening { atCreation, byRows };

int warpWith(TMastImage* image, const QuadCorners& corners, Resampler resampler, Whitening whitening) {
    if (!image || !image->rows) return 0;
    const WarpSize size = warpSizeOf(corners);
    if (size.width < 1 || size.height < 1) return 0;
    Mapping mapping{};
    if (!fitMapping(corners, size, mapping)) return 0;
    const bool sampled = IMG_IsGray(image) || IMG_IsColor(image);
    TMastImage* output = nullptr;
    const bool whiteRows = sampled && whitening == Whitening::byRows;
    const int made = whiteRows ? IMG_CreateForOverwrite(&output, size.width, size.height, kindOf(*image), kWhite, image->tag)
                               : IMG_Create(&output, size.width, size.height, kindOf(*image), sampled ? kWhite : 0, image->tag);
    if (!made) return 0;
    if (sampled) resampler(*image, *output, mapping, size, corners);
    replaceContent(image, output);
    return 1;
}

}  // namespace

int CRD_GetPerspectiveImg(TMastImage* image, const QuadCorners* corners) {
    if (!image || !corners || !image->rows) return 0;
    const QuadCorners& q = *corners;
    const bool axisAligned = std::abs(q.blX - q.tlX) < kAxisAlignedSlack && std::abs(q.brX - q.trX) < kAxisAlignedSlack &&
                             std::abs(q.trY - q.tlY) < kAxisAlignedSlack && std::abs(q.brY - q.blY) < kAxisAlignedSlack;
    if (axisAligned) {
        const ImageRect box{toI16(std::min(q.tlX, q.blX)), toI16(std::min(q.tlY, q.trY)), toI16(std::max(q.trX, q.brX)),
                            toI16(std::max(q.blY, q.brY))};
        TMastImage* crop = IMG_Crop(image, &box);
        if (!crop) return 0;
        replaceContent(image, crop);
        return 1;
    }
    const int wt = q.trX - q.tlX, wb = q.brX - q.blX, hl = q.blY - q.tlY, hr = q.brY - q.trY;
    const bool oppositeSidesAlike = std::abs(wt - wb) < std::max(wt, wb) / 4 && std::abs(hl - hr) < std::max(hr, hl) / 4;
    if (oppositeSidesAlike) GEO_WarpPerspective(image, q);
    return 1;
}

int CRD_CropQuad(TMastImage* image, const QuadCorners* corners) {
    if (!image || !corners || !image->rows) return 0;
    const QuadCorners& q = *corners;
    if (hasShortSide(q)) return 0;
    // A large card is straightened when its sides lean by a fifteenth of its height.
    const int t = std::abs(q.tlY - q.blY) / 15;
    const bool large = std::max(q.trX - q.tlX, q.blY - q.tlY) >= 660;
    const bool skewed = std::abs(q.tlY - q.trY) >= t || std::abs(q.blY - q.brY) >= t || std::abs(q.tlX - q.blX) >= t ||
                        std::abs(q.trX - q.brX) >= t;
    if (large && skewed) {
        GEO_WarpPerspective(image, q);
        return 1;
    }
    const int left = std::max(std::min(q.tlX, q.blX), 1);
    const int top = std::max(std::min(q.tlY, q.trY), 1);
    const int right = std::min(std::max(q.trX, q.brX), image->width - 2);
    const int bottom = std::min(std::max(q.blY, q.brY), image->height - 2);
    if (right <= left || bottom <= top) return 0;
    // The resampling writes every byte of a crop stored a byte or more a pixel. Packed
    // pixels are set bit by bit, and a packed picture whose kind carries another bit is
    // stored a byte a pixel: its rows start white.
    TMastImage* crop = nullptr;
    const int made = IMG_IsPacked(image) ? IMG_Create(&crop, right - left, bottom - top, kindOf(*image), kWhite, image->tag)
                                         : IMG_CreateForOverwrite(&crop, right - left, bottom - top, kindOf(*image), kWhite, image->tag);
    if (!made) return 0;
    crop->flags = image->flags;
    IMG_ScaleRectInto(image, crop, {toI16(left), toI16(top), toI16(right), toI16(bottom)});
    replaceContent(image, crop);
    return 1;
}

int CRD_WarpQuad(TMastImage* image, const QuadCorners* corners) {
    if (!image || !corners || !image->rows || hasShortSide(*corners)) return 0;
    GEO_WarpPerspective(image, *corners);
    return 1;
}

int GEO_WarpPerspective(TMastImage* image, const QuadCorners& corners) {
    return warpWith(image, corners, resampleByRows, Whitening::byRows);
}

int GEO_WarpPerspectivePlain(TMastImage* image, const QuadCorners& corners) {
    return warpWith(image, corners, resample, Whitening::atCreation);
}

int GEO_WarpPerspectiveNarrow(TMastImage* image, const QuadCorners& corners) {
    return warpWith(image, corners, resampleByNarrowRows, Whitening::byRows);
}

void GEO_BuildHomographySystem(const float (&source)[4][2], const float (&target)[4][2], LinearSystem& system) {
    for (int i = 0; i < 4; ++i) {
        const float x = source[i][0], y = source[i][1], X = target[i][0], Y = target[i][1];
        const float first[9] = {x, y, 1, 0, 0, 0, -X * x, -X * y, X};
        const float second[9] = {0, 0, 0, x, y, 1, -Y * x, -Y * y, Y};
        for (int c = 0; c < 9; ++c) {
            system.at(2 * i, c) = first[c];
            system.at(2 * i + 1, c) = second[c];
        }
    }
}

void GEO_BuildInverseSystem(const float (&coefficients)[8], LinearSystem& system) {
    const float m[3][3] = {{coefficients[0], coefficients[1], coefficients[2]},
                           {coefficients[3], coefficients[4], coefficients[5]},
                           {coefficients[6], coefficients[7], 1.0f}};
    // Unknown k * 3 + c is entry (k, c) of the inverse N; equation (r, c) reads
    // sum over k of M[r][k] * N[k][c] = 1 when r = c, else 0.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            const int row = c * 3 + r;
            for (int k = 0; k < 3; ++k) system.at(row, k * 3 + c) = m[r][k];
            system.at(row, 9) = r == c ? 1.0f : 0.0f;
        }
}

int MAT_FindPivot(int start, const LinearSystem& system) {
    int pivot = start;
    float largest = std::fabs(system.at(start, start));
    for (int r = start + 1; r < system.n; ++r) {
        const float value = std::fabs(system.at(r, start));
        if (value > largest) {
            largest = value;
            pivot = r;
        }
    }
    return pivot;
}

void MAT_SwapRows(int a, int b, LinearSystem& system) {
    if (a == b) return;
    for (int c = 0; c <= system.n; ++c) std::swap(system.at(a, c), system.at(b, c));
}

int MAT_SolveLinear(LinearSystem& system) {
    const int n = system.n;
    auto unusable = [](float pivot) { return pivot == 0.0f || std::isnan(pivot); };
    for (int k = 0; k + 1 < n; ++k) {
        MAT_SwapRows(k, MAT_FindPivot(k, system), system);
        const float pivot = system.at(k, k);
        if (unusable(pivot)) return 0;
        for (int i = k + 1; i < n; ++i) {
            const float factor = system.at(i, k) / pivot;
            for (int c = k; c <= n; ++c) system.at(i, c) -= factor * system.at(k, c);
        }
    }
    // The last pivot is divided by in the back substitution too.
    if (n >= 1 && unusable(system.at(n - 1, n - 1))) return 0;
    return 1;
}

void MAT_BackSubstitute(const LinearSystem& system, float* solution) {
    const int n = system.n;
    if (n < 1) return;
    solution[n - 1] = system.at(n - 1, n) / system.at(n - 1, n - 1);
    for (int i = n - 2; i >= 0; --i) {
        float sum = system.at(i, n);
        for (int j = i + 1; j < n; ++j) sum -= system.at(i, j) * solution[j];
        solution[i] = sum / system.at(i, i);
    }
}

}  // namespace qx
