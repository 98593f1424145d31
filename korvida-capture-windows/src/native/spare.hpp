#pragma once
// Large pixel buffers made ahead of time. The first write to a freshly mapped page costs the
// kernel a fault, and for a screen-sized buffer those faults cost more than filling it (about
// 40 ms for 8 MB on a virtual machine here, against under 1 ms for the copy itself). A capture
// knows the sizes it will need while it waits for the main window to leave the screen, so the
// faults can be paid on another thread during that wait.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace native {

// Starts making count zeroed buffers of bytes each on a thread of their own, and forgets any spare
// buffers of other sizes. Making them is only a head start: when no thread can be started,
// nothing is prepared and buffer() makes its own.
void prepare_buffers(std::size_t bytes, int count);

// A buffer of exactly bytes, with unspecified contents: a prepared one of that size when one was
// asked for (waiting for it to be finished), otherwise a new one. Safe on any thread.
std::vector<std::uint8_t> buffer(std::size_t bytes);

}  // namespace native
