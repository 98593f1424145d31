#pragma once
// One key per tool, as a table: pressed in a normal editor window with the focus anywhere but the
// label box, a key picks its tool. A tool without a row simply has no key.

#include "editor/document.hpp"

#include <array>
#include <optional>

namespace editor {

struct ToolKey {
    document::Tool tool;
    char key;  // an upper-case letter, which is also its virtual-key code
};

inline constexpr std::array tool_keys{
    ToolKey{document::Tool::select, 'V'},   ToolKey{document::Tool::arrow, 'A'},
    ToolKey{document::Tool::rect, 'R'},     ToolKey{document::Tool::ellipse, 'E'},
    ToolKey{document::Tool::line, 'L'},     ToolKey{document::Tool::pen, 'P'},
    ToolKey{document::Tool::text, 'T'},     ToolKey{document::Tool::callout, 'C'},
    ToolKey{document::Tool::blur, 'B'},     ToolKey{document::Tool::crop, 'X'},
    ToolKey{document::Tool::step, 'N'},     ToolKey{document::Tool::highlight, 'H'},
    ToolKey{document::Tool::pixelate, 'M'},
};

// A key picks one tool, and a tool has one key.
static_assert([] {
    for (std::size_t i = 0; i < tool_keys.size(); ++i) {
        if (tool_keys[i].key < 'A' || tool_keys[i].key > 'Z') return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (tool_keys[i].key == tool_keys[j].key || tool_keys[i].tool == tool_keys[j].tool) return false;
        }
    }
    return true;
}());

constexpr std::optional<document::Tool> tool_for_key(unsigned key) {
    for (const ToolKey& row : tool_keys) {
        if (static_cast<unsigned>(row.key) == key) return row.tool;
    }
    return std::nullopt;
}

constexpr std::optional<char> key_of(document::Tool tool) {
    for (const ToolKey& row : tool_keys) {
        if (row.tool == tool) return row.key;
    }
    return std::nullopt;
}

}  // namespace editor
