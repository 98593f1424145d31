#pragma once
// Mouse messages as the system sends them.

#include <windows.h>

namespace test_support {

// The LPARAM of a mouse message at p; a negative coordinate goes in as the system packs it, in
// the low 16 bits of its two's complement.
inline LPARAM mouse_lparam(POINT p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x)), static_cast<WORD>(static_cast<short>(p.y)));
}

}  // namespace test_support
