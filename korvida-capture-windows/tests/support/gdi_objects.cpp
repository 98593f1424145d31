#include "gdi_objects.hpp"

#include <winternl.h>

#include <cstdint>
#include <vector>

namespace test_support {

namespace {

// The layout of an entry of the GDI handle table that the process environment block points at
// (GdiSharedHandleTable, 64-bit): a free entry has type 0, a stock object has bit 7 of unique set.
struct GdiEntry {
    std::uint64_t object;
    std::uint32_t owner;
    std::uint16_t unique;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint64_t user;
};
static_assert(sizeof(GdiEntry) == 24);
constexpr std::size_t gdi_table_entries = 0x10000;
constexpr std::size_t peb_gdi_table_offset = 0xf8;
constexpr std::uint16_t stock_flag = 0x80;

using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);

// Looked up rather than linked, so that no import library beyond the program's own is needed.
QueryProcess query_process() {
    return reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
}

std::optional<std::size_t> gdi_objects_in_table(HANDLE process) {
    const QueryProcess query = query_process();
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0) return std::nullopt;
    std::uint64_t table = 0;
    SIZE_T read = 0;
    const auto* slot = reinterpret_cast<const char*>(basic.PebBaseAddress) + peb_gdi_table_offset;
    if (!ReadProcessMemory(process, slot, &table, sizeof table, &read) || table == 0) return std::nullopt;
    std::vector<GdiEntry> entries(gdi_table_entries);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(GdiEntry), &read)) {
        return std::nullopt;
    }
    std::size_t count = 0;
    for (const GdiEntry& entry : entries) count += entry.type != 0 && (entry.unique & stock_flag) == 0 ? 1 : 0;
    return count;
}

}  // namespace

bool system_counts_gdi_objects(HANDLE process) {
    SetLastError(ERROR_SUCCESS);
    return GetGuiResources(process, GR_GDIOBJECTS) != 0 || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
}

std::optional<std::size_t> gdi_objects(HANDLE process) {
    if (system_counts_gdi_objects(process)) return GetGuiResources(process, GR_GDIOBJECTS);
    return gdi_objects_in_table(process);
}

}  // namespace test_support
