#include "editor/shortcut.hpp"

namespace editor {

bool shortcut(const MSG&) {
    return false;
}

}  // namespace editor
