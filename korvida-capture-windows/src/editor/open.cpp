#include "editor/open.hpp"

namespace editor {

void open(const std::string&, std::optional<image::Image>) {}

bool close_all() {
    return true;
}

}  // namespace editor
