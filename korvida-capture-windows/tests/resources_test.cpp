// The executable's resources as Explorer and the loader read them.
#include "process.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryExW((test_support::bin_folder() + L"korvida-capture.exe").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { FreeLibrary(module); }

    std::string resource(LPCWSTR name, LPCWSTR type) const {
        const HRSRC found = FindResourceW(module, name, type);
        if (!found) return {};
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
        return std::string(data, SizeofResource(module, found));
    }

    HMODULE module = nullptr;
};

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(ProgramResources, IconOneHasEveryShellSize) {
    const std::string group = resource(MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    const auto count = *reinterpret_cast<const WORD*>(group.data() + 4);
    ASSERT_EQ(group.size(), 6u + count * sizeof(GroupIconEntry));
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const GroupIconEntry*>(group.data() + 6 + i * sizeof(GroupIconEntry));
        sizes.insert(entry->width == 0 ? 256 : entry->width);
        EXPECT_EQ(entry->width, entry->height);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));
}

TEST_F(ProgramResources, ManifestDeclaresDpiAwarenessControlsAndLevel) {
    const std::string manifest = resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_FALSE(manifest.empty());
    for (const char* needle : {">PerMonitorV2, PerMonitor<", ">true/pm<", "Microsoft.Windows.Common-Controls",
                               "version=\"6.0.0.0\"", "level=\"asInvoker\""}) {
        EXPECT_NE(manifest.find(needle), std::string::npos) << needle;
    }
}

TEST_F(ProgramResources, VersionRecordNamesTheProduct) {
    const std::string version = resource(MAKEINTRESOURCEW(1), RT_VERSION);
    ASSERT_FALSE(version.empty());
    const std::wstring text(reinterpret_cast<const wchar_t*>(version.data()), version.size() / 2);
    EXPECT_NE(text.find(L"Korvida Capture"), std::wstring::npos);
    EXPECT_NE(text.find(L"korvida-capture.exe"), std::wstring::npos);
}

}  // namespace
