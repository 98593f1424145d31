/*
 * Works out the capture folder from a one-value text file, with a folder under Pictures as the
 * fallback. A read passes through setting, which drops absent or malformed text, and then
 * files::folder_problem, which judges the path. Where the path is refused, folder falls back
 * silently and refused_setting explains why. Each of them reads the file for itself, so their
 * answers can differ if it changes in between.
 */
#include "storage/config.hpp"

#include "files/paths.hpp"
#include "files/temp_file.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "storage/texts.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <span>

namespace storage {

namespace {

// Used under both local application data and Pictures, so changing it moves the setting file and
// the default folder alike.
constexpr std::string_view app_folder = "Korvida Capture";

std::optional<std::string> known_folder(REFKNOWNFOLDERID id) {
    native::CoTaskMemory<wchar_t> path;
    const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, path.put());
    if (FAILED(hr) || !path.valid()) return std::nullopt;
    return native::utf8(path.get());
}

// Gives the content only once end of file is reached; a read that fails midway yields nothing, not
// the part read so far.
std::optional<std::string> read_whole(const std::string& path) {
    native::Handle file(CreateFileW(native::w(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    std::string text;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr)) {
        // A successful read of zero bytes marks the end: a 5000-byte file arrives as 4096, 904 and
        // then 0 bytes.
        if (read == 0) return text;
        text.append(chunk, read);
    }
    return std::nullopt;
}

bool valid_utf8(std::string_view text) {
    // Without an output buffer the call returns the number of UTF-16 units needed, or 0 for a
    // malformed sequence. It also returns 0 for empty input, so empty text counts as invalid here.
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0) >
           0;
}

// folder.txt's text when it is there, readable, non-empty and UTF-8.
std::optional<std::string> setting() {
    const auto file = config();
    if (!file) return std::nullopt;
    auto text = read_whole(*file);
    if (!text || text->empty() || !valid_utf8(*text)) return std::nullopt;
    return text;
}

std::optional<std::string> default_folder() {
    auto pictures = known_folder(FOLDERID_Pictures);
    if (!pictures) return std::nullopt;
    return files::join(*pictures, app_folder);
}

native::Text reason(files::FolderProblem problem) {
    switch (problem) {
    case files::FolderProblem::not_full_path:
        return texts::not_full_path;
    case files::FolderProblem::nul:
        return texts::has_nul;
    case files::FolderProblem::trailing:
        return texts::trailing;
    case files::FolderProblem::device:
        return texts::device;
    case files::FolderProblem::file_in_the_way:
        return texts::file_in_the_way;
    case files::FolderProblem::missing_root:
        return texts::missing_root;
    case files::FolderProblem::too_long:
        return texts::too_long;
    }
    // Reached only by a value outside the cases above, which would otherwise run off the end of
    // the function.
    return texts::not_full_path;
}

// Replaces the first occurrence only and leaves a text without the field unchanged.
void fill_in(std::string& text, std::string_view field, std::string_view value) {
    if (const std::size_t at = text.find(field); at != std::string::npos) text.replace(at, field.size(), value);
}

// A NUL would end the message box's text there: it is shown as the replacement character.
std::string printable(std::string text) {
    // Each pass removes one NUL and the replacement contains none, so the loop ends.
    for (std::size_t at; (at = text.find('\0')) != std::string::npos;) text.replace(at, 1, "\uFFFD");
    return text;
}

}  // namespace

std::optional<RefusedSetting> refused_setting() {
    const auto text = setting();
    if (!text) return std::nullopt;
    const auto problem = files::folder_problem(*text);
    if (!problem) return std::nullopt;
    std::string message(native::tr(texts::setting_unusable));
    fill_in(message, "{setting}", printable(*text));
    fill_in(message, "{reason}", native::tr(reason(*problem)));
    // If Pictures cannot be resolved the field becomes blank, and the user still gets the message.
    fill_in(message, "{folder}", default_folder().value_or(""));
    return RefusedSetting{*text, std::move(message)};
}

std::optional<std::string> config() {
    auto local = known_folder(FOLDERID_LocalAppData);
    if (!local) return std::nullopt;
    return files::join(files::join(*local, app_folder), "folder.txt");
}

std::optional<std::string> folder() {
    if (auto text = setting(); text && !files::folder_problem(*text)) return text;
    return default_folder();
}

// The path is not judged here; folder and refused_setting do that when they next read it.
std::expected<void, std::string> remember(std::wstring_view picked) {
    const auto file = config();
    if (!file) return std::unexpected(std::string("Windows profile unavailable"));
    const std::string_view home = files::folder_of(*file);
    if (auto made = files::create_folders(home); !made) return std::unexpected(made.error());
    auto temp = files::TempFile::create(home);
    if (!temp) return std::unexpected(temp.error());
    const std::string text = native::utf8(picked);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (auto written = temp->write(bytes); !written) {
        return std::unexpected(written.error());
    }
    // Only this last step touches folder.txt, so a failure before it leaves the old setting in
    // place. A failed move carries a Windows error code, which is turned into text here.
    if (auto moved = temp->move_to(*file, files::Placement::replace_existing); !moved) {
        return std::unexpected(native::system_message(moved.error()));
    }
    return {};
}

}  // namespace storage
