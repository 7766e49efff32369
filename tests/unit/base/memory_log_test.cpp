// The allocation layer, the byte routines and the log's bounded buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "base/log.h"
#include "base/memory.h"

using namespace qx;

namespace {

// Runs the action and returns what it printed. The parameter is a plain function pointer, so a
// lambda passed here cannot capture and has to build its own data. GoogleTest allows one capture
// of stdout at a time, so the action must not start another.
std::string capturedStdout(void (*action)()) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(MemAlloc, RoundsUpToWholeWordsAndZeroFills) {
    // Five bytes asked, eight given: the sanitizer build faults on byte 7 otherwise.
    auto* block = static_cast<unsigned char*>(MEM_Alloc(5));
    ASSERT_NE(block, nullptr);
    // The zero fill covers the three bytes gained by rounding 5 up to 8 as well.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], 0) << i;
    block[7] = 0xAB;
    MEM_Free(block);
}

TEST(MemAlloc, EmptyRequestsGiveNullWithoutLogLine) {
    // Asking for nothing is not a failure: the result is null, but the log stays quiet, unlike in
    // the next test.
    const std::string out = capturedStdout([] {
        EXPECT_EQ(MEM_Alloc(0), nullptr);
        EXPECT_EQ(MEM_Calloc(0, 10), nullptr);
        EXPECT_EQ(MEM_Calloc(10, 0), nullptr);
    });
    EXPECT_EQ(out, "");
}

TEST(MemAlloc, FailureIsLoggedAndGivesNull) {
    // The product is 2 to the power of 80, and in 64 bits it would wrap to 0. The request must end
    // as a logged failure and not pass for an empty one.
    const std::string out = capturedStdout([] { EXPECT_EQ(MEM_Calloc(1L << 40, 1L << 40), nullptr); });
    // rfind with position 0 tests how the output begins, so the text after the bracket is left
    // open.
    EXPECT_EQ(out.rfind("Memory alloc fail (", 0), 0u) << out;
}

TEST(MemRealloc, KeepsTheCommonPrefixAndZeroesTheRest) {
    auto* block = static_cast<unsigned char*>(MEM_Alloc(4));
    std::memcpy(block, "abcd", 4);
    // The new size comes before the old one. The old size tells how many bytes to keep, here 4 of
    // the 12.
    auto* grown = static_cast<unsigned char*>(MEM_Realloc(block, 12, 4));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::memcmp(grown, "abcd\0\0\0\0\0\0\0\0", 12), 0);
    auto* shrunk = static_cast<unsigned char*>(MEM_Realloc(grown, 2, 12));
    // Two bytes are rounded up to four, so bytes 2 and 3 exist and must read as zero, not as the
    // old "c" and "d".
    EXPECT_EQ(std::memcmp(shrunk, "ab\0\0", 4), 0);
    MEM_Free(shrunk);

    // Without an old block the old size, 100 here, must be ignored; otherwise it would ask for a
    // copy from null.
    auto* fresh = static_cast<unsigned char*>(MEM_Realloc(nullptr, 3, 100));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(std::memcmp(fresh, "\0\0\0", 3), 0);
    MEM_Free(fresh);
}

TEST(MemAllocMatrix, BorderMakesIndicesMinusOneThroughSizeValid) {
    constexpr int kColumns = 3, kRows = 2;
    // The order is columns, rows, border. A border of 1 adds a cell on every side, so 3 x 2
    // becomes 5 x 4, and even table[-1] is a usable row pointer.
    int32_t** table = MEM_NewMatrix<int32_t>(kColumns, kRows, 1);
    ASSERT_NE(table, nullptr);
    // Every cell of the bordered 5 x 4 area gets its own value; none may overlap another.
    for (int y = -1; y <= kRows; ++y)
        for (int x = -1; x <= kColumns; ++x) table[y][x] = 100 * y + x;
    // The reading is a second pass after all the writes: if two cells shared memory, the earlier
    // one would now show the later value. Cell x = 2, y = 1, for instance, must still hold 102.
    for (int y = -1; y <= kRows; ++y)
        for (int x = -1; x <= kColumns; ++x) EXPECT_EQ(table[y][x], 100 * y + x) << x << "," << y;
    // The shape and border repeat those of the allocation, since the pointers were shifted by the
    // border.
    MEM_FreeMatrix(table, kColumns, kRows, 1);
}

TEST(MemAllocMatrix, ByteFormUsesTheElementSizeAndRefusesEmptyShapes) {
    unsigned char** table = MEM_AllocMatrix(3, 2, 4, 0);
    ASSERT_NE(table, nullptr);
    // Rows lie one after another: 3 columns of 4 bytes put the second row 12 bytes behind the
    // first.
    EXPECT_EQ(table[1] - table[0], 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(table[1][i], 0);
    MEM_FreeMatrix(table, 3, 2, 0);
    EXPECT_EQ(MEM_AllocMatrix(0, 2, 4, 1), nullptr);
    EXPECT_EQ(MEM_AllocMatrix(3, 0, 4, 1), nullptr);
}

TEST(MemCopy, OverlappingRangesMoveLikeACopyThroughATemporary) {
    char right[] = "abcdefgh";
    MEM_Copy(right + 2, right, 5);
    // The target starts inside the source. A plain forward byte copy would read bytes it had
    // already overwritten and give "abababah".
    EXPECT_STREQ(right, "ababcdeh");
    char left[] = "abcdefgh";
    MEM_Move(left, left + 2, 5);
    // Here the target lies in front of the source, the case that a copy from the end would spoil.
    EXPECT_STREQ(left, "cdefgfgh");
    EXPECT_EQ(MEM_Copy(nullptr, left, 3), nullptr);
}

TEST(MemSet, LongFillsWriteExactlyTheirBytes) {
    // An odd start and length make the word-wise middle meet byte-wise ends.
    unsigned char buffer[64];
    std::memset(buffer, 0x11, sizeof buffer);
    // The fill value is cut to its low byte, so 0x1FE writes 0xFE. The 45 bytes from index 3 end
    // at 47, and the loop checks that 2 and 48 are untouched.
    MEM_Set(buffer + 3, 0x1FE, 45);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(buffer[i], i >= 3 && i < 48 ? 0xFE : 0x11) << i;
}

TEST(MemCompare, BytesCompareUnsignedAndNullIsMinusOne) {
    const unsigned char high[] = {0x80};
    const unsigned char low[] = {0x01};
    // As a signed byte 0x80 would be -128 and sort below 1; read as unsigned it is 128.
    EXPECT_GT(MEM_Compare(high, low, 1), 0);
    EXPECT_EQ(MEM_Compare(high, low, 0), 0);
    EXPECT_EQ(MEM_Compare(nullptr, low, 1), -1);
}

TEST(MemReadUInt, ReadsBigAndLittleEndian) {
    const unsigned char bytes[] = {0x12, 0x34, 0x56, 0x78};
    // The last argument picks the byte order: 0 takes the first byte as the highest, 1 as the
    // lowest.
    EXPECT_EQ(MEM_ReadUInt(bytes, 4, 0), 0x12345678u);
    EXPECT_EQ(MEM_ReadUInt(bytes, 4, 1), 0x78563412u);
    EXPECT_EQ(MEM_ReadUInt(bytes, 2, 0), 0x1234u);
    // Reading no bytes gives 0.
    EXPECT_EQ(MEM_ReadUInt(bytes, 0, 0), 0u);
    unsigned char written[4] = {};
    MEM_WriteUInt(written, 4, 0x12345678u, 1);
    EXPECT_EQ(std::memcmp(written, "\x78\x56\x34\x12", 4), 0);
}

TEST(MemDup, CopiesAndRefusesEmptySources) {
    auto* copy = static_cast<char*>(MEM_Dup("xyz", 3));
    ASSERT_NE(copy, nullptr);
    // Exactly three bytes are compared, because MEM_Dup is asked for 3 and the terminator is not
    // among them.
    EXPECT_EQ(std::memcmp(copy, "xyz", 3), 0);
    MEM_Free(copy);
    EXPECT_EQ(MEM_Dup(nullptr, 3), nullptr);
    EXPECT_EQ(MEM_Dup("xyz", 0), nullptr);
}

TEST(MemCountBits, CountsEveryByteOfWordsAndTail) {
    for (int byte = 0; byte < 256; ++byte) {
        int expected = 0;
        // Counts bit by bit, as a reference that does not depend on the routine under test.
        for (int b = byte; b; b >>= 1) expected += b & 1;
        EXPECT_EQ(MEM_BitsOfByte(static_cast<unsigned char>(byte)), expected) << byte;
    }
    unsigned char row[19];
    // Spreads varied bit patterns over the row; at i = 7 the sum is 270, and its low byte is 14.
    for (int i = 0; i < 19; ++i) row[i] = static_cast<unsigned char>(i * 37 + 11);
    // Each length from 0 to 19 is tried, so the sums cover whole groups of eight bytes as well as
    // remainders of 1 to 7.
    for (long n = 0; n <= 19; ++n) {
        long expected = 0;
        for (long i = 0; i < n; ++i) expected += MEM_BitsOfByte(row[i]);
        EXPECT_EQ(MEM_CountBits(row, n), expected) << n;
    }
    const unsigned char full[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // 16 bytes of 8 set bits give 128, one more than a signed 8-bit counter could hold.
    EXPECT_EQ(MEM_CountBits(full, 16), 128);
    EXPECT_EQ(MEM_CountBits(nullptr, 4), 0);
    EXPECT_EQ(MEM_CountBits(full, -1), 0);
}

TEST(LogPrintf, KeepsAtMost1023Characters) {
    const std::string out = capturedStdout([] {
        // The text alone is longer than the limit, so the "!" after it is lost too. The cut is not
        // reported: the call still returns 1.
        const std::string longText(2000, 'x');
        EXPECT_EQ(LOG_Printf("%s!", longText.c_str()), 1);
    });
    EXPECT_EQ(out, std::string(1023, 'x'));
}

TEST(LogPrintf, PrintsTheFormattedLine) {
    const std::string out = capturedStdout([] { LOG_Printf("QXDAT : %s\n", "a.dat"); });
    // The line end comes from the format; the log adds none of its own.
    EXPECT_EQ(out, "QXDAT : a.dat\n");
}
