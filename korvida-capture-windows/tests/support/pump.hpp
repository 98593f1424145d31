#pragma once
// Shared helpers for Windows tests: pumping the test thread's messages while waiting.

#include <windows.h>

#include <chrono>
#include <functional>

namespace test_support {

// How one message taken from the queue is handled; by default it is translated and dispatched.
using Handler = std::function<void(MSG&)>;

// Handles this thread's messages for the given time.
void pump(std::chrono::milliseconds duration, const Handler& handle = {});

// Handles messages until done() is true or the timeout passes; returns done().
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5),
                const Handler& handle = {});

}  // namespace test_support
