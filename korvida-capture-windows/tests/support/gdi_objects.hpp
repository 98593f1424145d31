#pragma once
// How many GDI objects a process holds, where Windows counts them and where Wine does not.

#include <windows.h>

#include <cstddef>
#include <optional>

namespace test_support {

// GetGuiResources' count of the process's GDI objects; under Wine, which answers it with
// ERROR_CALL_NOT_IMPLEMENTED, the process's entries in its GDI handle table (stock objects not
// counted). The handle needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ. Nothing when neither
// can be read.
std::optional<std::size_t> gdi_objects(HANDLE process);

// Whether the count came from the system (Windows) rather than from the handle table (Wine).
bool system_counts_gdi_objects(HANDLE process);

}  // namespace test_support
