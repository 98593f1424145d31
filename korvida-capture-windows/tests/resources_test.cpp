// The executable's resources as Explorer and the loader read them.
#include "files.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_support::ScratchFolder;

// Loads the built program as data and checks its icon group, its version record and its manifest.
// The icon and version tests parse the raw resource bytes that the fixture copies out. For the
// manifest, read_manifest has Windows build an activation context and collects the answers in a
// ManifestReading, problems turns that into a list of complaints, and joined makes one text to
// compare. The last test sends altered copies of the manifest down the same path, which shows that
// the checks do notice each mistake.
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
        // A missing resource gives an empty string, so callers check for content before they parse
        // it.
        if (!found) return {};
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
        // The locked data belongs to the module and ends with it, so it is copied. Passing the
        // size keeps the zero bytes inside binary resources.
        return std::string(data, SizeofResource(module, found));
    }

    HMODULE module = nullptr;
};

#pragma pack(push, 2)
// Packed to 2 bytes so that the size is 4 + 4 + 4 + 2 = 14, the stride in the resource. With
// default alignment the DWORD would round it up to 16, and every entry after the first would be
// read from the wrong place.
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
    // The group starts with three WORDs, 6 bytes in all, and the third one is the number of
    // entries. Five entries, for example, make 6 + 5 * 14 = 76 bytes.
    const auto count = *reinterpret_cast<const WORD*>(group.data() + 4);
    ASSERT_EQ(group.size(), 6u + count * sizeof(GroupIconEntry));
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const GroupIconEntry*>(group.data() + 6 + i * sizeof(GroupIconEntry));
        // The width is a single byte, which cannot hold 256, so the format stores that size as 0.
        sizes.insert(entry->width == 0 ? 256 : entry->width);
        EXPECT_EQ(entry->width, entry->height);
    }
    // A set, so the same size stored at several colour depths counts once; a missing size and an
    // unexpected one both fail.
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));
}

TEST_F(ProgramResources, VersionRecordNamesTheProduct) {
    const std::string version = resource(MAKEINTRESOURCEW(1), RT_VERSION);
    ASSERT_FALSE(version.empty());
    // The record mixes UTF-16 text with zeros and binary fields. Giving the length, in two-byte
    // characters, keeps the search from stopping at the first zero.
    const std::wstring text(reinterpret_cast<const wchar_t*>(version.data()), version.size() / 2);
    EXPECT_NE(text.find(L"Korvida Capture"), std::wstring::npos);
    EXPECT_NE(text.find(L"korvida-capture.exe"), std::wstring::npos);
}

// The manifest as the loader reads it: an activation context made from it (from the executable's
// resource, or from a manifest file for the mutated copies below), asked for what the loader
// applies: the DPI settings in their namespaces, the requested run level and the assemblies it
// binds. Checking strings of the file instead would pass a manifest Windows reads differently.
struct ActCtxTraits {
    using handle_type = HANDLE;
    // CreateActCtxW reports failure with INVALID_HANDLE_VALUE and not with null, so that value
    // stands for "no context" here.
    static HANDLE none() { return INVALID_HANDLE_VALUE; }
    static bool valid(HANDLE context) { return context && context != INVALID_HANDLE_VALUE; }
    static void close(HANDLE context) { ReleaseActCtx(context); }
};
using ActivationContext = native::Owner<ActCtxTraits>;

struct ManifestReading {
    // Empty when the setting could not be read, which problems reports differently from a setting
    // with an unwanted value.
    std::optional<std::wstring> dpi_awareness;  // 2016 WindowsSettings namespace
    std::optional<std::wstring> dpi_aware;      // 2005 WindowsSettings namespace
    ACTCTX_REQUESTED_RUN_LEVEL run_level = ACTCTX_RUN_LEVEL_UNSPECIFIED;
    bool ui_access = false;
    std::vector<std::wstring> assemblies;  // encoded identities: name,attribute="value",...
};

std::optional<std::wstring> setting(HANDLE context, const wchar_t* name_space, const wchar_t* name) {
    wchar_t value[256] = {};
    SIZE_T written = 0;
    // Also gives nullopt when the value does not fit in 256 characters, since the query fails then
    // too.
    if (!QueryActCtxSettingsW(0, context, name_space, name, value, std::size(value), &written)) return std::nullopt;
    return std::wstring(value);
}

std::expected<ManifestReading, std::string> read_manifest(const ACTCTXW& source) {
    // The owner releases the context on every return below, so whatever the caller needs is copied
    // into the reading first.
    const ActivationContext context(CreateActCtxW(&source));
    if (!context.valid()) return std::unexpected("no activation context: " + native::system_message(GetLastError()));
    ManifestReading reading;
    // The namespace is part of the lookup: the right name under the wrong year is not found and
    // counts as missing.
    reading.dpi_awareness = setting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness");
    reading.dpi_aware = setting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware");

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
    if (!QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &level, sizeof level, nullptr)) {
        return std::unexpected("no run level: " + native::system_message(GetLastError()));
    }
    reading.run_level = level.RunLevel;
    reading.ui_access = level.UiAccess != 0;

    SIZE_T needed = 0;
    // Expected to fail: with no buffer it only reports the size needed, and the next call fetches
    // the data.
    QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, nullptr, 0, &needed);
    // Never smaller than the fixed structure, so the cast below stays within the buffer even if
    // the sizing call left needed at 0.
    std::vector<std::byte> detail(std::max<SIZE_T>(needed, sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION)));
    if (!QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, detail.data(), detail.size(),
                      nullptr)) {
        return std::unexpected("no assembly list: " + native::system_message(GetLastError()));
    }
    const auto* info = reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(detail.data());
    // Assemblies are numbered from 1, hence the start value and the inclusive end.
    for (DWORD index = 1; index <= info->ulAssemblyCount; ++index) {
        // Cleared each time, so a sizing call that fails does not reuse the size of the assembly
        // before.
        needed = 0;
        QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &needed);
        std::vector<std::byte> buffer(
            std::max<SIZE_T>(needed, sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION)));
        if (!QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, buffer.data(),
                          buffer.size(), nullptr)) {
            // An assembly that cannot be read is left out rather than ending the reading; if it
            // was the Common Controls one, problems reports that as missing.
            continue;
        }
        const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
        if (assembly->lpAssemblyEncodedAssemblyIdentity) {
            // The identity points into buffer, which is gone after this round, so the text is
            // copied.
            reading.assemblies.emplace_back(assembly->lpAssemblyEncodedAssemblyIdentity);
        }
    }
    return reading;
}

std::wstring lower(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

std::wstring trimmed(std::wstring_view text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos) return {};
    // The second search cannot fail, because the first one has already found a character that is
    // not white space.
    return std::wstring(text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1));
}

// Windows takes the first value of the comma-separated list that it knows; a system that predates
// PerMonitorV2 skips it and takes the next one it knows.
std::wstring first_known(const std::wstring& list, const std::set<std::wstring>& known) {
    std::size_t start = 0;
    while (start <= list.size()) {
        // The last item has no comma after it, so the end is clamped to the list's length. For
        // "PerMonitorV2, PerMonitor" the items end at 12 and 24, and start then becomes 25, which
        // stops the loop.
        const std::size_t comma = std::min(list.find(L',', start), list.size());
        const std::wstring value = lower(trimmed(std::wstring_view(list).substr(start, comma - start)));
        // The item is already in lower case, so the entries of known must be too.
        if (known.contains(value)) return value;
        start = comma + 1;
    }
    return {};
}

// What the loader would do differently from what the program needs; empty when nothing.
std::vector<std::string> problems(const ManifestReading& reading) {
    // Complaints are added in a fixed order, and the tests compare the joined text, so moving a
    // check changes the expected strings.
    std::vector<std::string> found;
    const std::set<std::wstring> windows_10_1703{L"unaware", L"system", L"permonitor", L"permonitorv2"};
    const std::set<std::wstring> windows_10_1607{L"unaware", L"system", L"permonitor"};
    if (!reading.dpi_awareness) {
        found.push_back("no dpiAwareness");
    } else {
        // The same list is read twice, once as each Windows version would. "PerMonitorV2" alone
        // passes here, but the older set knows no item in it, so the next check gets an empty
        // string and reports the missing fallback.
        if (first_known(*reading.dpi_awareness, windows_10_1703) != L"permonitorv2")
            found.push_back("not PerMonitorV2");
        if (first_known(*reading.dpi_awareness, windows_10_1607) != L"permonitor")
            found.push_back("no PerMonitor fallback");
    }
    // A missing setting becomes an empty string, which is refused like any other wrong value.
    const std::wstring aware = reading.dpi_aware ? lower(trimmed(*reading.dpi_aware)) : L"";
    if (aware != L"true/pm" && aware != L"per monitor") found.push_back("dpiAware is not per monitor");
    if (reading.run_level != ACTCTX_RUN_LEVEL_AS_INVOKER || reading.ui_access) found.push_back("not asInvoker");
    // The bound version is the installed one the publisher policy chose (6.0.x), not the 6.0.0.0 asked for.
    const bool common_controls_6 = std::ranges::any_of(reading.assemblies, [](const std::wstring& identity) {
        const std::wstring text = lower(identity);
        // The comma is part of the prefix, so an assembly whose name merely begins the same way
        // does not match.
        return text.starts_with(L"microsoft.windows.common-controls,") &&
               text.find(L"version=\"6.") != std::wstring::npos;
    });
    if (!common_controls_6) found.push_back("no Common Controls 6");
    return found;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
}

TEST_F(ProgramResources, ManifestAsTheLoaderReadsItAsksForPerMonitorV2CommonControls6AndAsInvoker) {
    const std::wstring exe = test_support::bin_folder() + L"korvida-capture.exe";
    ACTCTXW source{};
    source.cbSize = sizeof source;
    // Without this flag lpResourceName is ignored. Resource 1 is the manifest Windows uses when it
    // starts a process from an executable.
    source.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    source.lpSource = exe.c_str();
    source.lpResourceName = MAKEINTRESOURCEW(1);
    const auto reading = read_manifest(source);
    ASSERT_TRUE(reading.has_value()) << reading.error();
    EXPECT_EQ(joined(problems(*reading)), "");
}

// The same reading of copies of our manifest with one thing wrong, each of which must be caught.
TEST_F(ProgramResources, EachMistakeInTheManifestIsCaught) {
    const std::string ours = resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(ours.empty());
    // Works on its own copy of the text and replaces the first match only. A pattern that is not
    // found is a failure, because the case would otherwise test an unchanged manifest.
    const auto changed = [](std::string text, std::string_view from, std::string_view to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // The unchanged manifest comes first and must give no complaint, so the complaints in the
    // later rows come from the edit alone. The last row needs two edits, one to open an XML
    // comment before the dependency and one to close it after.
    const struct {
        const char* name;
        std::string manifest;
        const char* problem;
    } cases[] = {
        {"our manifest", ours, ""},
        {"system awareness only", changed(ours, ">PerMonitorV2, PerMonitor<", ">System<"),
         "not PerMonitorV2; no PerMonitor fallback"},
        {"no fallback for Windows 10 1607", changed(ours, ">PerMonitorV2, PerMonitor<", ">PerMonitorV2<"),
         "no PerMonitor fallback"},
        {"dpiAwareness in the 2005 namespace", changed(ours, "SMI/2016/WindowsSettings", "SMI/2005/WindowsSettings"),
         "no dpiAwareness"},
        {"dpiAware without per monitor", changed(ours, ">true/pm<", ">true<"), "dpiAware is not per monitor"},
        {"elevation requested", changed(ours, "level=\"asInvoker\"", "level=\"requireAdministrator\""),
         "not asInvoker"},
        {"no Common Controls dependency",
         changed(changed(ours, "<dependency>", "<!-- <dependency>"), "</dependency>", "</dependency> -->"),
         "no Common Controls 6"},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder / (std::string(c.name) + ".manifest");
        test_support::write_bytes(path, std::vector<std::uint8_t>(c.manifest.begin(), c.manifest.end()));
        // Kept in a variable because lpSource only points at the text, which must live until
        // read_manifest returns.
        const std::wstring wide = native::w(path);
        ACTCTXW source{};
        source.cbSize = sizeof source;
        // With no resource flag set, the source file is read as the manifest itself.
        source.lpSource = wide.c_str();
        const auto reading = read_manifest(source);
        // Each altered copy must still be a manifest Windows accepts; a parse error would hide the
        // mistake the case is about.
        ASSERT_TRUE(reading.has_value()) << c.name << ": " << reading.error();
        EXPECT_EQ(joined(problems(*reading)), c.problem) << c.name;
    }
}

}  // namespace
