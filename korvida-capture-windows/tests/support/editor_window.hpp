#pragma once
// A real editor window in the test process, made by the program's own editor::create and driven
// with the mouse messages the program gets. The client area is sized so that the image shows at
// a whole zoom factor, which makes image points and client points convert exactly.

#include "editor/state.hpp"

#include "editor/document.hpp"
#include "image/image.hpp"

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class EditorWindow {
public:
    // A normal window whose 200 x 100 image is shown three times enlarged at (10, 98) of a 620 x 408
    // client area, fitted as Ctrl+0 fits (pinned: as created, no resizing).
    explicit EditorWindow(image::Image image, bool pinned = false, std::string path = "C:\\shots\\shot.png");
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    HWND hwnd() const { return window_; }
    HWND control(int id) const { return GetDlgItem(window_, id); }

    // The client pixel showing image point (x, y), rounded to the nearest pixel.
    POINT client_of(float x, float y) const;

    // Mouse messages at image points, or at client pixels.
    void press(float x, float y) const;
    void move(float x, float y) const;
    void release(float x, float y) const;
    void press_client(POINT client) const;
    // Press, one move to the end (several for Pen), release.
    void drag(document::Point from, document::Point to) const;

    // Picks a row of the tool or colour box as a person would (selection, then CBN_SELCHANGE).
    void choose(int box, int row) const;
    void choose(document::Tool tool) const;
    void type_label(const std::string& text) const;

    // Copies of the editor's state; empty once the window is gone.
    std::optional<document::State> state() const;
    std::optional<editor::Style> style() const;
    std::optional<std::vector<document::Point>> gesture() const;
    std::optional<bool> dirty() const;
    // The document with its marks drawn in, as the program renders it.
    std::optional<image::Image> flattened() const;
    // The view pixel at image (x, y) as red, green, blue.
    std::array<std::uint8_t, 3> view_pixel(std::uint32_t x, std::uint32_t y) const;
    // The pixel the screen shows at client (x, y), after the window has repainted.
    std::array<std::uint8_t, 3> screen_pixel(POINT client) const;

    // Adds a mark straight to the document and selects it, as if drawn; the view is not rendered
    // again, but the window repaints (outline).
    void add(document::Item item) const;

private:
    HWND window_ = nullptr;
};

// The editor windows of this thread, the test's, in the order the system lists them.
std::vector<HWND> editor_windows();

// A mark of the editor's default style.
document::Item shape(document::Tool kind, std::vector<document::Point> points, float width = 4.0f);

}  // namespace test_support
