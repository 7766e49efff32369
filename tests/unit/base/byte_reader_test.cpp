// The bounds-checked reader that every file format takes its fields through.
#include "base/byte_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

using qx::ByteReader;

namespace {

constexpr std::array<uint8_t, 6> kBytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE};

TEST(ByteReader, ReadsEachByteOrder) {
    ByteReader r(kBytes);
    EXPECT_EQ(r.u16le(0), 0x0201);
    EXPECT_EQ(r.u16be(0), 0x0102);
    EXPECT_EQ(r.u32le(0), 0x04030201u);
    EXPECT_EQ(r.u32be(0), 0x01020304u);
    EXPECT_EQ(r.i16le(4), -257);          // 0xFEFF
    EXPECT_EQ(r.i32le(2), -16841725);     // 0xFEFF0403
    EXPECT_TRUE(r.ok());
}

TEST(ByteReader, AReadPastTheEndGivesZeroAndTheFailureStays) {
    ByteReader r(kBytes);
    EXPECT_EQ(r.u16be(4), 0xFFFE);  // the last two bytes still fit
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u32le(3), 0u);
    EXPECT_FALSE(r.ok());
    // A loader asks once after its header fields: later reads do not clear the failure.
    EXPECT_EQ(r.u8(0), 0);
    EXPECT_FALSE(r.ok());
}

TEST(ByteReader, RangesNearTheSizeLimitDoNotWrap) {
    const ByteReader r(kBytes);
    constexpr size_t kMax = std::numeric_limits<size_t>::max();
    EXPECT_TRUE(r.fits(6, 0));
    EXPECT_FALSE(r.fits(7, 0));
    EXPECT_FALSE(r.fits(kMax, 2));
    EXPECT_FALSE(r.fits(2, kMax));
    ByteReader s(kBytes);
    EXPECT_TRUE(s.sub(kMax - 1, 4).empty());
    EXPECT_FALSE(s.ok());
}

TEST(ByteReader, TextNeedsItsTerminatorBeforeTheLimit) {
    constexpr std::array<uint8_t, 7> bytes = {'a', 'b', 0, 'c', 'd', 'e', 0};
    const ByteReader r(bytes);
    EXPECT_EQ(r.text(0, 3), "ab");
    EXPECT_EQ(r.text(2, 3), "");
    EXPECT_FALSE(r.text(0, 2).has_value());   // the terminator stands at the limit
    EXPECT_EQ(r.text(3, 100), "cde");         // a limit past the end is the end
    EXPECT_FALSE(r.text(7, 100).has_value());
}

TEST(ByteReader, ANullPointerHoldsNothing) {
    ByteReader r(nullptr, 16);
    EXPECT_EQ(r.size(), 0u);
    EXPECT_EQ(r.u8(0), 0);
    EXPECT_FALSE(r.ok());
}

}  // namespace
