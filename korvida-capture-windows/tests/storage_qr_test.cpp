#include "storage/qr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/text.hpp"
#include "qr_symbols.hpp"

namespace {

using test_support::qr_binary_rows;
using test_support::qr_damaged;
using test_support::qr_japanese_rows;
using test_support::qr_page;
using test_support::qr_text;
using test_support::qr_text_rows;

std::string not_text() {
    return native::korean() ? "QR 데이터가 텍스트 형식이 아닙니다." : "This QR code does not contain UTF-8 text.";
}
std::string not_found() {
    return native::korean() ? "이미지에서 QR 코드를 찾지 못했습니다." : "No QR code found in the image.";
}

TEST(StorageQr, ReturnsTheTextOfTheCode) { EXPECT_EQ(storage::qr(qr_page({qr_text_rows()})), qr_text); }

TEST(StorageQr, AJapaneseCodeReadsAsItsText) {
    // The escapes give the UTF-8 bytes, three for each Japanese character.
    EXPECT_EQ(storage::qr(qr_page({qr_japanese_rows()})),
              "QR\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x89\xE8\xAA\xAD\xE3\x81\xBF\xE5\x8F\x96\xE3\x82\x8A");
}

TEST(StorageQr, AnUnreadableFirstCodeGivesTheSecondText) {
    EXPECT_EQ(storage::qr(qr_page({qr_damaged(qr_text_rows()), qr_text_rows()})), qr_text);
}

TEST(StorageQr, ANonUtf8FirstCodeGivesTheMessageEvenIfTextFollows) {
    // The binary code can be decoded, so it ends the search; a damaged one is passed over instead.
    const auto result = storage::qr(qr_page({qr_binary_rows(), qr_text_rows()}));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), not_text());
}

TEST(StorageQr, NoReadableCodeGivesTheNotFoundMessage) {
    for (const image::Image& img :
         {qr_page({}), qr_page({qr_damaged(qr_text_rows())}), image::blank(0, 0), image::Image{3, 3, {}}}) {
        const auto result = storage::qr(img);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), not_found());
    }
}

}  // namespace
