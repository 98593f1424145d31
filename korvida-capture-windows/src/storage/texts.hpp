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
// "{setting}" and "{folder}" stand for the setting's text and the folder used instead.
inline constexpr native::Text setting_unusable{
    "folder.txt의 캡처 폴더 \"{setting}\"은(는) 사용할 수 없습니다: {reason}. 대신 {folder}에 저장합니다.",
    "The capture folder in folder.txt, \"{setting}\", cannot be used: {reason}. Captures go to {folder} instead."};
inline constexpr native::Text not_full_path{"드라이브나 공유 폴더로 시작하는 전체 경로가 아닙니다",
                                            "it is not a full path starting with a drive or a share"};
inline constexpr native::Text has_nul{"NUL 문자가 들어 있습니다", "it contains a NUL character"};
inline constexpr native::Text trailing{"폴더 이름이 공백이나 마침표로 끝납니다",
                                       "a folder name ends in a space or a dot"};
inline constexpr native::Text device{"장치 이름입니다", "it names a device"};
inline constexpr native::Text file_in_the_way{"폴더 자리에 파일이 있습니다", "a file stands where a folder should be"};
inline constexpr native::Text missing_root{"드라이브나 공유 폴더가 없습니다", "its drive or share does not exist"};
inline constexpr native::Text too_long{"Windows가 허용하는 것보다 깁니다", "it is longer than Windows allows"};
inline constexpr std::array all{choose_folder_title, no_qr_code,    qr_not_text, ocr_unavailable, no_text,
                                setting_unusable,    not_full_path, has_nul,     trailing,        device,
                                file_in_the_way,     missing_root,  too_long};

}  // namespace storage::texts
