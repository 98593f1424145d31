#include <gtest/gtest.h>
TEST(QrReader, Placeholder) {}
