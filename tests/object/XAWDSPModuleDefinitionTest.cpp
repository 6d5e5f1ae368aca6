/*
 * Small XML definitions and control list texts are loaded here, and the resulting fields and
 * logged messages are checked. The super module tests share a fixture that first writes the list
 * into the test folder and then loads a definition whose name selects that file. The other tests
 * load parameters straight from XML, or put whole definitions into a library and look them up by
 * class ID. Messages gather in the test folder over all loads of a test, so their order is part of
 * what is checked.
 */
#include <gtest/gtest.h>
#include "object/XAWDSPModuleDefinition.h"
#include "tests/object/XDefinitionTestSupport.h"

namespace
{
/** A super module named "SM1" whose control list is written into the test folder. */
class XAWSuperModuleTest : public ::testing::Test
{
protected:
    // The list must be on disk before XloadXML runs, since loading the definition reads it. The ID
    // 5000 is expected whatever the list holds: a missing or broken list does not fail the module
    // itself.
    std::unique_ptr<XAWSuperModuleDefinition> xload(const juce::String& controlList, const juce::String& moduleName = "SM1")
    {
        auto store = folder.get().getChildFile("AWSchematicStore");
        store.createDirectory();
        // Empty text writes no file, which is how a test gets the missing list; blank text such as
        // spaces is still written.
        if (controlList.isNotEmpty())
            store.getChildFile(moduleName + ".controlList").replaceWithText(controlList);
        auto element = XparseElement("<DEFINITION ID=\"5000\" NAME=\"" + moduleName + "\"/>");
        auto module = std::make_unique<XAWSuperModuleDefinition>();
        EXPECT_EQ(module->XloadXML(element.get()), 5000u);
        return module;
    }

    XDefinitionTestFolder folder;
};

const char* const C_controlError = "XAWSuperModuleDefinition->XloadXML: Error loading super module control list.";
} // namespace

TEST_F(XAWSuperModuleTest, SubModulesAndControlsReadWithHexadecimalValues)
{
    // Two of the four entries survive. "mute" has no size and "NoClass" no classID, and both are
    // dropped without a message; the second "gain" and the second "Gain1" are dropped with one.
    auto module = xload(R"([
        {"mod_name": "Gain1", "classID": "0x1F", "ID": 7, "ctrlList": [
            {"ctrl_name": "gain", "handle": "0x102", "mask": 10, "size": "1FF"},
            {"ctrl_name": "mute", "handle": 1, "mask": 2},
            {"ctrl_name": "gain", "handle": 5, "mask": 5, "size": 1}]},
        {"mod_name": "NoClass"},
        {"mod_name": "Gain1", "classID": 3, "ctrlList": [{"ctrl_name": "x", "handle": 1, "mask": 1, "size": 1}]},
        {"classID": "2", "mod_name": "Eq"}
    ])");
    ASSERT_EQ(module->subModuleOrder.size(), 2);
    auto* gain = module->subModuleOrder[0];
    EXPECT_EQ(gain->name, "Gain1");
    EXPECT_EQ(gain->classID, 31u);
    EXPECT_EQ(gain->id, 7);
    ASSERT_EQ(gain->controlOrder.size(), 1);
    EXPECT_EQ(gain->controlOrder[0]->handle, 258u);
    EXPECT_EQ(gain->controlOrder[0]->mask, 16u); // the JSON number 10 read as hexadecimal text
    EXPECT_EQ(gain->controlOrder[0]->size, 255); // 0x1FF cut to 8 bits
    EXPECT_EQ(module->subModuleOrder[1]->id, 0);
    EXPECT_EQ(folder.messages(), juce::StringArray({ "XAWSubModuleDefinition::XaddControl: Duplicate control name : gain",
                                                     "XAWSuperModuleDefinition::XaddSubModule: Duplicate sub module name : Gain1" }));
}

TEST_F(XAWSuperModuleTest, ListsThatHoldNoArrayGiveNoSubModules)
{
    // Both texts are non-empty, so a file exists each time: blank content and a single object
    // count as an empty list, not as an error.
    for (auto text : { "   \n ", "{\"mod_name\": \"a\", \"classID\": 1}" })
    {
        auto module = xload(text);
        EXPECT_TRUE(module->subModuleOrder.isEmpty()) << text;
    }
    EXPECT_FALSE(folder.messages().contains(C_controlError));
}

TEST_F(XAWSuperModuleTest, QuotedAndEscapedListIsUnwrapped)
{
    // The whole file is one JSON string. Unwrapped it reads [{"mod_name": "A", "classID": "10"}],
    // and "10" is hexadecimal, so 16.
    auto module = xload(R"("[{\"mod_name\": \"A\", \"classID\": \"10\"}]")");
    ASSERT_EQ(module->subModuleOrder.size(), 1);
    EXPECT_EQ(module->subModuleOrder[0]->classID, 16u);
}

TEST_F(XAWSuperModuleTest, MissingOrBrokenListKeepsTheModuleWithoutSubModules)
{
    auto missing = xload({}, "NoList");
    EXPECT_TRUE(missing->subModuleOrder.isEmpty());
    // Escaped quotes inside a name, in a list that is not itself quoted, make the load report an
    // error.
    auto broken = xload(R"([{"mod_name": "a \"b\"", "classID": 1}])", "Broken");
    EXPECT_TRUE(broken->subModuleOrder.isEmpty());
    const auto messages = folder.messages();
    // Each failed load logs two messages, the specific one first and then the general one, so the
    // missing list fills 0 and 1 and the broken one 2 and 3.
    EXPECT_TRUE(messages[0].startsWith("XAWSuperModuleDefinition::XloadSuperModuleControlList: File Not Found : "));
    EXPECT_EQ(messages[1], C_controlError);
    EXPECT_TRUE(messages[2].startsWith("XAWSuperModuleDefinition::XloadSuperModuleControlList: Error loading in control list : "));
    EXPECT_EQ(messages[3], C_controlError);
}

TEST_F(XAWSuperModuleTest, NameThatWouldLeaveTheStoreNamesNoFile)
{
    // This valid list lies one level above the store, just where "../escape" would lead. If the
    // name were used as a path, a sub module "a" would appear.
    folder.get().getChildFile("escape.controlList").replaceWithText("[{\"mod_name\": \"a\", \"classID\": 1}]");
    auto module = xload({}, "../escape");
    EXPECT_TRUE(module->subModuleOrder.isEmpty());
}

TEST(XAWDSPModuleDefinitionTest, ParametersFoundByIDAndFirstByName)
{
    XDefinitionTestFolder folder;
    // IDs are kept as signed char, so 255 becomes -1 and is refused with the same message as the
    // repeated 1.
    auto element = XparseElement("<DEFINITION ID=\"4100\" NAME=\"AWGain\" CLASS_ID=\"0x0000BEEF\">"
                                 "<AW_DSP_PARAMETER ID=\"1\" NAME=\"gain\" D_MAX=\"10\"/><AW_DSP_PARAMETER ID=\"2\" NAME=\"gain\" D_MAX=\"20\"/>"
                                 "<AW_DSP_PARAMETER ID=\"1\" NAME=\"dup\"/><AW_DSP_PARAMETER ID=\"255\" NAME=\"neg\"/></DEFINITION>");
    XAWDSPModuleDefinition module;
    EXPECT_EQ(module.XloadXML(element.get()), 4100u);
    EXPECT_EQ(module.classID, 0xBEEFu);
    EXPECT_EQ(module.parameterOrder, juce::Array<signed char>({ 1, 2 }));
    ASSERT_NE(module.XgetParameterDefinition("gain"), nullptr);
    EXPECT_EQ(module.XgetParameterDefinition("gain")->maximum, 10);
    EXPECT_EQ(module.XgetParameterDefinition("Gain"), nullptr);
    EXPECT_EQ(module.XgetParameterDefinition("dup"), nullptr);
    EXPECT_EQ(folder.messages(), juce::StringArray({ "XAWDSPModuleDefinition->XloadXML: Duplicate parameter ID :1",
                                                     "XAWDSPModuleDefinition->XloadXML: Duplicate parameter ID :-1" }));
}

TEST(XAWDSPModuleDefinitionTest, ClassIDMapHoldsOnlyKeptRecordsAndEmptiesWithTheLibrary)
{
    XDefinitionTestFolder folder;
    XAWDSPDefinitionLibrary library;
    auto first = XparseElement("<DEFINITION ID=\"4100\" NAME=\"A\" CLASS_ID=\"10\"/>");
    auto later = XparseElement("<DEFINITION ID=\"4101\" NAME=\"B\" CLASS_ID=\"0x10\"/>");
    auto refused = XparseElement("<DEFINITION ID=\"4101\" NAME=\"C\" CLASS_ID=\"20\"/>");
    EXPECT_TRUE(library.xloadComponentDefinition(first.get()));
    EXPECT_TRUE(library.xloadComponentDefinition(later.get()));
    // Loading returns true for the refused record too, although ID 4101 is taken, so only the
    // lookup of class 0x20 shows that it was not kept.
    EXPECT_TRUE(library.xloadComponentDefinition(refused.get()));
    EXPECT_EQ(library.XgetDefinitionByClassID(0x10), library.XgetDefinition(4101u)); // the later one
    EXPECT_EQ(library.XgetDefinitionByClassID(0x20), nullptr);                     // refused: no entry
    library.XcleanupLibraries();
    EXPECT_EQ(library.XgetDefinitionByClassID(0x10), nullptr);
}
