// The running program's use of the system's resources, read from another process the way a
// monitoring tool reads it, for the soak (tests/e2e/soak.sh). Prints one line:
//
//   gdi=N user=N windows=N handles=N private=BYTES counted=system|process
//
// gdi and user are GetGuiResources' GDI and USER object counts; windows is the number of the
// program's windows (top-level, child and message-only, hidden ones included); handles its kernel
// handles; private its private bytes (commit charge). Wine answers GetGuiResources with
// ERROR_CALL_NOT_IMPLEMENTED and GetProcessHandleCount with 0, so there (counted=process) gdi is
// counted from the program's GDI handle table, user is the window count, and handles come from
// the system's handle list; on Windows (counted=system) the system's own counts are printed.
// Exit code 1 when the program is not running or cannot be opened.

#include "gdi_objects.hpp"
#include "script_lines.hpp"

#include "app/main_window.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// One entry of SystemExtendedHandleInformation (class 64).
struct HandleEntry {
    void* object;
    ULONG_PTR process;
    ULONG_PTR handle;
    ULONG access;
    USHORT back_trace;
    USHORT type;
    ULONG attributes;
    ULONG reserved;
};
constexpr ULONG extended_handle_information = 64;  // SystemExtendedHandleInformation
constexpr NTSTATUS info_length_mismatch = static_cast<NTSTATUS>(0xC0000004L);

// The class is passed as a plain number: the SDK's enumeration does not name this one.
using QuerySystem = NTSTATUS(NTAPI*)(ULONG, void*, ULONG, ULONG*);

// The two ntdll queries are looked up rather than linked, so the helper needs no import library
// beyond what the program itself uses.
template <typename Function>
Function from_ntdll(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

std::optional<std::size_t> kernel_handles_in_list(DWORD process_id) {
    const auto query = from_ntdll<QuerySystem>("NtQuerySystemInformation");
    if (!query) return std::nullopt;
    std::vector<std::uint8_t> buffer(1 << 16);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = query(extended_handle_information, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
           info_length_mismatch) {
        buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
    }
    if (status != 0) return std::nullopt;
    ULONG_PTR total = 0;
    std::memcpy(&total, buffer.data(), sizeof total);
    const auto* entries = reinterpret_cast<const HandleEntry*>(buffer.data() + 2 * sizeof(ULONG_PTR));
    std::size_t count = 0;
    for (ULONG_PTR i = 0; i < total; ++i) count += entries[i].process == process_id ? 1 : 0;
    return count;
}

struct WindowCount {
    DWORD process_id;
    std::size_t count = 0;
};

BOOL CALLBACK count_child(HWND, LPARAM counter) {
    ++reinterpret_cast<WindowCount*>(counter)->count;
    return TRUE;
}

void count_tree(HWND window, WindowCount& counter) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != counter.process_id) return;
    ++counter.count;
    EnumChildWindows(window, count_child, reinterpret_cast<LPARAM>(&counter));
}

std::size_t windows_of(DWORD process_id) {
    WindowCount counter{process_id};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            count_tree(window, *reinterpret_cast<WindowCount*>(param));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&counter));
    // Message-only windows (the clipboard's owner window, for one) are not top-level windows.
    for (HWND window = nullptr; (window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr));) {
        count_tree(window, counter);
    }
    return counter.count;
}

// Commit charge: PagefileUsage is documented to equal PrivateUsage on Windows, and Wine fills
// only PagefileUsage (with the process's anonymous resident memory).
std::optional<std::size_t> private_bytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return std::nullopt;
    return counters.PagefileUsage;
}

std::string number(std::optional<std::size_t> value) { return value ? std::to_string(*value) : "?"; }

}  // namespace

int main() {
    test_support::plain_line_feeds();
    const HWND main = FindWindowW(native::w(app::main_class).c_str(), nullptr);
    DWORD process_id = 0;
    if (!main || !GetWindowThreadProcessId(main, &process_id)) {
        std::fputs("korvida-capture.exe is not running\n", stderr);
        return 1;
    }
    const native::Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
    if (!process.valid()) {
        std::fprintf(stderr, "cannot open the program's process: %s\n", native::system_message(GetLastError()).c_str());
        return 1;
    }
    const bool system_counts = test_support::system_counts_gdi_objects(process);
    const std::size_t windows = windows_of(process_id);
    DWORD handles = 0;
    const bool handle_count = GetProcessHandleCount(process, &handles) && handles != 0;
    const std::string line =
        "gdi=" + number(test_support::gdi_objects(process)) +
        " user=" + std::to_string(system_counts ? GetGuiResources(process, GR_USEROBJECTS) : windows) +
        " windows=" + std::to_string(windows) +
        " handles=" + (handle_count ? std::to_string(handles) : number(kernel_handles_in_list(process_id))) +
        " private=" + number(private_bytes(process)) + " counted=" + (system_counts ? "system" : "process") + "\n";
    std::fputs(line.c_str(), stdout);
    return 0;
}
