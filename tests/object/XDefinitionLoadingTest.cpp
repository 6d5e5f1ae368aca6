#include <gtest/gtest.h>
#include "object/XDefinitionLoading.h"
#include "tests/support/XMalformedUTF8.h"
#include "core/XUtility.h"

TEST(XDefinitionLoading, HexadecimalTextsSkipEverythingButDigitsAlsoMalformedBytes)
{
    EXPECT_EQ(XDefinitionLoading::XreadHexSkippingOthers("0x5020"), 0x5020u);
    EXPECT_EQ(XDefinitionLoading::XreadHexSkippingOthers(juce::String(juce::CharPointer_UTF8("\xC3\xA9 fe"))), 0xFEu);

    // The digits among the bytes; a malformed sequence hides none of the digits after it.
    const uint32_t values[] = { 0xAB, 0xA7, 0xA12, 0x9, 0xF, 0x5, 0xB };
    static_assert(std::size(values) == std::size(C_malformedUTF8Cases));
    for (size_t i = 0; i < std::size(values); ++i)
    {
        const auto& c = C_malformedUTF8Cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XDefinitionLoading::XreadHexSkippingOthers(XrawText(c.bytes)), values[i]);
        EXPECT_EQ(XDefinitionLoading::XreadHexSkippingOthers(XUtility::XconvertBytesToString(c.bytes.data(), c.bytes.size())),
                  values[i]);
    }
}
