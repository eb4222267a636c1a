/*
 * Checks that QueryResidentMemory reports a nonzero resident size, and that writing to a 64 MiB
 * block raises it by at least 48 MiB.
 */
#include "platform/core/ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

TEST(ProcessMemory, ResidentMemoryGrowsWithTouchedPages)
{
    std::uint64_t before = 0;
    ASSERT_TRUE(QueryResidentMemory(before));
    EXPECT_GT(before, 0u);

    constexpr std::size_t size = 64u << 20;
    std::unique_ptr<char[]> block(new char[size]);
    // Pages count as resident only once written.
    std::memset(block.get(), 1, size);
    std::uint64_t after = 0;
    ASSERT_TRUE(QueryResidentMemory(after));
    EXPECT_GE(after, before + (48u << 20));
    EXPECT_EQ(block[size - 1], 1);
}
