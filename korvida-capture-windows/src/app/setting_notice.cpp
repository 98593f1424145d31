#include "app/setting_notice.hpp"

#include "native/cell.hpp"
#include "native/notify.hpp"
#include "shell/main.hpp"
#include "storage/config.hpp"

#include <string>

namespace app {

namespace {

// The last refused setting the user was told about: a setting told once is not told again.
thread_local native::Cell<std::string> TOLD;

}  // namespace

void tell_refused_setting() {
    const auto refused = storage::refused_setting();
    if (!refused || TOLD.get() == refused->setting) return;
    TOLD.set(refused->setting);
    native::notify(main_hwnd(), refused->message);
}

}  // namespace app
