#include "app/closing.hpp"

#include "app/texts.hpp"
#include "capture/jobs.hpp"
#include "native/program_name.hpp"
#include "native/text.hpp"

#include <commctrl.h>

#include <string>

namespace app {

namespace {

// A task dialog because a message box cannot offer Cancel alone nor close itself; its timer looks
// five times a second whether the file is complete.
HRESULT CALLBACK on_notification(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR) {
    if (notification == TDN_TIMER && !capture::writing()) EndDialog(dialog, IDOK);
    return S_OK;
}

// Without a task dialog (an old common-controls library) the wait goes on without a box.
void wait_without_box() {
    while (capture::writing()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

}  // namespace

void wait_for_captures(HWND owner) {
    if (!capture::writing()) return;
    const std::wstring instruction = native::w(native::tr(texts::saving_capture));
    const std::wstring content = native::w(native::tr(texts::saving_capture_cancel));
    const std::wstring title = native::w(native::program_name);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_CALLBACK_TIMER;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszMainInstruction = instruction.c_str();
    config.pszContent = content.c_str();
    config.pfCallback = on_notification;
    if (FAILED(TaskDialogIndirect(&config, nullptr, nullptr, nullptr))) wait_without_box();
}

}  // namespace app
