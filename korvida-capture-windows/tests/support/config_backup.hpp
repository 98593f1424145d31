#pragma once
// Tests that change folder.txt (in the test prefix's local application-data folder) put the
// configuration back as it was when they end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class ConfigBackup {
public:
    ConfigBackup();
    ~ConfigBackup();
    ConfigBackup(const ConfigBackup&) = delete;
    ConfigBackup& operator=(const ConfigBackup&) = delete;
    const std::string& file() const { return file_; }
    const std::string& folder() const { return folder_; }
    // Writes folder.txt with exactly these bytes, creating its folder.
    void store(const std::string& bytes) const;
    // Deletes folder.txt, or its whole folder too.
    void remove_file() const;
    void remove_folder() const;

private:
    std::string file_;
    std::string folder_;
    bool folder_existed_ = false;
    std::optional<std::vector<std::uint8_t>> saved_;
};

}  // namespace test_support
