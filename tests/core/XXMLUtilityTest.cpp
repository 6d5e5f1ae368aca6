#include <gtest/gtest.h>
#include "XXMLUtility.h"
#include "support/XTestAppFolder.h"

TEST(XXMLUtility, EscapesTheFiveCharactersAmpersandFirst)
{
    EXPECT_EQ(XXMLUtility::XconvertTextForXML("a&b\"c'd<e>f"), "a&amp;b&quot;c&apos;d&lt;e&gt;f");
    EXPECT_EQ(XXMLUtility::XconvertTextForXML("&amp;"), "&amp;amp;");
}
