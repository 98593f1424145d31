#include "storage/config.hpp"

#include "files/paths.hpp"
#include "files/temp_file.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <span>

namespace storage {

namespace {

constexpr std::string_view app_folder = "Korvida Capture";

std::optional<std::string> known_folder(REFKNOWNFOLDERID id) {
    native::CoTaskMemory<wchar_t> path;
    const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, path.put());
    if (FAILED(hr) || !path.valid()) return std::nullopt;
    return native::utf8(path.get());
}

std::optional<std::string> read_whole(const std::string& path) {
    native::Handle file(CreateFileW(native::w(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    std::string text;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr)) {
        if (read == 0) return text;
        text.append(chunk, read);
    }
    return std::nullopt;
}

bool valid_utf8(std::string_view text) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0) >
           0;
}

}  // namespace

std::optional<std::string> config() {
    auto local = known_folder(FOLDERID_LocalAppData);
    if (!local) return std::nullopt;
    return files::join(files::join(*local, app_folder), "folder.txt");
}

std::optional<std::string> folder() {
    if (const auto file = config()) {
        auto text = read_whole(*file);
        if (text && !text->empty() && valid_utf8(*text)) return text;
    }
    auto pictures = known_folder(FOLDERID_Pictures);
    if (!pictures) return std::nullopt;
    return files::join(*pictures, app_folder);
}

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
    if (auto moved = temp->move_to(*file, files::Placement::replace_existing); !moved) {
        return std::unexpected(native::system_message(moved.error()));
    }
    return {};
}

}  // namespace storage
