/*
 * Ends the process after reporting why, flushing standard error first because abort need not flush
 * streams.
 */
#include "native/cell.hpp"

#include <cstdio>
#include <cstdlib>

namespace native {

void programming_error(const char* what) {
    std::fputs("Korvida Capture: programming error: ", stderr);
    std::fputs(what, stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    OutputDebugStringA(what);
    std::abort();
}

}  // namespace native
