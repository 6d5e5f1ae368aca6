#include <gtest/gtest.h>
#include "ids/XDSPModuleDescription.h"
#include "tests/ids/XParameterIDTestSupport.h"

namespace
{
struct DescriptionReadCase
{
    const char* name;
    const char* element;
    uint64_t physicalID;
    unsigned short devicePermID;
    unsigned short modulePermID;
    const char* moduleName;
    unsigned char modType, channel, aux, param;
};

const DescriptionReadCase C_readCases[] = {
    { "short form", "<E MN=\"PEQ____0\" MID=\"12\" DEVICE_PHYSICAL_ID=\"1234567890123\" DEVICE_PERM_ID=\"3\" "
                    "MT=\"1\" C=\"2\" A=\"3\" P=\"4\"/>",
      1234567890123ull, 3, 12, "PEQ____0", 1, 2, 3, 4 },
    { "long form wins over the short one", "<E MOD_DEF_NAME=\"GEQ____1\" MOD_ID=\"9\" DEV_ID=\"4\" MN=\"X\" MID=\"5\" "
                                           "DEVICE_PHYSICAL_ID=\"77\" MT=\"8\" MOD_TYPE=\"6\" CHNL_ID=\"7\" AUX_ID=\"8\" PARAM_ID=\"9\"/>",
      0, 4, 9, "GEQ____1", 6, 7, 8, 9 },
    { "empty long name reads the short form", "<E MOD_DEF_NAME=\"\" MN=\"NADD___0\" MID=\"2\" MT=\"5\"/>", 0, 0, 2,
      "NADD___0", 5, 0, 0, 0 },
    { "missing attributes are 0", "<E/>", 0, 0, 0, "", 0, 0, 0, 0 },
    { "low bits and lenient numbers", "<E MN=\"A\" MID=\"65537\" MT=\"300\" C=\" 7x\" A=\"-1\" P=\"abc\"/>", 0, 0, 1, "A",
      44, 7, 255, 0 },
    // Written as unsigned decimal: a physical ID above the signed range reads back whole, and the
    // signed form of the same bits is the same ID.
    { "physical ID above the signed range", "<E MN=\"A\" DEVICE_PHYSICAL_ID=\"18446744073709551615\"/>",
      0xFFFFFFFFFFFFFFFFull, 0, 0, "A", 0, 0, 0, 0 },
    { "physical ID in signed form", "<E MN=\"A\" DEVICE_PHYSICAL_ID=\"-1\"/>", 0xFFFFFFFFFFFFFFFFull, 0, 0, "A", 0, 0,
      0, 0 },
};
} // namespace

TEST(XDSPModuleDescription, ReadsShortAndLongForms)
{
    for (const auto& c : C_readCases)
    {
        SCOPED_TRACE(c.name);
        auto element = Xelement(c.element);
        ASSERT_NE(element, nullptr);
        XDSPModuleDescription module;
        module.devicePhysicalID = 99; // the long form resets it
        module.XloadDSPModuleDescriptionXMLAttribute(element.get());
        XDSPParameterDescription param;
        param.XloadDSPParamDescriptionXMLAttribute(element.get());
        EXPECT_EQ(module.devicePhysicalID, c.physicalID);
        EXPECT_EQ(module.deviceProjectPermID, c.devicePermID);
        EXPECT_EQ(module.modulePermID, c.modulePermID);
        EXPECT_EQ(module.moduleDefinitionName, c.moduleName);
        EXPECT_EQ(param.modType, c.modType);
        EXPECT_EQ(param.channelID, c.channel);
        EXPECT_EQ(param.auxID, c.aux);
        EXPECT_EQ(param.paramID, c.param);
    }
}

TEST(XDSPModuleDescription, WritesShortFormLeavingOutZeroIDs)
{
    XTestAppFolder folder;
    XDSPModuleDescription module;
    module.moduleDefinitionName = "PEQ____0";
    XDSPParameterDescription param;
    auto write = [&](juce::FileOutputStream* s)
    { return module.XupdateDSPModuleDescriptionXMLAttribute(s) && param.XupdateDSPParamDescriptionXMLAttribute(s); };

    EXPECT_EQ(XwriteToText(folder, write), " MN=\"PEQ____0\" MT=\"0\" C=\"0\" A=\"0\" P=\"0\"");

    module = { 0xFFFFFFFFFFFFFFFFull, 65535, 300, "A\"&<B>" };
    param = { 200, 1, 2, 3 };
    const juce::String text = XwriteToText(folder, write);
    EXPECT_EQ(text, " MN=\"A&quot;&amp;&lt;B&gt;\" MID=\"300\" DEVICE_PHYSICAL_ID=\"18446744073709551615\" "
                    "DEVICE_PERM_ID=\"65535\" MT=\"200\" C=\"1\" A=\"2\" P=\"3\"");

    // The escaped name reads back as it was.
    auto element = XparseElement("<E" + text + "/>");
    ASSERT_NE(element, nullptr);
    XDSPModuleDescription back;
    back.XloadDSPModuleDescriptionXMLAttribute(element.get());
    EXPECT_EQ(back.moduleDefinitionName, "A\"&<B>");
    EXPECT_EQ(back.modulePermID, 300);
}
