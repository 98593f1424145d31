/*
 * Holds one set of services per thread; a replacement is seen only by the thread that made it.
 */
#include "shell/services.hpp"

#include "native/cell.hpp"

namespace app {

namespace {

thread_local native::Cell<Services> SERVICES{Services{}};

}  // namespace

Services services() { return SERVICES.get(); }

Services replace_services(const Services& replacement) {
    return SERVICES.with([&](Services& current) { return std::exchange(current, replacement); });
}

}  // namespace app
