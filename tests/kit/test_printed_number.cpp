/*
 * Checks that a number becomes a blank or a minus sign, its digits and one blank.
 */
#include <gtest/gtest.h>

#include "kit/printed_number.h"

namespace {

TEST(PrintedNumber, SignPlaceDigitsAndOneBlank) {
    EXPECT_EQ(kit::printed_number(25), " 25 ");
    EXPECT_EQ(kit::printed_number(0), " 0 ");
    EXPECT_EQ(kit::printed_number(-7), "-7 ");
    EXPECT_EQ(kit::printed_number(-2147483647 - 1), "-2147483648 ");
}

}  // namespace
