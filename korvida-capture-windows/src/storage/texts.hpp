#pragma once
// The storage module's user-visible texts that have a Korean form (its other messages are English
// only, or the system's own). Add a new one to all as well.

#include "native/text.hpp"

#include <array>

namespace storage::texts {

inline constexpr native::Text choose_folder_title{"캡처 저장 폴더 선택", "Choose capture folder"};
inline constexpr native::Text no_qr_code{"이미지에서 QR 코드를 찾지 못했습니다.", "No QR code found in the image."};
inline constexpr native::Text qr_not_text{"QR 데이터가 텍스트 형식이 아닙니다.",
                                          "This QR code does not contain UTF-8 text."};

inline constexpr native::Text ocr_unavailable{
    "Windows OCR을 사용할 수 없습니다. Windows 언어 설정에서 텍스트 인식 구성 요소를 확인하세요.",
    "Windows OCR is unavailable. Check the OCR component in Windows language settings."};
inline constexpr native::Text no_text{"인식한 텍스트가 없습니다.", "No text recognized."};
inline constexpr std::array all{choose_folder_title, no_qr_code, qr_not_text, ocr_unavailable, no_text};

}  // namespace storage::texts
