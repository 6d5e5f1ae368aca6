/*
 * Checks single parameter values: their exact XML form, how tolerant the reader is, their packed
 * key and their sort order. A value carries data with a type code, a description whose four fields
 * form the key, and separate display data used for sorting. The key is cached on first use, so a
 * test that changes the description afterwards must regenerate it. The write and read cases go
 * through the same helpers, which keeps the text on disk and the parsed value comparable.
 */
#include <gtest/gtest.h>
#include "model/component/XModuleValue.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

namespace
{
/** The value's element as written to a real file. */
juce::String xwrite(XModuleValue& value, const juce::File& file)
{
    file.deleteFile();
    {
        // The stream has to be destroyed before the file is loaded, since its buffer may still
        // hold the text until then.
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(value.XupdateModuleValueXML(&stream));
    }
    return file.loadFileAsString();
}

/** A value read from the first element of the text. */
std::unique_ptr<XDormekModuleValue> xread(const juce::String& text)
{
    auto element = XtestParseXML(text);
    EXPECT_NE(element, nullptr) << text;
    auto value = std::make_unique<XDormekModuleValue>();
    // The check is repeated because an EXPECT does not stop the function. Text that fails to parse
    // gives a default value, so callers never receive null.
    if (element != nullptr)
        EXPECT_TRUE(value->XloadModuleValueXML(element.get()));
    return value;
}

juce::var xbytes(std::initializer_list<unsigned char> bytes)
{
    // A var built from a MemoryBlock holds binary data, which has its own type code and is written
    // as hexadecimal text.
    juce::MemoryBlock block;
    for (auto b : bytes)
        block.append(&b, 1);
    return juce::var(block);
}

XDormekModuleValue* xfilled(XDormekModuleValue& v, const char* owner, const char* module, int channel, int aux,
                            unsigned char modType, unsigned char paramID)
{
    // The channel and aux set here are the display fields, not the channelID and auxID of the
    // description, so the key does not reflect them.
    v.ownerName = owner;
    v.moduleName = module;
    v.displayChannel = channel;
    v.displayAux = aux;
    v.paramDescription.modType = modType;
    v.paramDescription.paramID = paramID;
    return &v;
}
} // namespace

TEST(XModuleValue, WritesTheExactElementPerDataTypeAndReadsItBack)
{
    XTestAppFolder app;
    struct XWriteCase
    {
        juce::var value;
        unsigned char modType, channel, aux, paramID;
        const char* written;
    };
    // Integers are type 0 and are written without VT; flags, doubles, strings and binary data
    // carry 1 to 4. A flag is written as 1, and binary data as two lower-case digits per byte, so
    // 0x0A and 0xFF give 0aff.
    const XWriteCase cases[] = {
        { juce::var(-80000), 1, 0, 0, 5, "\n<DSP_V MT=\"1\" C=\"0\" A=\"0\" P=\"5\" V=\"-80000\"></DSP_V>" },
        { juce::var(0), 0, 0, 0, 0, "\n<DSP_V MT=\"0\" C=\"0\" A=\"0\" P=\"0\" V=\"0\"></DSP_V>" },
        { juce::var(true), 2, 255, 3, 9, "\n<DSP_V MT=\"2\" C=\"255\" A=\"3\" P=\"9\" VT=\"1\" V=\"1\"></DSP_V>" },
        { juce::var(0.5), 0, 1, 0, 2, "\n<DSP_V MT=\"0\" C=\"1\" A=\"0\" P=\"2\" VT=\"2\" V=\"0.5\"></DSP_V>" },
        { juce::var("a&b<c>\"d"), 0, 0, 0, 1,
          "\n<DSP_V MT=\"0\" C=\"0\" A=\"0\" P=\"1\" VT=\"3\" V=\"a&amp;b&lt;c&gt;&quot;d\"></DSP_V>" },
        { xbytes({ 0x0A, 0xFF }), 0, 0, 0, 3, "\n<DSP_V MT=\"0\" C=\"0\" A=\"0\" P=\"3\" VT=\"4\" V=\"0aff\"></DSP_V>" },
    };
    for (const auto& c : cases)
    {
        XDormekModuleValue value;
        juce::var v = c.value;
        value.XsetValue(v);
        value.paramDescription.modType = c.modType;
        value.paramDescription.channelID = c.channel;
        value.paramDescription.auxID = c.aux;
        value.paramDescription.paramID = c.paramID;
        const auto file = app.file("value.xml");
        EXPECT_EQ(xwrite(value, file), c.written);

        auto back = xread(file.loadFileAsString());
        EXPECT_EQ(back->XgetValueType(), value.XgetValueType()) << c.written;
        EXPECT_EQ(back->XgetValue(), c.value) << c.written;
        // Comparing keys checks all four fields at once: 2, 255, 3 and 9 pack to 0x02FF0309.
        EXPECT_EQ(back->XgenerateParamKey(), value.XgenerateParamKey()) << c.written;
    }
}

TEST(XModuleValue, ReadsTypesKeysAndUnknownTypeCodesAsTheyStand)
{
    XTestAppFolder app;
    struct XReadCase
    {
        const char* element;
        int type;
        juce::var value;
        unsigned int key;
    };
    // The text "TRUE" reads as false, while "1" reads as true. An integer takes the leading
    // digits, so "12abc" gives 12, and a missing V gives zero. The long attribute names count only
    // when MOD_DEF_NAME is present, which is why the same four fields give key 0x01020304 in one
    // row and 0 in the next. Fields are one byte wide, so MT 257 becomes 1.
    const XReadCase cases[] = {
        { "<DSP_V MT=\"1\" P=\"5\" VT=\"1\" V=\"TRUE\"/>", 1, juce::var(false), 0x01000005 },
        { "<DSP_V VT=\"1\" V=\"1\"/>", 1, juce::var(true), 0 },
        { "<DSP_V V=\"12abc\"/>", 0, juce::var(12), 0 },
        { "<DSP_V VT=\"2\"/>", 2, juce::var(0.0), 0 },
        { "<DSP_V MOD_DEF_NAME=\"EQ\" MOD_TYPE=\"1\" CHNL_ID=\"2\" AUX_ID=\"3\" PARAM_ID=\"4\"/>", 0, juce::var(0),
          0x01020304 },
        { "<DSP_V MOD_TYPE=\"1\" CHNL_ID=\"2\" AUX_ID=\"3\" PARAM_ID=\"4\"/>", 0, juce::var(0), 0 },
        { "<DSP_V MT=\"0\" C=\"255\" A=\"0\" P=\"6\"/>", 0, juce::var(0), 0xFF0006 },
        { "<DSP_V MT=\"257\" P=\"6\"/>", 0, juce::var(0), 0x01000006 },
        { "<DSP_V VT=\"7\" V=\"5\"/>", 7, juce::var(0), 0 },
        { "<DSP_V VT=\"-3\"/>", -3, juce::var(0), 0 },
    };
    for (const auto& c : cases)
    {
        auto value = xread(c.element);
        EXPECT_EQ(value->XgetValueType(), c.type) << c.element;
        EXPECT_EQ(value->XgetValue(), c.value) << c.element;
        EXPECT_EQ(value->XgenerateParamKey(), c.key) << c.element;
    }

    // An unknown type code goes back out as it came, with an empty value.
    auto unknown = xread("<DSP_V VT=\"7\" V=\"5\"/>");
    // The type code survives the round trip but the original 5 does not, because the reader takes
    // no value for a code it does not know.
    EXPECT_EQ(xwrite(*unknown, app.file("value.xml")),
              "\n<DSP_V MT=\"0\" C=\"0\" A=\"0\" P=\"0\" VT=\"7\" V=\"\"></DSP_V>");
}

TEST(XModuleValue, TheKeyStaysCachedUntilRegeneratedAndACopyTakesBytesButNotDisplayData)
{
    XDormekModuleValue value;
    value.paramDescription.paramID = 5;
    EXPECT_EQ(value.XgenerateParamKey(), 5u);
    value.paramDescription.modType = 1;
    // The first call cached the key, so the new module type does not show yet. Code that edits the
    // description after a key was requested must call XregenerateParamKey, which here gives
    // 0x01000005.
    EXPECT_EQ(value.XgenerateParamKey(), 5u);
    EXPECT_EQ(value.XregenerateParamKey(), 0x01000005u);
    EXPECT_EQ(value.XgenerateParamKey(), 0x01000005u);

    value.ownerName = "DSP 1";
    juce::var text("x");
    value.XsetValue(text);
    XDormekModuleValue copy;
    // Type, data and key come across, but the owner name stays empty, so a copy needs its display
    // data filled in again before it can be sorted.
    copy.XcopyFromDSPValueObject(&value);
    EXPECT_EQ(copy.XgetValueType(), (int) X_VALUE_TYPE_STRING);
    EXPECT_EQ(copy.XgetValue(), juce::var("x"));
    EXPECT_EQ(copy.XgenerateParamKey(), 0x01000005u);
    EXPECT_TRUE(copy.ownerName.isEmpty());

    // A 64-bit integer shares code 0 with a normal one, and an empty var falls under 4, the code
    // of binary data.
    for (const auto& [v, type] : std::initializer_list<std::pair<juce::var, int>> {
             { juce::var(1), 0 }, { juce::var((juce::int64) 1 << 40), 0 }, { juce::var(false), 1 },
             { juce::var(1.5), 2 }, { juce::var("s"), 3 }, { xbytes({ 1 }), 4 }, { juce::var(), 4 } })
        EXPECT_EQ(XModuleValue::XdataTypeOfVar(v), type) << v.toString();
}

TEST(XModuleValue, ComparatorOrdersByOwnerModuleChannelAuxAndParameterButNotModType)
{
    struct XShown
    {
        const char* owner;
        const char* module;
        int channel, aux;
        unsigned char modType, paramID;
    };
    struct XOrderCase
    {
        XShown first, second;
        int sign;
    };
    // Most rows set a later field against the deciding one. In the first, parameter 9 is above 1
    // but aux -1 already decides. In the fourth, channel 1 beats 0 although aux and parameter
    // point the other way. In the sixth, owner A comes before B despite module Z. The last row has
    // no owner or module on one side, and the result is 0 whatever the parameters are.
    const XOrderCase cases[] = {
        { { "DSP", "EQ", 0, -1, 5, 9 }, { "DSP", "EQ", 0, 0, 1, 1 }, -1 }, // aux -1 first
        { { "DSP", "EQ", 0, 2, 9, 1 }, { "DSP", "EQ", 0, 2, 0, 4 }, -1 },  // then parameter ID
        { { "DSP", "EQ", 0, 2, 9, 4 }, { "DSP", "EQ", 0, 2, 0, 4 }, 0 },   // mod type takes no part
        { { "DSP", "EQ", 1, 0, 0, 0 }, { "DSP", "EQ", 0, 9, 0, 9 }, 1 },   // channel before aux
        { { "DSP", "B", 0, 0, 0, 0 }, { "DSP", "A", 0, 0, 0, 0 }, 1 },
        { { "A", "Z", 0, 0, 0, 0 }, { "B", "A", 0, 0, 0, 0 }, -1 },
        { { "A", "Z", 0, 0, 0, 9 }, { "", "", 0, 0, 0, 0 }, 0 }, // display data not filled
    };
    for (const auto& c : cases)
    {
        XDormekModuleValue a, b;
        xfilled(a, c.first.owner, c.first.module, c.first.channel, c.first.aux, c.first.modType, c.first.paramID);
        xfilled(b, c.second.owner, c.second.module, c.second.channel, c.second.aux, c.second.modType,
                c.second.paramID);
        const int result = XDormekModuleValueComparator::compareElements(&a, &b);
        // Only the sign of the comparison counts, so any positive result is reduced to 1 and any
        // negative one to -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.first.owner << c.first.module << c.first.aux;
    }
    // A null element must not be dereferenced; it compares as equal to this unfilled value.
    XDormekModuleValue lone;
    EXPECT_EQ(XDormekModuleValueComparator::compareElements(&lone, nullptr), 0);
}
