/*
 * Checks the stock of buffers made ahead of time: prepare_buffers sets a size and a count, and
 * buffer() hands out one of the asked size whether or not the stock can serve it. No two callers
 * may receive the same memory, on one thread or on several.
 */
#include "native/spare.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <set>
#include <vector>

namespace {

TEST(NativeSpare, EveryBufferHasTheAskedSizeAndIsHandedOutOnce) {
    native::prepare_buffers(4096, 2);
    const auto first = native::buffer(4096);
    const auto second = native::buffer(4096);
    // Two were prepared, so this third request goes beyond the stock and must still succeed.
    const auto third = native::buffer(4096);
    const auto other = native::buffer(100);
    EXPECT_EQ(first.size(), 4096u);
    EXPECT_EQ(second.size(), 4096u);
    EXPECT_EQ(third.size(), 4096u);
    EXPECT_EQ(other.size(), 100u);
    const std::set<const std::uint8_t*> distinct{first.data(), second.data(), third.data()};
    EXPECT_EQ(distinct.size(), 3u);
}

TEST(NativeSpare, PreparingAnotherSizeForgetsTheFirst) {
    native::prepare_buffers(1000, 1);
    native::prepare_buffers(2000, 1);
    EXPECT_EQ(native::buffer(1000).size(), 1000u);
    EXPECT_EQ(native::buffer(2000).size(), 2000u);
    EXPECT_EQ(native::buffer(0).size(), 0u);
}

TEST(NativeSpare, WorkersTakePreparedBuffersWithoutSharingOne) {
    constexpr int workers = 8;
    // Half as many buffers as workers, so four of the eight requests exceed the stock.
    native::prepare_buffers(1 << 16, workers / 2);
    std::vector<std::future<std::vector<std::uint8_t>>> taken;
    for (int i = 0; i < workers; ++i)
        taken.push_back(std::async(std::launch::async, [] { return native::buffer(1 << 16); }));
    std::set<const std::uint8_t*> distinct;
    // Buffers stay alive until the count, because a freed address could be handed out again and
    // look shared.
    std::vector<std::vector<std::uint8_t>> kept;
    for (auto& each : taken) {
        kept.push_back(each.get());
        EXPECT_EQ(kept.back().size(), std::size_t{1} << 16);
        distinct.insert(kept.back().data());
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(workers));
}

}  // namespace
