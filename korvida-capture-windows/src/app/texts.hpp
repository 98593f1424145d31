/*
 * Holds user-visible strings as pairs, Korean first and English second. Code names a pair and
 * native::tr turns it into the string to show, as the tray menu does for its items. The pairs are
 * compile-time constants, and the array at the end gathers them so that they can be walked in one
 * loop.
 */
#pragma once
// The main window's, the tray's and the event handling's user-visible texts. Add a new one to
// all as well.

#include "native/text.hpp"

#include <array>

namespace app::texts {

// The tray menu shows this text and the next three too, so a new wording changes its items as
// well.
inline constexpr native::Text capture_area{"영역 캡처", "Capture area"};
inline constexpr native::Text capture_window{"창 캡처", "Capture window"};
inline constexpr native::Text full_screen{"전체 화면", "Full screen"};
inline constexpr native::Text scrolling_capture{"스크롤 캡처", "Scrolling capture"};
inline constexpr native::Text recent_captures{"최근 캡처", "Recent captures"};
inline constexpr native::Text edit{"편집", "Edit"};
inline constexpr native::Text open_folder{"저장 폴더 열기", "Open folder"};
inline constexpr native::Text change_folder{"저장 위치 변경", "Change folder"};
inline constexpr native::Text ready{"캡처한 이미지를 PNG로 저장합니다.", "Captures are saved as PNG images."};
// This and the next three cover the combinations of two independent results, file written or not
// and clipboard copied or not. With the file written and the clipboard held by another program,
// saved_clipboard_busy is the one that fits.
inline constexpr native::Text saved_and_copied{"저장하고 클립보드에 복사했습니다.",
                                               "Saved and copied to the clipboard."};
inline constexpr native::Text saved_clipboard_busy{"PNG를 저장했습니다. 클립보드는 사용 중입니다.",
                                                   "PNG saved. The clipboard was busy."};
inline constexpr native::Text not_saved_copied{"저장하지 못했습니다. 클립보드에 복사했습니다.",
                                               "Not saved. Copied to the clipboard."};
inline constexpr native::Text not_saved_clipboard_busy{"저장하지 못했습니다. 클립보드는 사용 중입니다.",
                                                       "Not saved. The clipboard was busy."};
inline constexpr native::Text saving_capture{"캡처를 저장하는 중입니다…", "Saving a capture…"};
// Promises two outcomes, so the code around it has to keep both: the program closes by itself once
// the file is saved, and cancelling closes it at once without the capture.
inline constexpr native::Text saving_capture_cancel{
    "저장이 끝나면 Korvida Capture가 종료됩니다. 취소하면 지금 종료되며 이 캡처는 저장되지 않습니다.",
    "Korvida Capture closes as soon as it is saved. Cancel closes it now, and the capture is lost."};
// This and the next speak of the clipboard alone and claim nothing about a file.
inline constexpr native::Text copied{"클립보드에 복사했습니다.", "Copied to clipboard."};
inline constexpr native::Text clipboard_busy{"클립보드가 사용 중입니다.", "The clipboard is busy."};
inline constexpr native::Text tray_open{"Korvida Capture 열기", "Open Korvida Capture"};
inline constexpr native::Text tray_save{"스크롤 캡처 저장", "Save scrolling capture"};
inline constexpr native::Text tray_cancel{"캡처 취소", "Cancel capture"};
inline constexpr native::Text tray_quit{"종료", "Quit"};
// "{}" stands for the combinations: one, or several joined by the language's list rule.
inline constexpr native::Text key_in_use{"{} 키는 다른 프로그램이 사용 중입니다.", "{} is in use by another program."};
// Differs from key_in_use in the English alone, where verb and noun follow the number of
// combinations; the Korean sentence is the same in both.
inline constexpr native::Text keys_in_use{"{} 키는 다른 프로그램이 사용 중입니다.", "{} are in use by other programs."};

// The element count is deduced from the list, so a new text needs no number changed. One left out
// still compiles and is merely absent from loops over the array.
inline constexpr std::array all{capture_area,
                                capture_window,
                                full_screen,
                                scrolling_capture,
                                recent_captures,
                                edit,
                                open_folder,
                                change_folder,
                                ready,
                                saved_and_copied,
                                saved_clipboard_busy,
                                not_saved_copied,
                                not_saved_clipboard_busy,
                                saving_capture,
                                saving_capture_cancel,
                                copied,
                                clipboard_busy,
                                tray_open,
                                tray_save,
                                tray_cancel,
                                tray_quit,
                                key_in_use,
                                keys_in_use};

}  // namespace app::texts
