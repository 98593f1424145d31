#pragma once
// The desktop module's user-visible texts. Add a new one to all as well.

#include "native/text.hpp"

#include <array>

namespace desktop::texts {

inline constexpr native::Text unsupported_size{"화면 크기를 처리할 수 없습니다.", "Unsupported capture dimensions."};
inline constexpr native::Text unreadable_surface{"화면을 읽을 수 없습니다.", "Windows could not read this surface."};
inline constexpr native::Text window_closed{"윈도우가 닫혔습니다.", "The selected window closed."};

inline constexpr native::Text drew_nothing{"창이 자신을 그리지 않았습니다.", "The window did not draw itself."};

inline constexpr std::array all{unsupported_size, unreadable_surface, window_closed, drew_nothing};

}  // namespace desktop::texts
