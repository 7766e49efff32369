// Running out of memory in the middle of a request: the memory layer is told to refuse
// every allocation from the nth on, for every n up to the number a whole request makes.
// Each run must end with a failure result, never a crash, and leave nothing allocated
// (the sanitizer build's leak check sees to that); the engine must then read the card
// again as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "base/errors.h"
#include "base/memory.h"
#include "image/image_record.h"
#include "qxbcr.h"

using namespace qx;

namespace {

constexpr int kChineseKind = 2;
constexpr int16_t kCardNumberType = 3;

std::string dataDir() { return std::string(QX_SOURCE_DIR) + "/data/"; }
std::string samplePath() { return std::string(QX_SOURCE_DIR) + "/samples/front.png"; }
bool dataPresent() { return std::filesystem::exists(dataDir() + "qxbcr.cfg"); }

struct Engine {
    QX_HANDLE handle = nullptr;
    int started = 0;
    Engine() { started = QX_StartBCR(&handle, dataDir().c_str(), (dataDir() + "qxbcr.cfg").c_str(), kChineseKind, 0); }
    ~Engine() { QX_CloseBCR(&handle); }
};

// The refusals end with the scope, whatever the test does in between.
struct FailingAllocations {
    explicit FailingAllocations(long from) { MEM_FailAllocationsFrom(from); }
    ~FailingAllocations() { MEM_FailAllocationsFrom(0); }
};

struct Outcome {
    int result = 0;
    bool cardNumberRead = false;
};

// One request on a fresh copy of the card; the copy and the fields are freed here.
Outcome readCopy(QX_HANDLE handle, const TMastImage& card, long failFrom) {
    TMastImage* copy = QX_DupImage(&card, nullptr);
    if (!copy) return {};
    BField* fields = nullptr;
    Outcome outcome;
    {
        FailingAllocations refusals(failFrom);
        outcome.result = QX_DoImageBCR(handle, copy, &fields);
    }
    outcome.cardNumberRead = QX_GetBField(fields, kCardNumberType) != nullptr;
    if (fields) QX_freeBField(handle, fields, 0);
    QX_freeImage(handle, &copy);
    return outcome;
}

long allocationsOfAWholeRequest(QX_HANDLE handle, const TMastImage& card) {
    TMastImage* copy = QX_DupImage(&card, nullptr);
    BField* fields = nullptr;
    long count = 0;
    {
        FailingAllocations counting(std::numeric_limits<long>::max());
        QX_DoImageBCR(handle, copy, &fields);
        count = MEM_AllocationsCounted();
    }
    if (fields) QX_freeBField(handle, fields, 0);
    QX_freeImage(handle, &copy);
    return count;
}

// The refusals are shared out over a few test programs' runs, which the test runner
// can start side by side: shard k takes every n with n % kShards == k.
constexpr int kShards = 8;

class AllocationFailure : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(AllocationFailure, EveryRefusalInARequestEndsInAFailureAndTheEngineReadsOnAfterwards) {
    if (!dataPresent()) GTEST_SKIP() << "the recognition data are not here";
    Engine engine;
    ASSERT_EQ(engine.started, 1);
    TMastImage* card = QX_LoadImageFile(samplePath().c_str());
    ASSERT_TRUE(card);
    // The first request of an engine loads what it keeps for later ones; the count is
    // that of every request after it.
    const Outcome plain = readCopy(engine.handle, *card, 0);
    ASSERT_EQ(plain.result, 1);
    ASSERT_TRUE(plain.cardNumberRead);
    const long total = allocationsOfAWholeRequest(engine.handle, *card);
    ASSERT_GT(total, 0);

    for (long n = GetParam() == 0 ? kShards : GetParam(); n <= total; n += kShards) {
        const Outcome failed = readCopy(engine.handle, *card, n);
        EXPECT_EQ(failed.result, 0) << "with allocation " << n << " of " << total << " refused";
        EXPECT_EQ(QX_GetLastErr(engine.handle, nullptr, 0), kErrNoMemory) << "allocation " << n << " of " << total;
    }
    const Outcome after = readCopy(engine.handle, *card, 0);
    EXPECT_EQ(after.result, 1);
    EXPECT_TRUE(after.cardNumberRead);
    QX_freeImage(engine.handle, &card);
}

INSTANTIATE_TEST_SUITE_P(Shards, AllocationFailure, testing::Range(0, kShards));
