#pragma once
// The main thread's side of the event queue.

namespace app {

// Handles every queued event, oldest first, for one WM_QUEUE. Each is taken out on its own, so a
// handler's message box may let a nested WM_QUEUE handle the ones after it.
void drain();

}  // namespace app
