// The folder picker, driven like a person would from a second thread: it must carry the
// localised title, open on the current capture folder, store nothing when cancelled and store
// the picked folder when confirmed.
#include "storage/choose.hpp"

#include "class_windows.hpp"
#include "config_backup.hpp"
#include "files.hpp"
#include "native/text.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using test_support::ScratchFolder;

std::wstring title() { return native::w(native::tr({"캡처 저장 폴더 선택", "Choose capture folder"})); }

BOOL CALLBACK find_edit(HWND child, LPARAM found) {
    if (IsWindowVisible(child) && test_support::class_of(child) == L"Edit") {
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    return TRUE;
}

// Cancels every dialog box of this process: the way out when the picker was not recognised.
void cancel_own_dialogs() {
    for (const HWND window : test_support::top_level_windows(L"#32770")) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window)) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
}

// Waits for the picker's window, types a name into its name box when one is given, and answers
// with a command (IDOK or IDCANCEL); remembers whether the window was found. A picker that was
// not found by its title, or that the command did not close, is cancelled so that the test
// fails instead of hanging.
class Answer {
public:
    Answer(WPARAM command, std::wstring typed = {}) : thread_([this, command, typed] { run(command, typed); }) {}
    ~Answer() { thread_.join(); }
    bool found() const { return found_; }

private:
    void run(WPARAM command, const std::wstring& typed) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        HWND dialog = nullptr;
        while (!dialog && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const HWND window = FindWindowW(nullptr, title().c_str());
            if (window && IsWindowVisible(window)) dialog = window;
        }
        if (!dialog) {
            cancel_own_dialogs();
            return;
        }
        found_ = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!typed.empty()) {
            HWND edit = nullptr;
            EnumChildWindows(dialog, find_edit, reinterpret_cast<LPARAM>(&edit));
            if (edit) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        }
        PostMessageW(dialog, WM_COMMAND, command, 0);
        for (int i = 0; i < 100 && IsWindow(dialog); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    std::atomic<bool> found_{false};
    std::thread thread_;
};

TEST(StorageChoose, CancellingChangesNothing) {
    test_support::ConfigBackup backup;
    backup.store("D:\\Before");
    std::expected<std::optional<std::string>, std::string> chosen;
    {
        Answer answer(IDCANCEL);
        chosen = storage::choose(nullptr);
        ASSERT_TRUE(answer.found()) << "no picker titled " << native::utf8(title());
    }
    ASSERT_TRUE(chosen.has_value()) << chosen.error();
    EXPECT_FALSE(chosen->has_value());
    EXPECT_EQ(test_support::read_bytes(backup.file()),
              (std::vector<std::uint8_t>{'D', ':', '\\', 'B', 'e', 'f', 'o', 'r', 'e'}));
}

// A bare folder name typed into the picker is looked up in the folder the picker opened on, so
// picking "inner" proves the picker started in the current capture folder.
TEST(StorageChoose, ConfirmingStoresThePickedFolder) {
    test_support::ConfigBackup backup;
    ScratchFolder current;
    backup.store(current.path());
    const std::string inner = current / "inner";
    ASSERT_TRUE(CreateDirectoryW(native::w(inner).c_str(), nullptr));
    std::expected<std::optional<std::string>, std::string> chosen;
    {
        Answer answer(IDOK, L"inner");
        chosen = storage::choose(nullptr);
        ASSERT_TRUE(answer.found());
    }
    ASSERT_TRUE(chosen.has_value()) << chosen.error();
    ASSERT_TRUE(chosen->has_value()) << "the picker was cancelled";
    EXPECT_EQ(**chosen, inner);
    const auto bytes = test_support::read_bytes(backup.file());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), inner);
}

}  // namespace
