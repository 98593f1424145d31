#pragma once
// Shared helpers for Windows tests: pumping the test thread's messages while waiting.

#include <chrono>
#include <functional>

namespace test_support {

// Dispatches this thread's messages for the given time.
void pump(std::chrono::milliseconds duration);

// Dispatches messages until done() is true or the timeout passes; returns done().
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace test_support
