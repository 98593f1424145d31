#include "app/run.hpp"

namespace app {

namespace {
thread_local HWND MAIN = nullptr;
}

HWND main_hwnd() { return MAIN; }

void run() {}

}  // namespace app
