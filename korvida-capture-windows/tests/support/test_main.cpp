// The main of every Windows test: the test's main thread plays the program's main thread, which
// initialises apartment-threaded COM once for the whole run. Threads a test starts initialise
// their own (multithreaded) COM, as the program's workers do. Like the program (through its
// manifest), the tests are per-monitor DPI aware, so windows they create see the real DPI, and
// they start with the program's real services.
#include "app/real_services.hpp"
#include "native/handles.hpp"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const native::ComScope com(COINIT_APARTMENTTHREADED);
    if (FAILED(com.result())) {
        std::fprintf(stderr, "COM could not be initialised: 0x%08lx\n", static_cast<unsigned long>(com.result()));
        return 1;
    }
    app::replace_services(app::real_services());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
