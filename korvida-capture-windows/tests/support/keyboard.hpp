#pragma once
// Key strokes as a person makes them: SendInput puts them into the system's input stream, from
// which they reach the focused window of the foreground window's thread. The test thread then
// runs the program's own loop turn on them, so that the editor's keys are seen first as in the
// running program.

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string_view>

namespace test_support {

// Presses the keys in order and lets them go in reverse: {VK_CONTROL, 'Z'} is Ctrl+Z.
void press_keys(std::initializer_list<WORD> keys);

// Types text as Unicode characters.
void type_text(std::wstring_view text);

// Runs this thread's messages through the program's loop turn for a while, or until done() holds
// (returning whether it did).
void run_loop(std::chrono::milliseconds duration);
bool run_loop_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Makes window the foreground window with the keyboard focus on focus (the window itself when
// null), and waits until the system agrees; false when it never did.
bool give_keyboard(HWND window, HWND focus = nullptr);

}  // namespace test_support
