#include "app/real_services.hpp"
#include "app/run.hpp"

#include <windows.h>

// The program with its real services; a test program may start app::run with others.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    app::replace_services(app::real_services());
    app::run();
    return 0;
}
