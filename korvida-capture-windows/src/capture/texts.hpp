#pragma once
// The capture module's user-visible texts. Add a new one to all as well.

#include "native/text.hpp"

#include <array>

namespace capture::texts {

inline constexpr native::Text drag_area{"캡처할 영역을 드래그", "Drag to select an area"};
inline constexpr native::Text click_window{"캡처할 창 클릭", "Click a window"};
inline constexpr native::Text drag_scrolling{"영역 드래그 · 스크롤 후 Ctrl+Alt+Enter로 저장",
                                             "Drag an area · Scroll, then Ctrl+Alt+Enter to save"};

inline constexpr native::Text save_key_in_use{
    "Ctrl+Alt+Enter 단축키가 사용 중입니다. 다른 앱에서 해제한 뒤 다시 시도하세요.",
    "Ctrl+Alt+Enter is in use. Release that shortcut and try again."};
inline constexpr native::Text saved_so_far{"수집된 프레임까지 저장했습니다.", "Saved the frames captured so far."};

inline constexpr native::Text saved{"저장했습니다.", "Saved."};
// Followed by a space and the number.
inline constexpr native::Text unplaced_frames{"이어 붙이지 못한 프레임 수:", "Frames that could not be lined up:"};

// Beside the frame of a running scrolling capture, followed by a space and the number.
inline constexpr native::Text rows_collected{"수집한 행:", "Rows collected:"};

inline constexpr std::array all{drag_area,    click_window, drag_scrolling,  save_key_in_use,
                                saved_so_far, saved,        unplaced_frames, rows_collected};

}  // namespace capture::texts
