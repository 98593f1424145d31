#include "native/spare.hpp"

#include <future>
#include <mutex>
#include <system_error>
#include <utility>

namespace native {

namespace {

struct Spare {
    std::size_t bytes = 0;
    std::future<std::vector<std::uint8_t>> made;
};

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

// Process-wide, so that a buffer prepared by the main thread can be taken on a worker.
std::vector<Spare>& spares() {
    static std::vector<Spare> waiting;
    return waiting;
}

std::future<std::vector<std::uint8_t>> make(std::size_t bytes) {
    return std::async(std::launch::async, [bytes] { return std::vector<std::uint8_t>(bytes); });
}

}  // namespace

void prepare_buffers(std::size_t bytes, int count) {
    const std::lock_guard guard(lock());
    auto& waiting = spares();
    // Dropping a buffer still being made waits for its thread; that happens only when the screen
    // changed size between two captures.
    std::erase_if(waiting, [&](const Spare& spare) { return spare.bytes != bytes; });
    try {
        for (auto have = static_cast<int>(waiting.size()); have < count; ++have)
            waiting.push_back({bytes, make(bytes)});
    } catch (const std::system_error&) {
        // No thread to spare: the buffers are made when they are needed instead.
    }
}

std::vector<std::uint8_t> buffer(std::size_t bytes) {
    std::future<std::vector<std::uint8_t>> made;
    {
        const std::lock_guard guard(lock());
        auto& waiting = spares();
        for (auto spare = waiting.begin(); spare != waiting.end(); ++spare) {
            if (spare->bytes != bytes) continue;
            made = std::move(spare->made);
            waiting.erase(spare);
            break;
        }
    }
    if (!made.valid()) return std::vector<std::uint8_t>(bytes);
    return made.get();
}

}  // namespace native
