#pragma once
// Running slow work off the main thread: one short-lived thread per job, which hands its outcome
// to the main window through the event queue.

#include "shell/queue.hpp"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace app {

// Runs body on a new detached thread (with multithreaded COM), sends the one event it returns and
// then posts WM_QUEUE to main. Should body throw (memory ran out), the event is failed's, given
// the system's text: every job sends its event, so that nobody waits for it in vain. When no
// thread can be started the body runs right here instead: the window stalls for the duration,
// but a capture is never dropped. Main thread only.
void worker(HWND main, std::move_only_function<Event()> body, std::move_only_function<Event(std::string)> failed);

// Waits until every job started by worker has queued its event, at most for timeout; true when
// none is left. The process calls it before it ends, so a capture being written is not cut off.
bool wait_for_workers(std::chrono::milliseconds timeout);

}  // namespace app
