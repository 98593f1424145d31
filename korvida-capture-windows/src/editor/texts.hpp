/*
 * Pairs the editor's Korean and English strings as compile-time constants, from which native::tr
 * picks one when the toolbar code shows it. The toolbar texts and the menu texts form separate
 * groups, while the tool names are taken from the core's tool table instead of being typed here.
 * Being constant, the texts can also feed other constant tables, such as colours and size_labels.
 */
#pragma once
// The editor's user-visible texts. Add a new one to its table as well; the menu keeps a table of
// its own because its "Save as…" reads like the button's in English but not in Korean.

#include "native/text.hpp"

#include "editor/document.hpp"

#include <array>
#include <cstddef>

namespace editor::texts {

inline constexpr native::Text save_as{"다른 이름 저장", "Save as…"};
inline constexpr native::Text copy{"복사", "Copy"};
inline constexpr native::Text pin{"고정", "Pin"};
inline constexpr native::Text undo{"실행 취소", "Undo"};
inline constexpr native::Text redo{"다시 실행", "Redo"};
inline constexpr native::Text label_cue{"표시할 텍스트 입력 후 이미지를 클릭하세요",
                                        "Type a label here, then click the image"};
inline constexpr native::Text red{"빨강", "Red"};
inline constexpr native::Text teal{"청록", "Teal"};
inline constexpr native::Text black{"검정", "Black"};
inline constexpr native::Text white{"흰색", "White"};
inline constexpr native::Text yellow{"노랑", "Yellow"};
inline constexpr native::Text green{"초록", "Green"};
inline constexpr native::Text blue{"파랑", "Blue"};
inline constexpr native::Text grey{"회색", "Grey"};
inline constexpr native::Text other_colour{"기타…", "Other…"};
inline constexpr native::Text small{"작게", "Small"};
inline constexpr native::Text medium{"보통", "Medium"};
inline constexpr native::Text large{"크게", "Large"};
// hint_of chooses among these three: select and crop have their own, and the other tools share
// hint_drag, as does a new tool without a case there.
inline constexpr native::Text hint_select{"주석을 클릭해 선택하거나 드래그해 이동하세요.",
                                          "Click a mark to select it or drag to move it."};
inline constexpr native::Text hint_crop{"남길 영역을 드래그하세요.", "Drag around the area you want to keep."};
inline constexpr native::Text hint_drag{"이미지 위에서 드래그하세요.", "Drag on the image to apply the selected tool."};
inline constexpr native::Text copied{"이미지를 복사했습니다.", "Image copied to clipboard."};
inline constexpr native::Text save_question{"변경한 이미지를 저장할까요?", "Save the edited image?"};
// hint_text adds the colon and the letter, giving "Key: A" for the arrow, so this text carries no
// colon itself.
inline constexpr native::Text key{"단축키", "Key"};
inline constexpr native::Text not_saved{"저장 안 됨", "not saved"};
inline constexpr native::Text too_large{"이미지가 너무 커서 편집할 수 없습니다. 100,663,296 픽셀까지 열 수 있습니다.",
                                        "This image is too large to edit: at most 100,663,296 pixels open."};

// The length is deduced and nothing ties the list to the constants above, so a text left out still
// compiles.
inline constexpr std::array all{save_as,       copy,      pin,    undo,        redo,      label_cue, red,
                                teal,          black,     white,  hint_select, hint_crop, hint_drag, copied,
                                save_question, not_saved, yellow, green,       blue,      grey,      other_colour,
                                small,         medium,    large,  too_large,   key};

// In a menu title the ampersand marks the letter taken with Alt; the Korean text adds (&I) so that
// both languages answer to Alt+I.
inline constexpr native::Text menu_image{"이미지(&I)", "&Image"};
inline constexpr native::Text menu_save_as{"다른 이름으로 저장…", "Save as…"};
inline constexpr native::Text menu_copy{"이미지 복사", "Copy image"};
inline constexpr native::Text menu_pin{"항상 위에 고정", "Pin on top"};
inline constexpr native::Text menu_recognize{"텍스트 인식 및 복사", "Recognize and copy text"};
inline constexpr native::Text menu_qr{"QR 코드 읽기", "Read QR code"};
inline constexpr native::Text menu_delete{"선택한 주석 삭제", "Delete selected mark"};
inline constexpr native::Text menu_rotate{"오른쪽으로 회전", "Rotate clockwise"};
inline constexpr native::Text menu_rotate_ccw{"왼쪽으로 회전", "Rotate counter-clockwise"};
inline constexpr native::Text menu_flip_horizontal{"좌우 뒤집기", "Flip horizontally"};
inline constexpr native::Text menu_flip_vertical{"상하 뒤집기", "Flip vertically"};

inline constexpr std::array menu{menu_image,        menu_save_as, menu_copy,   menu_pin,        menu_recognize,
                                 menu_qr,           menu_delete,  menu_rotate, menu_rotate_ccw, menu_flip_horizontal,
                                 menu_flip_vertical};

// The tool box's labels, in the order of the core's tool table.
inline constexpr std::array<native::Text, document::tools.size()> tools = [] {
    // Built at compile time with the length of the core's table, so a tool added there gets its
    // label here. tool_entry indexes the result with the tool's enum value, which is right only
    // while the table's rows stand in enum order.
    std::array<native::Text, document::tools.size()> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = {document::tools[i].korean, document::tools[i].english};
    return labels;
}();

}  // namespace editor::texts
