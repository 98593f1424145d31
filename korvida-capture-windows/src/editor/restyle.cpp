/*
 * Carries a choice in the colour, size or label box into the style for new marks and into an
 * existing mark. Handlers read the control first, change the Editor inside with, and touch
 * controls or refresh the window after it returns. A changed mark goes through the document's
 * replace and is then rendered, since painting shows the rendered view. Editing a label takes two
 * calls: edit_label_at remembers the mark's index, and finish_label_edit consumes it.
 */
#include "editor/restyle.hpp"

#include "editor/colour_dialog.hpp"
#include "editor/label.hpp"
#include "editor/layout.hpp"
#include "editor/state.hpp"
#include "editor/toolbar.hpp"
#include "editor/view.hpp"
#include "native/text.hpp"
#include "native/window.hpp"

#include "editor/marks.hpp"
#include "editor/sizes.hpp"

#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace editor {

namespace {

// CB_GETCURSEL answers CB_ERR, which is negative, when no row is selected; the upper bound keeps
// the result usable as a table index.
std::optional<int> chosen_row(HWND window, int id, int rows) {
    const LRESULT row = SendMessageW(GetDlgItem(window, id), CB_GETCURSEL, 0, 0);
    if (row < 0 || row >= rows) return std::nullopt;
    return static_cast<int>(row);
}

// The index is checked against the items because it is stored apart from them. The pointer leads
// into the current state, so it must not be used after the document changes.
document::Item* selected_mark(Editor& editor) {
    document::State& state = editor.document.current;
    if (!state.selected || *state.selected >= state.items.size()) return nullptr;
    return &state.items[*state.selected];
}

// A label drawn again for new text, size or colour keeps its top-left corner and its tail. A
// label that cannot be drawn stays as it was.
std::optional<document::Item> relabelled(const document::Item& item, const std::string& text) {
    // A mark that is not a label comes back unchanged; an empty result means only that the bitmap
    // could not be made.
    const auto* label = std::get_if<document::Text>(&item.content);
    if (!label) return item;
    std::optional<image::Image> bitmap = label_bitmap(text, item.text_size, item.colour);
    if (!bitmap) return std::nullopt;
    const document::Point corner = document::bounds(item).min;
    document::Item out = item;
    // The second point follows the new bitmap's size: a corner at (10, 20) with an 80 by 24 bitmap
    // gives (90, 44).
    out.points = {corner,
                  {corner.x + static_cast<float>(bitmap->width), corner.y + static_cast<float>(bitmap->height)}};
    out.content = document::Text{text, std::make_shared<const image::Image>(std::move(*bitmap)), label->tail};
    return out;
}

// Needs a selected mark whenever changed holds a value, as the selection is dereferenced
// unchecked; callers make sure with selected_mark. An empty value leaves both document and view
// alone.
void change_selected(Editor& editor, std::optional<document::Item> changed) {
    if (!changed) return;
    editor.document.replace(*editor.document.current.selected, std::move(*changed));
    render(editor);
}

void apply_colour(HWND window, document::Colour colour, int row) {
    with(window, [&](Editor& editor) {
        if (editor.tool == document::Tool::highlight) {
            editor.style.highlight = colour;
            // The row is kept beside the colour because show_tool_colour restores the box by row,
            // and a picked colour has no row but the "Other" one.
            editor.style.highlight_row = row;
        } else {
            editor.style.colour = colour;
            editor.style.colour_row = row;
        }
        if (const document::Item* mark = selected_mark(editor))
            change_selected(editor, document::recoloured(*mark, colour));
    });
    native::refresh(window);
}

// Tests UTF-16 units rather than UTF-8 bytes, so that spaces outside ASCII can be recognised.
// Empty text counts as blank.
bool blank(const std::string& text) {
    for (const wchar_t c : native::w(text)) {
        if (!std::iswspace(static_cast<wint_t>(c))) return false;
    }
    return true;
}

}  // namespace

void show_tool_colour(HWND window, document::Tool tool) {
    const auto row = with(window, [&](const Editor& editor) {
        return tool == document::Tool::highlight ? editor.style.highlight_row : editor.style.colour_row;
    });
    // CB_SETCURSEL sends no CBN_SELCHANGE, so setting the box here does not come back as a user's
    // choice.
    if (row) SendMessageW(GetDlgItem(window, control::colour_box), CB_SETCURSEL, static_cast<WPARAM>(*row), 0);
}

void on_colour_chosen(HWND window) {
    // The extra row admits "Other", which sits just after the fixed colours and has no entry in
    // the colours table.
    const auto row = chosen_row(window, control::colour_box, other_colour_row + 1);
    if (!row) return;
    if (*row < other_colour_row) return apply_colour(window, colours[static_cast<std::size_t>(*row)].colour, *row);
    const auto current = with(window, [](const Editor& editor) {
        return std::pair{editor.tool,
                         editor.tool == document::Tool::highlight ? editor.style.highlight : editor.style.colour};
    });
    if (!current) return;
    // The dialog runs a loop of its own: the map is not held across it.
    const std::optional<document::Colour> picked = colour_picker(window, current->second);
    // The box already stands on "Other" by now, so a cancelled dialog has to put back the row in
    // use.
    if (!picked) return show_tool_colour(window, current->first);
    apply_colour(window, *picked, other_colour_row);
}

void on_size_chosen(HWND window) {
    const auto row = chosen_row(window, control::size_box, static_cast<int>(document::sizes.size()));
    if (!row) return;
    const document::SizeRow& size = document::sizes[static_cast<std::size_t>(*row)];
    with(window, [&](Editor& editor) {
        editor.style.width = size.width;
        editor.style.text_size = size.text_size;
        editor.style.blur = size.blur;
        const document::Item* mark = selected_mark(editor);
        // Leaves only the lambda: the style is already set for new marks, and the refresh below
        // still runs.
        if (!mark) return;
        const document::Item resized = document::resized(*mark, size.size);
        const auto* label = std::get_if<document::Text>(&resized.content);
        // The label is resized first because relabelled draws with the item's own text size; other
        // marks need no new bitmap.
        change_selected(editor, label ? relabelled(resized, label->text) : resized);
    });
    native::refresh(window);
}

bool edit_label_at(HWND window, POINT client) {
    struct Found {
        std::string text;
        document::Tool tool;
    };
    // Hit testing and the state change share one with call, so the index found still fits the
    // items when it is stored. A pinned window, a point outside the image, or a mark without text
    // yields nothing and changes nothing.
    const auto found = with(window, [&](Editor& editor) -> std::optional<Found> {
        const Frame on_screen = frame(window, editor);
        if (editor.pinned || !inside(on_screen, client)) return std::nullopt;
        document::State& state = editor.document.current;
        const image::Image& image = *state.image;
        const auto index = document::mark_at(state.items, to_image(client, on_screen.image, image.width, image.height));
        if (!index) return std::nullopt;
        const auto* label = std::get_if<document::Text>(&state.items[*index].content);
        if (!label) return std::nullopt;
        state.selected = index;
        editor.editing = index;
        editor.tool = label->tail ? document::Tool::callout : document::Tool::text;
        return Found{label->text, editor.tool};
    });
    if (!found || !*found) return false;
    // The tool's enum value serves as the row, so the tool box must list its tools in enum order.
    SendMessageW(GetDlgItem(window, control::tool_box), CB_SETCURSEL, static_cast<WPARAM>((*found)->tool), 0);
    hint(window, (*found)->tool);
    const HWND box = GetDlgItem(window, control::label_box);
    native::set_text(box, (*found)->text);
    // Selects the whole text, so that typing replaces it.
    SendMessageW(box, EM_SETSEL, 0, -1);
    native::refresh(window);
    return true;
}

bool finish_label_edit(HWND window) {
    const std::string text = native::text(GetDlgItem(window, control::label_box));
    const auto editing = with(window, [&](Editor& editor) {
        // Taken and cleared in one step, so the edit ends whatever follows and a second call
        // returns false.
        const std::optional<std::size_t> index = std::exchange(editor.editing, std::nullopt);
        const document::State& state = editor.document.current;
        if (!index || *index >= state.items.size()) return false;
        if (!blank(text)) {
            std::optional<document::Item> changed = relabelled(state.items[*index], text);
            if (changed) {
                editor.document.replace(*index, std::move(*changed));
                editor.document.current.selected = index;
                render(editor);
            }
        }
        // Blank text or a label that could not be drawn still counts as a finished edit; only the
        // mark stays as it was.
        return true;
    });
    if (!editing || !*editing) return false;
    SetFocus(window);
    native::refresh(window);
    return true;
}

}  // namespace editor
