#include "class_windows.hpp"

namespace test_support {

namespace {

struct Search {
    std::wstring_view class_name;
    std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<Search*>(param);
    if (class_of(window) == search.class_name) search.found.push_back(window);
    return TRUE;
}

}  // namespace

std::wstring class_of(HWND window) {
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<HWND> top_level_windows(std::wstring_view class_name) {
    Search search{class_name, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> thread_windows(DWORD thread, std::wstring_view class_name) {
    Search search{class_name, {}};
    EnumThreadWindows(thread, collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace test_support
