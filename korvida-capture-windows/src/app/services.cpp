#include "app/services.hpp"

#include "desktop/pixels.hpp"
#include "native/cell.hpp"
#include "storage/config.hpp"

namespace app {

namespace {

SYSTEMTIME local_now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

thread_local native::Cell<Services> SERVICES{real_services()};

}  // namespace

Services real_services() {
    return Services{local_now, storage::folder, desktop::frame};
}

Services services() {
    return SERVICES.get();
}

Services replace_services(const Services& replacement) {
    return SERVICES.with([&](Services& current) { return std::exchange(current, replacement); });
}

}  // namespace app
