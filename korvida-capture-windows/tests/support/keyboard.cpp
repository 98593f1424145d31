/*
 * Feeds key strokes into the system's input stream and runs the messages they cause through the
 * program's own dispatch. SendInput only queues the input, so a test first calls give_keyboard,
 * then sends keys, then runs the loop for them to take effect. Every wait here goes through the
 * same loop turn.
 */
#include "keyboard.hpp"

#include "pump.hpp"

#include "app/run.hpp"
#include "shell/main.hpp"

#include <iterator>
#include <vector>

namespace test_support {

namespace {

INPUT key(WORD code, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = flags;
    return input;
}

// One call for the whole list keeps other input from slipping in between its events.
void send(std::vector<INPUT>& inputs) { SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }

void loop_turn(MSG& message) { app::dispatch(message, app::main_hwnd()); }

}  // namespace

// For Ctrl+Z the order is Ctrl down, Z down, Z up, Ctrl up, so the modifier is held throughout.
void press_keys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (const WORD k : keys) inputs.push_back(key(k, 0));
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) inputs.push_back(key(*k, KEYEVENTF_KEYUP));
    send(inputs);
}

void type_text(std::wstring_view text) {
    std::vector<INPUT> inputs;
    for (const wchar_t c : text) {
        // With KEYEVENTF_UNICODE the key code must be 0 and the character goes into wScan. Each
        // UTF-16 unit gets its own down and up, so a character outside the basic plane takes four
        // events.
        INPUT down = key(0, KEYEVENTF_UNICODE);
        down.ki.wScan = c;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(down);
        inputs.push_back(up);
    }
    send(inputs);
}

void run_loop(std::chrono::milliseconds duration) { pump(duration, loop_turn); }

bool run_loop_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return pump_until(done, timeout, loop_turn);
}

bool give_keyboard(HWND window, HWND focus) {
    const HWND target = focus ? focus : window;
    // Both requests are repeated on each turn until the system reports them done, since a switch
    // of foreground window can be refused or come late. The foreground comes first because
    // activation can move the focus.
    return run_loop_until([&] {
        if (GetForegroundWindow() != window) SetForegroundWindow(window);
        if (GetFocus() != target) SetFocus(target);
        return GetForegroundWindow() == window && GetFocus() == target;
    });
}

}  // namespace test_support
