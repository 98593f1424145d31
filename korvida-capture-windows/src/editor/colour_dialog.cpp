#include "editor/colour_dialog.hpp"

#include <commdlg.h>

namespace editor {

ColourPicker colour_picker = choose_colour;

std::optional<document::Colour> choose_colour(HWND owner, document::Colour initial) {
    // The dialog's sixteen custom colours last as long as the program, as people expect of it.
    static COLORREF custom[16]{};
    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = owner;
    choice.rgbResult = RGB(initial[0], initial[1], initial[2]);
    choice.lpCustColors = custom;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&choice)) return std::nullopt;
    return document::Colour{GetRValue(choice.rgbResult), GetGValue(choice.rgbResult), GetBValue(choice.rgbResult),
                            initial[3]};
}

}  // namespace editor
