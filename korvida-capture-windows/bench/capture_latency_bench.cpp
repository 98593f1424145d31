// Times a capture from inside the Wine session, the way the user meets it: the hot key goes in
// through SendInput, and each stage is seen as it happens by polling: the main window hidden, the
// overlay's window shown, its label box on the screen; for a full-screen capture the temporary
// file (grab done, encoding begun), the finished PNG and the main window back, then the editor it
// opens is closed. capture_latency_bench.sh starts the program and runs this beside it; the
// arguments are the capture folder and, optionally, the milliseconds between two looks.
//
// Every look at the screen is a round trip through wineserver and the X server, the two processes
// the capture itself waits on. On a two-core machine, looking every half millisecond kept a core
// busy and slowed the capture it watched: on the idle machine the overlay's label was seen at
// 293-304 ms (four runs) when looking every 0.5 ms, 257 and 277 ms every 1 ms, 262 and 265 ms
// every 2 ms, 262 and 269 ms every 3 ms. From 2 ms on the watcher no longer slows the capture,
// and it adds at most one interval to each stage.
#include "native/text.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int runs = 15;
std::chrono::microseconds interval{2000};
constexpr POINT pointer{960, 540};
// Inside the label box's left padding for the pointer above (box at +18, +24; text inset 9).
constexpr POINT label_pixel{pointer.x + 20, pointer.y + 26};

void press(WORD key) {
    const WORD keys[] = {VK_CONTROL, VK_MENU, key};
    std::vector<INPUT> inputs;
    for (WORD k : keys) inputs.push_back(INPUT{INPUT_KEYBOARD, {.ki = {k, 0, 0, 0, 0}}});
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
        inputs.push_back(INPUT{INPUT_KEYBOARD, {.ki = {*k, 0, KEYEVENTF_KEYUP, 0, 0}}});
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto end = clock_type::now() + limit;
    while (!done()) {
        if (clock_type::now() > end) return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

HWND overlay() {
    const HWND window = FindWindowW(L"Korvida.Selection", nullptr);
    return window && IsWindowVisible(window) ? window : nullptr;
}

bool label_on_screen() {
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, label_pixel.x, label_pixel.y);
    ReleaseDC(nullptr, screen);
    return colour == RGB(24, 39, 45);
}

int files_like(const std::wstring& pattern) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int count = 1;
    while (FindNextFileW(find, &entry)) ++count;
    FindClose(find);
    return count;
}

// Milliseconds from start to each named stage, one list per stage over all runs.
using Stages = std::map<std::string, std::vector<double>>;

void note(Stages& stages, const std::string& name, clock_type::time_point start) {
    stages[name].push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
}

void print(const char* title, const Stages& stages, const std::vector<std::string>& order) {
    std::printf("%s (median of %d, from the key press, looking every %.1f ms)\n", title, runs,
                static_cast<double>(interval.count()) / 1000);
    for (const std::string& name : order) {
        std::vector<double> times = stages.at(name);
        std::sort(times.begin(), times.end());
        std::printf("  %-34s %8.1f ms  (min %.1f, max %.1f)\n", name.c_str(), times[times.size() / 2], times.front(),
                    times.back());
    }
}

bool time_overlay(HWND main, Stages& stages) {
    SetCursorPos(pointer.x, pointer.y);
    const auto start = clock_type::now();
    press('4');
    if (!wait_for([&] { return !IsWindowVisible(main); })) return false;
    note(stages, "main window hidden", start);
    if (!wait_for([] { return overlay() != nullptr; })) return false;
    note(stages, "overlay window shown", start);
    if (!wait_for(label_on_screen)) return false;
    note(stages, "overlay painted (label on screen)", start);
    PostMessageW(overlay(), WM_KEYDOWN, VK_ESCAPE, 0);
    return wait_for([&] { return IsWindowVisible(main) != FALSE; });
}

// Every capture opens an editor; closed again so that the next run starts from the same screen.
void close_editors() {
    const auto editor = [] { return FindWindowW(L"KorvidaCaptureEditor", nullptr); };
    wait_for([&] { return editor() != nullptr; }, std::chrono::seconds(5));
    while (const HWND window = editor()) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        wait_for([&] { return !IsWindow(window); });
    }
}

bool time_full_screen(HWND main, const std::wstring& folder, Stages& stages) {
    const std::wstring pngs = folder + L"\\Korvida Shot *.png";
    const int before = files_like(pngs);
    const int writing = files_like(folder + L"\\.tmp*");
    const auto start = clock_type::now();
    press('3');
    if (!wait_for([&] { return !IsWindowVisible(main); })) return false;
    note(stages, "main window hidden", start);
    // A save quicker than one look leaves no temporary file to be seen; the grab is then counted
    // when the PNG is, which can only make it look later than it was.
    const auto begun = [&] { return files_like(folder + L"\\.tmp*") > writing || files_like(pngs) > before; };
    if (!wait_for(begun)) return false;
    note(stages, "grabbed, encoding begun", start);
    if (!wait_for([&] { return files_like(pngs) > before; })) return false;
    note(stages, "PNG complete", start);
    if (!wait_for([&] { return IsWindowVisible(main) != FALSE; })) return false;
    note(stages, "main window back", start);
    close_editors();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: capture_latency_bench <capture folder> [milliseconds between looks]\n");
        return 2;
    }
    if (argc == 3) interval = std::chrono::microseconds(static_cast<long long>(std::atof(argv[2]) * 1000));
    const HWND main = FindWindowW(L"KorvidaCaptureMain", nullptr);
    if (!main) {
        std::fprintf(stderr, "korvida-capture.exe is not running\n");
        return 1;
    }
    Stages overlay_stages, full_stages;
    for (int i = 0; i < runs; ++i) {
        if (!time_overlay(main, overlay_stages)) return std::fprintf(stderr, "overlay run %d timed out\n", i), 1;
        // The main window is still coming back when it is first seen; a key pressed at once waited
        // 8-14 ms behind that, which no user who looks at the screen first meets.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!time_full_screen(main, native::w(argv[1]), full_stages))
            return std::fprintf(stderr, "full-screen run %d timed out\n", i), 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    print("Ctrl+Alt+4, area capture", overlay_stages,
          {"main window hidden", "overlay window shown", "overlay painted (label on screen)"});
    print("Ctrl+Alt+3, full-screen capture", full_stages,
          {"main window hidden", "grabbed, encoding begun", "PNG complete", "main window back"});
    return 0;
}
