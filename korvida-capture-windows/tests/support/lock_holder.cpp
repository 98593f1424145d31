#include "lock_holder.hpp"

#include "native/text.hpp"

namespace test_support {

namespace {

std::wstring beside_this_program(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    // Adding 1 keeps the separator; with none found, npos + 1 wraps to 0 and the bare name
    // remains.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

}  // namespace

LockHolder::LockHolder(const std::string& path) {
    static unsigned counter = 0;
    const std::wstring tag =
        L"korvida-lock-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    const std::wstring ready_name = tag + L"-ready";
    const std::wstring release_name = tag + L"-release";
    ready_ = native::Handle(CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str()));
    release_ = native::Handle(CreateEventW(nullptr, TRUE, FALSE, release_name.c_str()));
    std::wstring command = L"\"" + beside_this_program(L"storage_lock_holder.exe") + L"\" \"" + native::w(path) +
                           L"\" " + ready_name + L" " + release_name;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
    CloseHandle(info.hThread);
    process_ = native::Handle(info.hProcess);
    const HANDLE waits[] = {ready_, process_};
    held_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
}

LockHolder::~LockHolder() {
    if (release_.valid()) SetEvent(release_);
    // Waits for the helper to exit, since Windows has closed its file handles by then.
    if (process_.valid()) WaitForSingleObject(process_, 30000);
}

}  // namespace test_support
