/*
 * Hands the whole run to app::run, then returns zero.
 */
#include "app/run.hpp"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    app::run();
    return 0;
}
