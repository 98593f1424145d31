#pragma once
// What a second program tells the end-to-end script that started it, one line at a time.

#include <string_view>

namespace test_support {

// Makes standard output end its lines with plain line feeds: the script reads them on Linux.
void plain_line_feeds();

// Writes line and a line feed, flushed at once, so that a script waiting for it sees it.
void say(std::string_view line);

}  // namespace test_support
