#pragma once
// Starts second_programs/storage_lock_holder so that another process holds a file open without sharing.

#include "native/handles.hpp"

#include <string>

namespace test_support {

class LockHolder {
public:
    // Returns once the helper holds path; held() is false when it could not.
    explicit LockHolder(const std::string& path);
    // Lets the helper close the file and waits for it to end.
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool held() const { return held_; }

private:
    native::Handle ready_;
    native::Handle release_;
    native::Handle process_;
    bool held_ = false;
};

}  // namespace test_support
