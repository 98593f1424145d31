/*
 * Holds one set of service functions per thread and hands it out by value, so a replacement
 * affects only the calling thread.
 */
#include "app/services.hpp"

#include "desktop/pixels.hpp"
#include "native/cell.hpp"
#include "storage/config.hpp"
#include "storage/save.hpp"

namespace app {

namespace {

thread_local native::Cell<Services> SERVICES{real_services()};

}  // namespace

Services real_services() {
    return Services{storage::local_clock, storage::folder, desktop::frame};
}

Services services() {
    return SERVICES.get();
}

Services replace_services(const Services& replacement) {
    // Returns the previous set, so a caller can put it back later.
    return SERVICES.with([&](Services& current) { return std::exchange(current, replacement); });
}

}  // namespace app
