/*
 * Runs programs that sit beside the running executable and looks for windows by class and title. A
 * start that fails leaves zeroed process information, which started(), wait() and the destructor
 * all read as having no process. The window search polls the whole desktop and is not tied to any
 * Process object.
 */
#include "process.hpp"

#include <thread>
#include <vector>

namespace test_support {

std::wstring bin_folder() {
    std::vector<wchar_t> path(MAX_PATH * 4);
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring full(path.data(), n);
    // Keeps the trailing separator so that a file name can be appended directly.
    return full.substr(0, full.find_last_of(L"\\/") + 1);
}

Process::Process(const std::wstring& exe_name, const std::wstring& arguments) {
    std::wstring command = L"\"" + bin_folder() + exe_name + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write to the command line, so it gets the string's own mutable buffer.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) {
        info_ = {};
    }
}

Process::~Process() {
    if (!info_.hProcess) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 1);
        // TerminateProcess only begins the end of the process, so up to 5 seconds are given for it
        // to finish.
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

std::optional<DWORD> Process::wait(std::chrono::milliseconds timeout) {
    if (!info_.hProcess) return std::nullopt;
    if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

HWND wait_for_window(const wchar_t* class_name, const wchar_t* title, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (HWND found = FindWindowW(class_name, title)) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

}  // namespace test_support
