// The packers of the staged Chinese classifiers. Each computes its packed values from
// the rotated raw record into a local vector and then writes them over the record, so
// that no value is read after it has been overwritten.
#include "ocr/feature_packing.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qx {
namespace {

using Quantiser = int (*)(int);

int s7(int v) { return 2 * v < 105 ? 2 * v / 7 : 15; }
int q4(int v) { return v < 60 ? v / 4 : 15; }
int q4m(int v) { return q4(std::max(v - 5, 0)); }
int q2(int v) { return v < 30 ? v / 2 : 15; }
int c7(int v) { return std::min(v / 7, 7); }
int c14(int v) { return std::min(v / 14, 3); }
int e8(int v) { return v < 56 ? v / 8 : 7; }
int e8m(int v) { return v < 13 ? 0 : e8(v - 12); }
int e16(int v) { return v < 48 ? v / 16 : 3; }
int e16m(int v) { return v < 13 ? 0 : e16(v - 12); }
int c6(int v) { return std::min((v + 2) / 6, 3); }

uint8_t pack(int a, int b, int c) { return static_cast<uint8_t>(a * 32 + b * 4 + c); }

constexpr int kRotatedFirst = 26;
constexpr int kRotatedLast = 85;
constexpr int kBitBytes = 126;
constexpr int kBitBytes5 = 25;
constexpr int kBitBytes6 = 36;

// The raw record seen at the positions the extractor wrote, whatever the rotation did.
class RawView {
public:
    explicit RawView(const uint8_t* raw) : raw_(raw) {}
    int operator[](int p) const {
        if (p >= 58 && p <= 85) return raw_[p - 32];
        if (p >= 26 && p <= 57) return raw_[p + 28];
        return raw_[p];
    }

private:
    const uint8_t* raw_;
};

// Half the sum of raw 65..78, less 35, within 0..255.
int indexFeature(const RawView& raw) {
    int sum = 0;
    for (int p = 65; p <= 78; ++p) sum += raw[p];
    return std::clamp(sum / 2 - 35, 0, 255);
}

// Block X: the first-layer band sums in the templates' order, the first two values
// the means of two quantised sums.
std::vector<int> blockX(const RawView& raw, Quantiser quantise) {
    std::vector<int> x;
    x.push_back((quantise(raw[76]) + quantise(raw[62])) / 2);
    x.push_back((quantise(raw[71]) + quantise(raw[62])) / 2);
    for (int p : {75, 59}) x.push_back(quantise(raw[p]));
    for (int p = 62; p <= 70; ++p) x.push_back(quantise(raw[p]));
    x.push_back(quantise(raw[61]));
    for (int p = 72; p <= 74; ++p) x.push_back(quantise(raw[p]));
    for (int p : {60, 58}) x.push_back(quantise(raw[p]));
    for (int p = 77; p <= 85; ++p) x.push_back(quantise(raw[p]));
    return x;
}

// Block Y: raw 26..57, the first `firstCount` with one quantiser, the next `secondCount`
// with a second, the rest with a third.
std::vector<int> blockY(const RawView& raw, Quantiser first, int firstCount, Quantiser second, int secondCount,
                        Quantiser rest) {
    std::vector<int> y;
    for (int p = 26; p <= 57; ++p) {
        const int i = p - 26;
        y.push_back(i < firstCount ? first(raw[p]) : i < firstCount + secondCount ? second(raw[p]) : rest(raw[p]));
    }
    return y;
}

// Block Z: raw 86..125 without 90, 95, 100 and 105.
std::vector<int> blockZ(const RawView& raw, Quantiser quantise) {
    std::vector<int> z;
    for (int p = 86; p <= 125; ++p)
        if (p != 90 && p != 95 && p != 100 && p != 105) z.push_back(quantise(raw[p]));
    return z;
}

std::vector<uint8_t> bitBytes(const RawView& raw, int count) {
    std::vector<uint8_t> bits;
    for (int i = 0; i < count; ++i) bits.push_back(static_cast<uint8_t>(raw[kBitBytes + i]));
    return bits;
}

// The packed vector from position 4 on, written over the record.
class PackedVector {
public:
    explicit PackedVector(int index) { bytes_.push_back(static_cast<uint8_t>(index)); }
    void add(int v) { bytes_.push_back(static_cast<uint8_t>(v)); }
    void addAll(const std::vector<int>& values) {
        for (int v : values) add(v);
    }
    void addBits(const std::vector<uint8_t>& bits) { bytes_.insert(bytes_.end(), bits.begin(), bits.end()); }
    // Packs the values from position 5 on two to a byte, the first in the high half.
    void pairValues() {
        std::vector<uint8_t> paired{bytes_[0]};
        for (size_t i = 1; i + 1 < bytes_.size(); i += 2) paired.push_back(static_cast<uint8_t>(bytes_[i] * 16 + bytes_[i + 1]));
        bytes_ = std::move(paired);
    }
    void writeTo(uint8_t* raw) const { std::copy(bytes_.begin(), bytes_.end(), raw + 4); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

void CC_RotateFeatureBlocks(uint8_t* raw) {
    std::array<uint8_t, kRotatedLast - kRotatedFirst + 1> before{};
    std::copy(raw + kRotatedFirst, raw + kRotatedLast + 1, before.begin());
    std::copy(before.begin() + 32, before.end(), raw + 26);   // 58..85 to 26..53
    std::copy(before.begin(), before.begin() + 32, raw + 54);  // 26..57 to 54..85
}

int CC_PackFeaturesA(uint8_t* raw, int mode) {
    const RawView view(raw);
    PackedVector packed(indexFeature(view));
    packed.addAll(blockX(view, s7));
    for (int p = 26; p <= 29; ++p) packed.add(q4(view[p]));
    for (int p = 30; p <= 57; ++p) packed.add(q4m(view[p]));
    for (int p = 86; p <= 125; ++p) packed.add(q2(view[p]));
    const std::vector<uint8_t> bits = bitBytes(view, kBitBytes6);
    if (mode == kPackSolid) packed.pairValues();
    packed.addBits(bits);
    packed.writeTo(raw);
    return 1;
}

int CC_PackFeatures8(uint8_t* raw, int mode) {
    const RawView view(raw);
    const std::vector<int> x = blockX(view, c7);
    const std::vector<int> y = blockY(view, e8, 4, e8m, 28, e8m);
    const std::vector<int> z = blockZ(view, c6);
    PackedVector packed(indexFeature(view));
    if (mode == kPackSolid) {
        packed.addAll(x);
        packed.addAll(y);
        packed.addAll(z);
        for (int p = 122; p <= 125; ++p) packed.add(c6(view[p]));
    } else {
        std::vector<int> xy = x;
        xy.insert(xy.end(), y.begin(), y.end());
        for (int i = 0; i < 30; ++i) packed.add(pack(xy[2 * i], xy[2 * i + 1], z[i]));
        packed.add(pack(z[30], z[31], z[32]));
        packed.add(pack(z[33], z[34], z[35]));
    }
    packed.addBits(bitBytes(view, kBitBytes5));
    packed.writeTo(raw);
    return 1;
}

int CC_PackFeatures9(uint8_t* raw, int mode) {
    const RawView view(raw);
    const std::vector<int> y = blockY(view, e16, 4, e16m, 6, e8m);
    PackedVector packed(indexFeature(view));
    if (mode == kPackSolid) {
        packed.addAll(y);
    } else {
        for (int k = 0; k < 10; ++k) packed.add(pack(y[10 + 2 * k], y[11 + 2 * k], y[k]));
        packed.add(pack(y[30], y[31], 0));
    }
    packed.addBits(bitBytes(view, kBitBytes5));
    packed.writeTo(raw);
    return 1;
}

int CC_PackFeatures10(uint8_t* raw, int mode) {
    const RawView view(raw);
    std::vector<int> f, g, h, j;
    for (int p = 58; p <= 65; ++p) f.push_back(c14(view[p]));
    for (int p = 66; p <= 85; ++p) g.push_back(c7(view[p]));
    for (int p = 26; p <= 29; ++p) h.push_back(e16(view[p]));
    for (int p = 30; p <= 37; ++p) h.push_back(e16m(view[p]));
    for (int p = 38; p <= 57; ++p) j.push_back(e8m(view[p]));
    PackedVector packed(indexFeature(view));
    if (mode == kPackSolid) {
        for (const auto* values : {&f, &g, &h, &j}) packed.addAll(*values);
    } else {
        for (int k = 0; k < 10; ++k) packed.add(pack(g[2 * k], g[2 * k + 1], k < 8 ? f[k] : h[k - 8]));
        for (int k = 0; k < 10; ++k) packed.add(pack(j[2 * k], j[2 * k + 1], h[k + 2]));
    }
    packed.addBits(bitBytes(view, kBitBytes5));
    packed.writeTo(raw);
    return 1;
}

}  // namespace qx
