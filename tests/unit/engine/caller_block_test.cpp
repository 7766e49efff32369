// The handle-block preparation.
#include "engine/caller_block.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/engine_records.h"

namespace {

TEST(CallerBlock, NullAsksForTheBlockSizeAndABlockGetsItsContext) {
    EXPECT_EQ(qx::prepareCallerBlock(nullptr), 4100);

    const auto block = std::make_unique<EngineHandle>();
    EXPECT_EQ(qx::prepareCallerBlock(block.get()), 1);
    // The error block lies in the storage right after the context.
    EXPECT_EQ(block->context.errors, &block->errorStorage.block);
    EXPECT_EQ(block->engine, nullptr);
    EXPECT_EQ(block->owner, 0);
}

}  // namespace
