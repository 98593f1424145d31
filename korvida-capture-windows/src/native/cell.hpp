#pragma once
// Main-thread state. Every window of the program lives on the main thread, and its state lives in
// cells that only that thread touches: a Cell holds one value, a WindowMap holds one value per
// window. Both are used through with(), which holds the state for one lookup-and-update; the
// callback must not send a message, create or destroy a window, take the mouse or run a nested
// loop (message box, dialog, menu), because the window procedure it would re-enter could reach
// the same cell. Such a nested use is a programming error and ends the process at once, in every
// build: carrying on would hand out a second reference to state the first holder may be changing.

#include <windows.h>

#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace native {

// Reports a broken invariant of the program (on standard error and to a debugger) and aborts.
[[noreturn]] void programming_error(const char* what);

namespace detail {

// Marks a cell as held for the lifetime of one with() call.
class Hold {
public:
    explicit Hold(bool& held, const char* what) : held_(held) {
        if (held_) programming_error(what);
        held_ = true;
    }
    ~Hold() { held_ = false; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    bool& held_;
};

}  // namespace detail

// One value of main-thread state; declare it thread_local at namespace scope.
template <typename T>
class Cell {
public:
    Cell() = default;
    explicit Cell(T initial) : value_(std::move(initial)) {}

    // Runs change(T&) and returns what it returns.
    template <typename F>
    decltype(auto) with(F&& change) {
        detail::Hold hold(held_, "main-thread cell used again while it is held");
        return std::forward<F>(change)(value_);
    }

    // A copy of the value.
    T get() {
        return with([](T& value) { return value; });
    }

    void set(T value) {
        with([&](T& current) { current = std::move(value); });
    }

    // The value, leaving a default-constructed one behind (a selection taken out to be finished).
    T take() {
        return with([](T& value) { return std::exchange(value, T{}); });
    }

private:
    T value_{};
    bool held_ = false;
};

// Per-window state keyed by handle; declare it thread_local at namespace scope. An entry owns
// everything of its window that must be released (fonts, bitmaps), so erasing it is the whole
// clean-up of WM_DESTROY.
template <typename T>
class WindowMap {
public:
    // Runs change(T&) on the window's entry. Without an entry nothing runs and the result is
    // false (for a void callback) or empty (otherwise).
    template <typename F>
    auto with(HWND window, F&& change) {
        using Result = std::invoke_result_t<F, T&>;
        detail::Hold hold(held_, "window state used again while it is held");
        const auto found = entries_.find(window);
        if constexpr (std::is_void_v<Result>) {
            if (found == entries_.end()) return false;
            std::forward<F>(change)(found->second);
            return true;
        } else {
            if (found == entries_.end()) return std::optional<Result>{};
            return std::optional<Result>{std::forward<F>(change)(found->second)};
        }
    }

    // Adds the window's entry, replacing (and releasing) one already there.
    void insert(HWND window, T value) {
        std::optional<T> replaced;
        {
            detail::Hold hold(held_, "window state changed while it is held");
            const auto [at, inserted] = entries_.try_emplace(window, std::move(value));
            if (!inserted) replaced = std::exchange(at->second, std::move(value));
        }
    }

    // Removes the window's entry and returns it; the caller lets it go after the map is released.
    std::optional<T> erase(HWND window) {
        detail::Hold hold(held_, "window state changed while it is held");
        const auto found = entries_.find(window);
        if (found == entries_.end()) return std::nullopt;
        std::optional<T> removed{std::move(found->second)};
        entries_.erase(found);
        return removed;
    }

    bool contains(HWND window) {
        detail::Hold hold(held_, "window state used again while it is held");
        return entries_.contains(window);
    }

    // The windows that have an entry, in handle order: a snapshot to walk while the map is free.
    std::vector<HWND> windows() {
        detail::Hold hold(held_, "window state used again while it is held");
        std::vector<HWND> handles;
        handles.reserve(entries_.size());
        for (const auto& entry : entries_) handles.push_back(entry.first);
        return handles;
    }

private:
    std::map<HWND, T> entries_;
    bool held_ = false;
};

}  // namespace native
