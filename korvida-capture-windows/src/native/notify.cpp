/*
 * Converts the text and the program's name to wide strings for a blocking message box.
 */
#include "native/notify.hpp"

#include "native/program_name.hpp"
#include "native/text.hpp"

namespace native {

void notify(HWND owner, std::string_view text) {
    MessageBoxW(owner, w(text).c_str(), w(program_name).c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace native
