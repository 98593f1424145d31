/*
 * Shows a UTF-8 message in a modal box, converted for the call.
 */
#include "native/notify.hpp"

#include "native/text.hpp"

namespace native {

void notify(HWND owner, std::string_view text) {
    MessageBoxW(owner, w(text).c_str(), L"Korvida Capture", MB_OK | MB_ICONINFORMATION);
}

}  // namespace native
