// The audio-weaver module: its channel count in the file, and the "dspctrl" entries its super
// module writes into a Dalmirante netlist, read from a fixture class definition and control list.
#include <gtest/gtest.h>

#include "ids/XDSPParameterID.h"
#include "model/dsp/XAWDSPModuleComponent.h"
#include "object/XAWDSPModuleDefinition.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"
#include "tests/object/XDefinitionTestSupport.h"

namespace
{
/** An AW class 0x1F with parameters "gain" (DEFAULT 6, -80 to 12) and "mute", entered in the
    definition libraries for the test, and a super module "SM1" whose control list names it. */
class XAWModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto element = XparseElement("<DEFINITION ID=\"4100\" NAME=\"AWGain\" CLASS_ID=\"0x1F\">"
                                     "<AW_DSP_PARAMETER ID=\"1\" NAME=\"gain\" DEFAULT=\"6\" D_MIN=\"-80\" D_MAX=\"12\"/>"
                                     "<AW_DSP_PARAMETER ID=\"2\" NAME=\"mute\" DEFAULT=\"0\" D_MIN=\"0\" D_MAX=\"1\"/>"
                                     "</DEFINITION>");
        ASSERT_TRUE(library().xloadComponentDefinition(element.get()));
        auto store = folder.get().getChildFile("AWSchematicStore");
        store.createDirectory();
        store.getChildFile("SM1.controlList").replaceWithText(R"([
            {"mod_name": "Gain1", "classID": "0x1F", "ID": 7, "ctrlList": [
                {"ctrl_name": "gain", "handle": "0xA0B", "mask": 1, "size": 3},
                {"ctrl_name": "mute", "handle": 1, "mask": 1, "size": 0},
                {"ctrl_name": "unknown", "handle": 2, "mask": 1, "size": 2}]},
            {"mod_name": "Other", "classID": "0x99", "ID": 8, "ctrlList": [
                {"ctrl_name": "gain", "handle": 3, "mask": 1, "size": 1}]}
        ])");
        auto superElement = XparseElement("<DEFINITION ID=\"5000\" NAME=\"SM1\"/>");
        super.XloadXML(superElement.get());
    }
    void TearDown() override
    {
        if (auto* definition = library().XgetDefinitionByClassID(0x1F))
            library().xremoveDefinition(definition);
    }
    static XAWDSPDefinitionLibrary& library() { return XDefinitionLibraryManager::C_Singleton.awDSPLibrary; }

    XAWDSPModuleComponent* xmodule(XDSPModuleDefinition& definition)
    {
        auto* module = new XAWDSPModuleComponent();
        module->objectID = 1;
        module->parent = &schematic.page;
        module->XobjectInitialize();
        module->definition = &definition;
        module->dspDeviceType = 2;
        module->currentValueSet = std::make_unique<XModulePreset>();
        schematic.page.XaddChild(module);
        module->XupdateParentContainer(&schematic.page);
        return module;
    }

    XDefinitionTestFolder folder;
    XAWSuperModuleDefinition super;
    XTestDSPSchematic schematic;
};

juce::String xentry(const juce::String& resource, const juce::String& dsp, const char* target, const juce::String& value)
{
    return "  {\n    \"resource\":\"" + resource + "\",\n    \"alias\":\"AliasTest\",\n    \"dsp string\":\"" + dsp
           + "\",\n" + (target != nullptr ? juce::String("    \"target\":\"") + target + "\",\n" : juce::String())
           + "    \"default\":\"" + value + "\",\n    \"min\":\"-80\",\n    \"max\":\"12\"\n  }";
}
} // namespace

TEST_F(XAWModuleTest, EveryElementOfAKnownControlBecomesOneEntry)
{
    struct Case
    {
        int core;
        const char* target;
    };
    for (const Case c : { Case { 1, "awdsp" }, Case { 0, "xdsp1" }, Case { 2, "xdsp2" }, Case { 5, nullptr } })
    {
        XAWDSPModuleComponent* module = xmodule(super);
        module->coreNumber = c.core;
        // Element 1 holds a value; elements 0 and 2 take the definition's DEFAULT.
        const int key = XDSPParameterID::Xgenerate32BitTextHash("/awdsp/Gain1/gain/1");
        ASSERT_TRUE(module->XsetCurrentValue((unsigned int) key, -20));
        XDSPDalmiranteNetlist netlist;
        netlist.XinitializeNetlistHeader(3, 3);
        unsigned int parameters = 12, readBacks = 4;
        EXPECT_TRUE(module->XwriteNetlistParam(parameters, readBacks, &netlist));
        EXPECT_EQ(parameters, 12u);
        EXPECT_EQ(readBacks, 4u);
        EXPECT_EQ(netlist.parameterText,
                  xentry("/awdsp/Gain1/gain/0", "dspctrl 1 0 7 0x00000a0b 0 1", c.target, "6") + ",\n"
                      + xentry("/awdsp/Gain1/gain/1", "dspctrl 1 0 7 0x00000a0b 1 1", c.target, "-20") + ",\n"
                      + xentry("/awdsp/Gain1/gain/2", "dspctrl 1 0 7 0x00000a0b 2 1", c.target, "6"))
            << c.core;
    }
}

TEST_F(XAWModuleTest, OtherDefinitionsAndFamiliesWriteNothing)
{
    XAWDSPModuleDefinition* plain = library().XgetDefinitionByClassID(0x1F);
    ASSERT_NE(plain, nullptr);
    XAWDSPModuleComponent* plainModule = xmodule(*plain);
    XAWDSPModuleComponent* superModule = xmodule(super);
    XDSPDalmiranteNetlist dalmirante;
    dalmirante.XinitializeNetlistHeader(3, 1);
    XDSPKaltorNetlist kaltor;
    kaltor.XinitializeNetlistHeader(3, 1);
    unsigned int parameters = 0, readBacks = 0;
    EXPECT_TRUE(plainModule->XwriteNetlistParam(parameters, readBacks, &dalmirante));
    EXPECT_TRUE(superModule->XwriteNetlistParam(parameters, readBacks, &kaltor));
    EXPECT_TRUE(superModule->XwriteNetlistParam(parameters, readBacks, nullptr));
    EXPECT_TRUE(dalmirante.parameterText.isEmpty());
    EXPECT_EQ(kaltor.parameterTargetLength, 0u);
}

TEST_F(XAWModuleTest, ChannelCountInTheFile)
{
    struct Case
    {
        int channels;
        const char* written; // the NUM_CH attribute, or null when none is written
        int readBack;
    };
    for (const Case c : { Case { 2, " NUM_CH=\"2\"", 2 }, Case { 1, nullptr, 1 }, Case { -3, " NUM_CH=\"-3\"", -3 } })
    {
        XAWDSPModuleComponent* module = xmodule(super);
        if (c.channels == 2)
            EXPECT_EQ(module->numChannels, 2) << "a new module";
        module->numChannels = c.channels;
        const juce::File file = folder.get().getChildFile("module.xml");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            stream.writeText("<COMPONENT", false, false, nullptr);
            ASSERT_TRUE(module->XupdateXMLAttribute(&stream, false, false));
            stream.writeText("/>", false, false, nullptr);
        }
        const juce::String text = file.loadFileAsString();
        EXPECT_EQ(text.contains("NUM_CH"), c.written != nullptr) << text;
        if (c.written != nullptr)
            EXPECT_TRUE(text.contains(c.written)) << text;
        auto element = XparseElement(text);
        ASSERT_NE(element, nullptr);
        XAWDSPModuleComponent* loaded = xmodule(super);
        loaded->XloadXMLAttribute(element.get());
        EXPECT_EQ(loaded->numChannels, c.readBack) << text;
    }
}

TEST_F(XAWModuleTest, EntriesStopAtTheNetlistsParameterLimit)
{
    XAWDSPModuleComponent* module = xmodule(super);
    XDSPDalmiranteNetlist netlist;
    netlist.XinitializeNetlistHeader(3, 1);
    unsigned int parameters = XDSPCompilableComponent::C_parameterLimit - 1, readBacks = 0;
    EXPECT_FALSE(module->XwriteNetlistParam(parameters, readBacks, &netlist));
    EXPECT_EQ(netlist.parameterText.fromFirstOccurrenceOf("{", false, false).contains("{"), true) << "two written";
    EXPECT_FALSE(netlist.parameterText.contains("/awdsp/Gain1/gain/2"));
}
