#pragma once
// The services the program runs with, put together here at the top: the shell below only holds
// them, so that it depends on neither the screen nor the storage.

#include "shell/services.hpp"

namespace app {

// The local clock, the configured capture folder, the real screen, the real shell and real
// threads.
Services real_services();

}  // namespace app
