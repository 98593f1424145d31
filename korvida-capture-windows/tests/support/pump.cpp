/*
 * Empties the calling thread's message queue in rounds with 5 ms sleeps between them, for a fixed
 * time or until a condition holds. A given handler replaces translating and dispatching
 * altogether.
 */
#include "pump.hpp"

namespace test_support {

namespace {

void drain(const Handler& handle) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (handle) {
            handle(msg);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace

void pump(std::chrono::milliseconds duration, const Handler& handle) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        drain(handle);
        Sleep(5);
    }
    // Handles what arrived during the last sleep, and gives a zero duration one round.
    drain(handle);
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout, const Handler& handle) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        drain(handle);
        Sleep(5);
    }
    return true;
}

}  // namespace test_support
