#include "core/Strings.h"

#include <gtest/gtest.h>

TEST(Strings, FormatAndCompare)
{
    EXPECT_EQ(FormatString("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(CompareNoCase("ABC", "abc"), 0);
}
