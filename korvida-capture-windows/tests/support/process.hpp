#pragma once
// Starting another program from a Windows test: helpers built beside the test, or the product.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

namespace test_support {

// The folder of the running test executable (helpers and korvida-capture.exe are built there).
std::wstring bin_folder();

// A started process, terminated on destruction if it is still running.
class Process {
public:
    explicit Process(const std::wstring& exe_name, const std::wstring& arguments = L"");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool started() const { return info_.hProcess != nullptr; }
    DWORD id() const { return info_.dwProcessId; }
    // The exit code once the process ended within the timeout.
    std::optional<DWORD> wait(std::chrono::milliseconds timeout);

private:
    PROCESS_INFORMATION info_{};
};

// Polls for a top-level window of the class (and title, if given) owned by any process.
HWND wait_for_window(const wchar_t* class_name, const wchar_t* title, std::chrono::milliseconds timeout);

}  // namespace test_support
