// The packers of the staged Chinese classifiers, on raw records the tests fill.
#include <gtest/gtest.h>

#include "ocr/feature_packing.h"

using namespace qx;

namespace {

using Raw = std::array<uint8_t, 256>;

// Takes the record by value because both steps work in place, which lets a test pass one raw
// record to several packers. The rotation comes first, so positions that the tests set are those
// before the blocks are swapped.
Raw packed(Raw raw, int (*packer)(uint8_t*, int), int mode) {
    CC_RotateFeatureBlocks(raw.data());
    packer(raw.data(), mode);
    return raw;
}

}  // namespace

// The 32 bytes from 26 and the 28 bytes from 58 change places. Raw 58 to 85 move down by 32, and
// raw 26 to 57 move up by 28.
TEST(FeatureBlocks, TheRotationSwapsTheContourBlocks) {
    Raw raw{};
    for (int p = 26; p <= 85; ++p) raw[p] = static_cast<uint8_t>(p);
    CC_RotateFeatureBlocks(raw.data());
    EXPECT_EQ(raw[26], 58);
    EXPECT_EQ(raw[53], 85);
    EXPECT_EQ(raw[54], 26);
    EXPECT_EQ(raw[85], 57);
}

TEST(ChinesePacking, SaturatesEveryQuantiser) {
    Raw full;
    full.fill(255);
    const Raw a = packed(full, CC_PackFeaturesA, kPackPlain);
    for (int p = 5; p <= 104; ++p) EXPECT_EQ(a[p], 15) << p;
    EXPECT_EQ(a[4], 255);
    EXPECT_EQ(a[105], 255);  // the bit bytes pass unchanged

    const Raw k8 = packed(full, CC_PackFeatures8, kPackSolid);
    for (int p = 5; p <= 64; ++p) EXPECT_EQ(k8[p], 7) << p;   // c7, e8 and e8m
    for (int p = 65; p <= 104; ++p) EXPECT_EQ(k8[p], 3) << p; // c6
    const Raw k10 = packed(full, CC_PackFeatures10, kPackSolid);
    for (int p = 5; p <= 12; ++p) EXPECT_EQ(k10[p], 3) << p;  // c14
    for (int p = 33; p <= 44; ++p) EXPECT_EQ(k10[p], 3) << p; // e16 and e16m
    const Raw k9 = packed(full, CC_PackFeatures9, kPackPlain);
    // Three fields of 3, 3 and 2 bits share the byte, so all of them at their maximum give 224 +
    // 28 + 3 = 255.
    EXPECT_EQ(k9[5], 7 * 32 + 7 * 4 + 3);  // e8m, e8m, e16
}

TEST(ChinesePacking, TheIndexFeatureIsHalfTheRightAndTopBandsLess35) {
    const struct {
        std::vector<int> bytes;  // raw 65 onward
        // The sum is halved with the remainder dropped: 71 gives 35 - 35 = 0, 72 gives 36 - 35 =
        // 1, and 580 gives 290 - 35 = 255, the most a byte holds.
        int index;
    } cases[] = {{{71}, 0}, {{72}, 1}, {{100, 100, 100, 100, 100, 80}, 255}, {{100, 100, 100, 100, 100, 79}, 254}};
    for (const auto& c : cases) {
        Raw raw{};
        for (size_t i = 0; i < c.bytes.size(); ++i) raw[65 + i] = static_cast<uint8_t>(c.bytes[i]);
        EXPECT_EQ(packed(raw, CC_PackFeaturesA, kPackPlain)[4], c.index) << c.bytes.size();
    }
}

TEST(ChinesePacking, TakesBlockXInItsOwnOrderWithTwoMeans) {
    Raw raw{};
    // The s7 values here agree with twice the byte divided by 7, cut off at 15: 35 gives 10, 52
    // gives 14, and 60 would give 17.
    raw[76] = 35;  // s7: 10
    raw[62] = 14;  // s7: 4
    raw[71] = 7;   // s7: 2
    raw[75] = 52;  // s7: 14
    raw[85] = 60;  // s7: 15
    const Raw a = packed(raw, CC_PackFeaturesA, kPackPlain);
    EXPECT_EQ(a[5], (10 + 4) / 2);
    EXPECT_EQ(a[6], (2 + 4) / 2);
    EXPECT_EQ(a[7], 14);
    EXPECT_EQ(a[9], 4);   // raw 62 stands fifth
    EXPECT_EQ(a[32], 15); // raw 85 last
}

TEST(ChinesePacking, LeavesOutTheFirstRiseOfEveryProfileInKinds8And9) {
    Raw raw{};
    // At 255 these four would saturate a quantiser that read them, so a zero output shows that
    // they were skipped. They lie behind the rotated range and keep their places.
    for (int p : {90, 95, 100, 105}) raw[p] = 255;
    // Each packer with the last position it writes.
    const struct {
        int (*packer)(uint8_t*, int);
        int mode;
        int last;
    } cases[] = {{CC_PackFeatures8, kPackPlain, 61}, {CC_PackFeatures8, kPackSolid, 129},
                 {CC_PackFeatures9, kPackPlain, 40}, {CC_PackFeatures9, kPackSolid, 61}};
    for (const auto& c : cases) {
        const Raw out = packed(raw, c.packer, c.mode);
        for (int p = 4; p <= c.last; ++p) EXPECT_EQ(out[p], 0) << p << " last " << c.last;
    }
}

TEST(ChinesePacking, Kind8PacksBlocksXAndYWithZIntoFields) {
    Raw raw{};
    raw[76] = 49;   // X[0] = mean(c7 49 = 7, c7 0) = 3
    raw[71] = 14;   // X[1] = mean(2, 0) = 1
    raw[86] = 10;   // Z[0] = c6 = 2
    // Z skips the four first rises, so raw 125 is 125 - 86 - 4 = number 35.
    raw[125] = 16;  // Z[35] = 3
    raw[126] = 0xAB;
    const Raw out = packed(raw, CC_PackFeatures8, kPackPlain);
    EXPECT_EQ(out[5], 3 * 32 + 1 * 4 + 2);
    EXPECT_EQ(out[36], 3);
    EXPECT_EQ(out[37], 0xAB);
}
