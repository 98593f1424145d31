/*
 * Passes a path to ShellExecuteW and turns its numeric result into success or an error text.
 */
#include "native/open_path.hpp"

#include "native/text.hpp"

#include <shellapi.h>

namespace native {

std::expected<void, std::string> open_path(HWND owner, std::string_view path) {
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", w(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32.
    if (result > 32) return {};
    return std::unexpected("Windows Shell (" + std::to_string(result) + ")");
}

}  // namespace native
