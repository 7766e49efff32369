// The distance kernels: hand-worked sums, the vector form held to the plain form on the
// same inputs (limits placed on every feature of the graded run, at and one below the
// running total), and whole cards read with each form giving the same fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/log.h"
#include "ocr/distance_kernels.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// A template record as long as the longest the recipes read, and a packed character
// vector.
constexpr int kRecordBytes = 96;
constexpr int kVectorBytes = 256;
constexpr int kLimitCount = 60;

using Record = std::array<uint8_t, kRecordBytes>;
using Packed = std::array<uint8_t, kVectorBytes>;
using Limits = std::array<int32_t, kLimitCount>;

const DistanceKernels& plain() { return kernelsOf(KernelForm::Plain); }
const DistanceKernels& vector() { return kernelsOf(KernelForm::Vector); }
// The best vector form and the one every processor runs, which the best one replaces
// kernel by kernel where the processor has more.
const DistanceKernels& baseVector() { return kernelsOf(KernelForm::BaseVector); }

std::array<uint8_t, 256> bitCountTable() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(__builtin_popcount(b));
    return table;
}

// Template features from feature 5 on, two to a byte from byte 2, the first high.
void storeFeature(Record& t, int k, int value) {
    const int offset = k - 5;
    uint8_t& pair = t[2 + offset / 2];
    pair = offset % 2 == 0 ? static_cast<uint8_t>((pair & 0x0F) | (value << 4)) : static_cast<uint8_t>((pair & 0xF0) | value);
}

struct Inputs {
    Packed f{};
    Record t{};
};

// Character values are bytes; with smallValues they are 4-bit like the features.
Inputs randomInputs(std::mt19937& random, bool smallValues) {
    Inputs in;
    std::uniform_int_distribution<int> byte(0, 255), nibble(0, 15);
    for (uint8_t& v : in.f) v = static_cast<uint8_t>(smallValues ? nibble(random) : byte(random));
    for (uint8_t& v : in.t) v = static_cast<uint8_t>(byte(random));
    return in;
}

// The graded run's running totals after features 7 to 64, worked out here by hand.
std::vector<int> runningTotals(const Inputs& in, int start) {
    std::vector<int> totals;
    int d = start;
    for (int k = 7; k <= 64; ++k) {
        const int offset = k - 5;
        const uint8_t pair = in.t[2 + offset / 2];
        const int stored = offset % 2 == 0 ? pair >> 4 : pair & 0x0F;
        d += std::abs(in.f[k] - stored);
        totals.push_back(d);
    }
    return totals;
}

void expectSameRun(const GradedRun& a, const GradedRun& b, const std::string& where) {
    EXPECT_EQ(a.rejected, b.rejected) << where;
    if (a.rejected || b.rejected) return;
    EXPECT_EQ(a.at32, b.at32) << where;
    EXPECT_EQ(a.at64, b.at64) << where;
}

class KernelForms {
public:
    explicit KernelForms(KernelForm form) { useKernels(form); }
    ~KernelForms() { useKernels(KernelForm::Vector); }
};

}  // namespace

TEST(DistanceKernels, BitDistanceCountsDifferingBitsAtEveryLength) {
    const auto table = bitCountTable();
    std::array<uint8_t, 48> ones{}, zeros{}, low{}, high{};
    ones.fill(0xFF);
    low.fill(0x0F);
    high.fill(0xF1);
    for (const int n : {0, 1, 7, 8, 9, 14, 15, 16, 17, 18, 24, 25, 31, 32, 36, 48}) {
        for (const DistanceKernels* kernels : {&plain(), &vector()}) {
            EXPECT_EQ(kernels->bitDistance(table.data(), ones.data(), zeros.data(), n), 8 * n) << n;
            // 0x0F against 0xF1: seven bits differ in each byte.
            EXPECT_EQ(kernels->bitDistance(table.data(), low.data(), high.data(), n), 7 * n) << n;
            EXPECT_EQ(kernels->bitDistance(table.data(), low.data(), low.data(), n), 0) << n;
        }
    }
}

TEST(DistanceKernels, GradedRunOfEvenTermsRejectsOnlyAboveItsLimit) {
    // Every character feature 3 against template nibbles of 1: each term is 2.
    Inputs in;
    in.f.fill(3);
    for (int k = 5; k <= 104; ++k) storeFeature(in.t, k, 1);
    Limits limits;
    limits.fill(1000);
    for (const DistanceKernels* kernels : {&plain(), &vector(), &baseVector()}) {
        const GradedRun run = kernels->gradedRun(in.f.data(), in.t.data(), 5, limits.data());
        ASSERT_FALSE(run.rejected);
        EXPECT_EQ(run.at32, 5 + 2 * 26);
        EXPECT_EQ(run.at64, 5 + 2 * 58);
        // After feature 40 the total is 5 + 2 * 34 = 73: a limit of 73 holds it, 72 not.
        Limits tight = limits;
        tight[40 - 5] = 73;
        EXPECT_FALSE(kernels->gradedRun(in.f.data(), in.t.data(), 5, tight.data()).rejected);
        tight[40 - 5] = 72;
        EXPECT_TRUE(kernels->gradedRun(in.f.data(), in.t.data(), 5, tight.data()).rejected);
        // The last feature goes one by one after the blocks: its limit counts as well.
        tight = limits;
        tight[64 - 5] = 5 + 2 * 58 - 1;
        EXPECT_TRUE(kernels->gradedRun(in.f.data(), in.t.data(), 5, tight.data()).rejected);
    }
}

TEST(DistanceKernels, NibbleSumsSplitTheDifferencesBySide) {
    // Features 65 to 104: the template lies 4 above the character on the first ten, 2
    // below on the other thirty.
    Inputs in;
    for (int k = 65; k <= 104; ++k) {
        storeFeature(in.t, k, k < 75 ? 9 : 3);
        in.f[k] = 5;
    }
    for (const DistanceKernels* kernels : {&plain(), &vector()}) {
        const SignedSums sums = kernels->signedNibbleSums(in.f.data(), 65, in.t.data(), 32, 40);
        EXPECT_EQ(sums.neg, 10 * 4);
        EXPECT_EQ(sums.pos, 30 * 2);
    }
}

TEST(DistanceKernels, VectorFormMatchesPlainFormOnRandomInputs) {
    if (!vectorKernelsBuilt()) GTEST_SKIP() << "this build has the plain kernels only";
    const auto table = bitCountTable();
    std::mt19937 random(20240611);
    // The spans the recipes read, and odd ones that end inside a block.
    struct Span {
        int k, first, count;
    };
    constexpr Span kSpans[] = {{5, 2, 28}, {37, 18, 28}, {65, 32, 40}, {5, 2, 7}, {7, 3, 17}, {9, 4, 24}, {5, 2, 0}};
    for (int trial = 0; trial < 2000; ++trial) {
        const Inputs in = randomInputs(random, trial % 2 == 0);
        const std::string where = "trial " + std::to_string(trial);
        for (int n = 0; n <= 40; ++n)
            for (const DistanceKernels* form : {&vector(), &baseVector()})
                ASSERT_EQ(form->bitDistance(table.data(), in.f.data() + 105, in.t.data() + 52, n),
                          plain().bitDistance(table.data(), in.f.data() + 105, in.t.data() + 52, n))
                    << where << " n " << n;
        for (const Span& span : kSpans) {
            const SignedSums a = plain().signedNibbleSums(in.f.data(), span.k, in.t.data(), span.first, span.count);
            const SignedSums b = vector().signedNibbleSums(in.f.data(), span.k, in.t.data(), span.first, span.count);
            ASSERT_EQ(a.neg, b.neg) << where << " from " << span.k;
            ASSERT_EQ(a.pos, b.pos) << where << " from " << span.k;
        }
        // Limits on the running totals themselves, one of them moved to just below its
        // total (a rejection there) or to exactly it (none), and limits beyond 16 bits.
        const int start = trial % 511;
        const std::vector<int> totals = runningTotals(in, start);
        Limits limits{};
        for (int k = 7; k <= 64; ++k) limits[k - 5] = totals[k - 7];
        const int moved = 7 + trial % 58;
        for (const int32_t bound : {totals[moved - 7] - 1, totals[moved - 7], 40000, -40000}) {
            Limits probe = limits;
            probe[moved - 5] = bound;
            for (const DistanceKernels* form : {&vector(), &baseVector()})
                expectSameRun(plain().gradedRun(in.f.data(), in.t.data(), start, probe.data()),
                              form->gradedRun(in.f.data(), in.t.data(), start, probe.data()),
                              where + " feature " + std::to_string(moved) + " bound " + std::to_string(bound));
        }
    }
}

TEST(DistanceKernels, BitDistancesOfRecordsInARowCountEachRecord) {
    // Record i holds i bytes of 0xFF and then zeros: against zeros it differs in 8 bits
    // for each of its first i bytes that the distance covers.
    const auto table = bitCountTable();
    constexpr int kStride = 44, kRecords = 41;
    std::vector<uint8_t> records(kStride * kRecords, 0);
    for (int i = 0; i < kRecords; ++i)
        for (int j = 0; j < i; ++j) records[i * kStride + j] = 0xFF;
    const std::array<uint8_t, kStride> zeros{};
    // The lengths the shortlists count (14 and 11, 18 and 18 for the two parts, 25 and
    // 36 whole), and ones without a whole word or with more words than the row keeps.
    for (const int n : {0, 7, 11, 14, 18, 25, 36, 40}) {
        for (const DistanceKernels* kernels : {&plain(), &vector(), &baseVector()}) {
            std::vector<int> distances(kRecords, -1);
            kernels->bitDistances(table.data(), records.data(), kStride, kRecords, zeros.data(), n, distances.data());
            for (int i = 0; i < kRecords; ++i) EXPECT_EQ(distances[i], 8 * std::min(i, n)) << "record " << i << " n " << n;
        }
    }
}

TEST(DistanceKernels, LowestScoreIsTheFirstPlaceOfTheSmallest) {
    struct Case {
        int count, lowestAt, repeatAt, background, lowest;
    };
    // Repeats of the lowest later on, counts inside and past a block of eight, and
    // scores above 2^15, which a signed comparison would take for negative ones.
    constexpr Case kCases[] = {{1, 0, -1, 900, 900},       {7, 6, -1, 900, 12},     {8, 3, 5, 900, 12},
                               {9, 8, -1, 900, 12},        {200, 117, 190, 1999, 0}, {200, 199, -1, 40000, 39999},
                               {1000, 8, 9, 65535, 32768}, {17, 16, -1, 100, 99}};
    for (const Case& c : kCases) {
        std::vector<uint16_t> scores(static_cast<size_t>(c.count), static_cast<uint16_t>(c.background));
        scores[c.lowestAt] = static_cast<uint16_t>(c.lowest);
        if (c.repeatAt >= 0) scores[c.repeatAt] = static_cast<uint16_t>(c.lowest);
        for (const DistanceKernels* kernels : {&plain(), &vector()}) {
            const LowestScore found = kernels->lowestScore(scores.data(), c.count);
            EXPECT_EQ(found.score, c.lowest) << "count " << c.count;
            EXPECT_EQ(found.index, c.lowestAt) << "count " << c.count;
        }
    }
    for (const DistanceKernels* kernels : {&plain(), &vector()})
        EXPECT_EQ(kernels->lowestScore(nullptr, 0).score, LowestScore::kNoScore);
}

TEST(DistanceKernels, NibbleRunChecksSinglesThenPairs) {
    // Character values 3 (with high bits the run must ignore) against template nibbles
    // of 1: each feature adds 2, so the total after feature k is 5 + 2 * (k - 6).
    Inputs in;
    for (int k = 0; k < 110; ++k) in.f[k] = k % 2 ? 0xF3 : 0x03;
    for (int k = 5; k <= 106; ++k) storeFeature(in.t, k, 1);
    auto total = [](int k) { return 5 + 2 * (k - 6); };
    using Verdict = NibbleRun::Verdict;
    struct Case {
        int feature, limit;
        Verdict verdict;
    };
    constexpr Case kCases[] = {
        {7, 6, Verdict::FailAtSeven}, {7, 7, Verdict::Pass},  {8, 8, Verdict::Reject},   {20, 32, Verdict::Reject},
        {20, 33, Verdict::Pass},      {21, 0, Verdict::Pass},  {22, 36, Verdict::Reject}, {22, 37, Verdict::Pass},
        {101, 0, Verdict::Pass},      {102, 196, Verdict::Reject}, {105, 0, Verdict::Pass}, {106, 204, Verdict::Reject},
        {106, 205, Verdict::Pass},    {50, 40000, Verdict::Pass},
    };
    for (const Case& c : kCases) {
        std::array<uint16_t, 128> limits;
        limits.fill(1000);
        limits[c.feature] = static_cast<uint16_t>(c.limit);
        for (const DistanceKernels* kernels : {&plain(), &vector(), &baseVector()}) {
            // The run reads the template from the byte of feature 5 on.
            const NibbleRun run = kernels->nibbleRun(in.f.data(), in.t.data() + 2, 5, limits.data());
            EXPECT_EQ(run.verdict, c.verdict) << "feature " << c.feature << " limit " << c.limit;
            if (run.verdict == Verdict::Pass) EXPECT_EQ(run.d, total(106));
        }
    }
}

TEST(DistanceKernels, VectorShortlistKernelsMatchPlainOnRandomInputs) {
    if (!vectorKernelsBuilt()) GTEST_SKIP() << "this build has the plain kernels only";
    const auto table = bitCountTable();
    std::mt19937 random(20261229);
    std::uniform_int_distribution<int> byte(0, 255), small(0, 3000), head(0, 30);
    for (int trial = 0; trial < 2000; ++trial) {
        const std::string where = "trial " + std::to_string(trial);
        const Inputs in = randomInputs(random, trial % 2 == 0);
        // The nibble run: limits on its own running totals, one moved to just below its
        // total or to exactly it.
        const int d0 = head(random);
        std::array<uint16_t, 128> limits{};
        int d = d0;
        for (int k = 7; k <= 106; ++k) {
            const int offset = k - 5;
            const uint8_t pair = in.t[offset / 2];
            d += std::abs((in.f[k] & 0x0F) - (offset % 2 == 0 ? pair >> 4 : pair & 0x0F));
            limits[k] = static_cast<uint16_t>(d);
        }
        const int moved = 7 + trial % 100;
        for (const int bound : {limits[moved] - 1, static_cast<int>(limits[moved]), 65535}) {
            std::array<uint16_t, 128> probe = limits;
            probe[moved] = static_cast<uint16_t>(std::max(bound, 0));
            const NibbleRun a = plain().nibbleRun(in.f.data(), in.t.data(), d0, probe.data());
            for (const DistanceKernels* form : {&vector(), &baseVector()}) {
                const NibbleRun b = form->nibbleRun(in.f.data(), in.t.data(), d0, probe.data());
                ASSERT_EQ(a.verdict, b.verdict) << where << " feature " << moved;
                if (a.verdict == NibbleRun::Verdict::Pass) ASSERT_EQ(a.d, b.d) << where;
            }
        }
        // The bit distances of prototypes laid out in a row, and the lowest of scores.
        std::vector<uint8_t> records(40 * 30);
        for (uint8_t& v : records) v = static_cast<uint8_t>(byte(random));
        for (int n = 0; n <= 40; ++n) {
            std::vector<int> a(30), b(30);
            plain().bitDistances(table.data(), records.data(), 40, 30, in.f.data(), n, a.data());
            vector().bitDistances(table.data(), records.data(), 40, 30, in.f.data(), n, b.data());
            ASSERT_EQ(a, b) << where << " n " << n;
        }
        std::vector<uint16_t> scores(200);
        for (uint16_t& v : scores) v = static_cast<uint16_t>(trial % 3 == 0 ? 32768 + small(random) : small(random));
        const int count = 1 + trial % 200;
        const LowestScore a = plain().lowestScore(scores.data(), count);
        const LowestScore b = vector().lowestScore(scores.data(), count);
        ASSERT_EQ(a.score, b.score) << where;
        ASSERT_EQ(a.index, b.index) << where;
    }
}

// Whole cards read with the plain kernels and with the vector kernels give the same
// fields, character for character.
TEST(DistanceKernels, CardsReadTheSameWithEitherForm) {
    const std::string cards = std::string(QX_SHARED_DIR) + "/cards/";
    constexpr const char* kCards[] = {"photo/front-00.jpg", "photo/front-01.jpg", "photo/back-00.jpg",
                                      "photo/back-05.jpg",  "scan/front-00.jpg",  "turned/front-00.jpg"};
    if (!std::filesystem::exists(cards + kCards[0])) GTEST_SKIP() << "the specimen cards are not here";
    const std::string data = std::string(QX_SOURCE_DIR) + "/data/";
    LOG_SetSink(LOG_Discard);
    QX_HANDLE handle = nullptr;
    ASSERT_EQ(QX_StartBCR(&handle, data.c_str(), (data + "qxbcr.cfg").c_str(), 2, 0), 1);
    auto readCard = [&](const std::string& path, KernelForm form) {
        KernelForms forms(form);
        TMastImage* picture = QX_LoadImageFile(path.c_str());
        BField* fields = nullptr;
        const int result = picture ? QX_DoImageBCR(handle, picture, &fields) : 0;
        std::string document(16384, '\0');
        if (fields) QX_PrintFieldInfo_JSON(handle, fields, document.data(), static_cast<int>(document.size()));
        if (fields) QX_freeBField(handle, fields, 0);
        if (picture) QX_freeImage(handle, &picture);
        return std::to_string(result) + " " + document.c_str();
    };
    for (const char* card : kCards) {
        const std::string path = cards + card;
        if (!std::filesystem::exists(path)) continue;
        EXPECT_EQ(readCard(path, KernelForm::Vector), readCard(path, KernelForm::Plain)) << card;
    }
    QX_CloseBCR(&handle);
    LOG_SetSink(nullptr);
}
