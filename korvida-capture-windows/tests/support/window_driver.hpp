#pragma once
// Driving a real window of the program inside the test process: the program's own class and
// procedure, sent the messages that reach it in the running program (commands, hot keys, timers,
// the queue wake-up), with its controls read back by id. Sending is synchronous, so when a call
// returns the handler has run; pump() then lets posted follow-ups run too.

#include "shell/services.hpp"

#include <windows.h>

#include <string>
#include <vector>

namespace test_support {

// Operations on a window someone else owns.
class WindowDriver {
public:
    explicit WindowDriver(HWND window) : window_(window) {}
    HWND hwnd() const { return window_; }

    LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
    // WM_COMMAND from control id (or a menu or accelerator, when there is no such control).
    LRESULT command(int id, int code = BN_CLICKED) const;
    LRESULT hotkey(int id) const;
    LRESULT timer(UINT_PTR id) const;
    LRESULT queue() const;

    HWND control(int id) const { return GetDlgItem(window_, id); }
    std::string text(int id) const;
    // The items of list box id, top down.
    std::vector<std::string> list_items(int id) const;
    // The control's rectangle in the window's client pixels; all zero without the control.
    RECT place(int id) const;
    // Resizes the window so that its client area is width x height pixels.
    void resize_client(int width, int height) const;

private:
    HWND window_;
};

// Replaces the shell's services for one test and puts the previous ones back afterwards.
class ScopedServices {
public:
    explicit ScopedServices(const app::Services& replacement) : previous_(app::replace_services(replacement)) {}
    ~ScopedServices() { app::replace_services(previous_); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    app::Services previous_;
};

// The program's main window, created by the program's own code and destroyed with the fixture.
// Destroying it posts WM_QUIT, which the fixture takes back out of the test thread's queue.
class MainWindow : public WindowDriver {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
};

}  // namespace test_support
