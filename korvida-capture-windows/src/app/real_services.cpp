#include "app/real_services.hpp"

#include "desktop/pixels.hpp"
#include "native/open_path.hpp"
#include "storage/config.hpp"
#include "storage/save.hpp"

namespace app {

namespace {

// Default stack size, no name; nobody waits for the thread, so its handle is closed at once.
bool start_detached(LPTHREAD_START_ROUTINE routine, void* argument) {
    const HANDLE thread = CreateThread(nullptr, 0, routine, argument, 0, nullptr);
    if (!thread) return false;
    CloseHandle(thread);
    return true;
}

}  // namespace

Services real_services() {
    return Services{storage::local_clock, storage::folder, desktop::frame, native::open_path, start_detached};
}

}  // namespace app
