/*
 * Keeps the flag per thread: set_busy changes only the calling thread's.
 */
#include "shell/busy.hpp"

#include "native/cell.hpp"

namespace app {

namespace {

thread_local native::Cell<bool> BUSY{false};

}  // namespace

bool busy() { return BUSY.get(); }

void set_busy(bool value) { BUSY.set(value); }

}  // namespace app
