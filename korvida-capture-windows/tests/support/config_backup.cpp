/*
 * Keeps the bytes of the configuration file while a test overwrites or deletes it, and restores
 * them on destruction. Whether the folder existed is noted too, so one made by a test goes away
 * again.
 */
#include "config_backup.hpp"

#include "files.hpp"
#include "native/text.hpp"
#include "storage/config.hpp"

#include <stdexcept>

namespace test_support {

ConfigBackup::ConfigBackup() {
    const auto file = storage::config();
    // Throws before anything has been changed.
    if (!file) throw std::runtime_error("the test prefix has no local application-data folder");
    file_ = *file;
    folder_ = file_.substr(0, file_.find_last_of('\\'));
    folder_existed_ = exists(folder_);
    if (exists(file_)) saved_ = read_bytes(file_);
}

ConfigBackup::~ConfigBackup() {
    remove_all(file_);
    if (saved_) {
        // A test may have removed the folder; if it is still there, this call fails without
        // effect.
        CreateDirectoryW(native::w(folder_).c_str(), nullptr);
        write_bytes(file_, *saved_);
    } else if (!folder_existed_) {
        remove_all(folder_);
    }
}

void ConfigBackup::store(const std::string& bytes) const {
    CreateDirectoryW(native::w(folder_).c_str(), nullptr);
    write_bytes(file_, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void ConfigBackup::remove_file() const { remove_all(file_); }

void ConfigBackup::remove_folder() const { remove_all(folder_); }

}  // namespace test_support
