#pragma once
// What saves that the end of the process interrupted (killed, power lost) left in the capture
// folder, dealt with at the next start.

#include <string>
#include <string_view>
#include <vector>

namespace storage {

// A leftover cut short is deleted: its image is gone. One that holds a whole PNG (the process
// ended after the encode but before the rename) is a capture the user has not seen yet: it is
// given a capture name by the usual rules, after the time its file was complete (its last write),
// and never deleted. Returns the paths of the captures so made. Call it only while no save of this
// program can be running; the calling thread must have initialised COM.
std::vector<std::string> recover(std::string_view folder);

}  // namespace storage
