#pragma once
// Telling the user that the capture folder setting could not be used.

namespace app {

// When folder.txt holds a capture folder that cannot be used (captures then go to the default
// folder), says which and why in a box over the main window: once per such setting in a run, at
// the start and after a capture. Main thread only.
void tell_refused_setting();

}  // namespace app
