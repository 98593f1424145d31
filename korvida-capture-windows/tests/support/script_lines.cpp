#include "script_lines.hpp"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace test_support {

void plain_line_feeds() { _setmode(_fileno(stdout), _O_BINARY); }

void say(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace test_support
