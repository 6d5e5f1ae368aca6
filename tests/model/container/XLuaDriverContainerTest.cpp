// The Lua driver document: definition and interface pages written side by side inside a LIBRARY
// envelope and read back both by the definition reader and by the container; the readers' choice
// among several halves, the setters and the property rows.
#include <gtest/gtest.h>

#include "core/XXMLUtility.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelLuaContainer.h"
#include "model/container/XLuaDriverContainer.h"
#include "object/XPropertyDataList.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
std::unique_ptr<XLuaDriverContainer> makeDriver()
{
    XContainerObjectCreators::Xregister();
    return std::unique_ptr<XLuaDriverContainer>(dynamic_cast<XLuaDriverContainer*>(
        XBaseObject::XcreateObject(XLuaDriverContainer::C_objectID, nullptr, nullptr)));
}

/** The driver written into a file with the common envelope, its halves inside LIBRARY. */
juce::File writeDocument(XLuaDriverContainer& driver, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_FOREIGN_DEFINITION) && stream.writeText("\n<LIBRARY>", false, false, nullptr)
                && driver.XupdateXML(&stream, true, false, false) && stream.writeText("</LIBRARY>\n", false, false, nullptr)
                && XXMLUtility::XwriteXMLFooter(&stream));
    return file;
}
} // namespace

TEST(LuaDriverDocument, WrittenInALibraryEnvelopeReadsBackThroughBothReaders)
{
    XTestLogCapture log;
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    auto driver = makeDriver();
    ASSERT_NE(driver, nullptr);
    driver->driverDefinition.definitionID = 4500001;
    driver->driverDefinition.name = "Relay";
    driver->driverDefinition.script = "error('never run')";
    auto* page = dynamic_cast<XControlPanelLuaContainer*>(driver->XcreateDefaultChild());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name, "Page 1");
    juce::String version("2.0.1");
    driver->XsetDriverVersion(version);

    const juce::File file = writeDocument(*driver, folder.getChildFile("relay.xml"));
    juce::String error;
    auto root = XXMLUtility::XparseXMLFile(file, &error);
    ASSERT_NE(root, nullptr) << error;
    juce::XmlElement* library = root->getChildByName("LIBRARY");
    ASSERT_NE(library, nullptr);

    // The definition reader sees the DEFINITION of DRIVER_DEF.
    XLuaDeviceDriverDefinition definition;
    EXPECT_EQ(definition.XloadXML(library->getChildByName("DRIVER_DEF")->getChildByName("DEFINITION")), 4500001u);
    EXPECT_EQ(definition.version, "2.0.1");
    EXPECT_EQ(definition.script, "error('never run')");

    auto back = makeDriver();
    ASSERT_TRUE(back->XloadXML(library));
    EXPECT_EQ(back->driverDefinition.name, "Relay");
    ASSERT_EQ(back->XgetChildren().size(), 1);
    EXPECT_EQ(dynamic_cast<XControlPanelLuaContainer*>(back->XgetChildren()[0])->name, "Page 1");
    EXPECT_FALSE(back->modified);
    EXPECT_EQ(writeDocument(*back, folder.getChildFile("again.xml")).loadFileAsString(), file.loadFileAsString());
}

TEST(LuaDriverDocument, ReaderTakesTheFirstHalvesThatLoadInAnyLetterCase)
{
    XTestLogCapture log;
    const juce::String good = "<DEFINITION ID=\"4500002\" NAME=\"Good\"/>";
    struct Case { juce::String children; bool loaded; const char* logged; };
    const Case cases[] = {
        { "<DRIVER_DEF><DEFINITION/></DRIVER_DEF><driver_def>" + good + "</driver_def><lua_interface_def/>", true, nullptr },
        { "<DRIVER_DEF>" + good + "</DRIVER_DEF>", false, "XLuaDriverContainer::XloadXML: Interface tag not found!" },
        { "<LUA_INTERFACE_DEF/>", false, "XLuaDriverContainer::XloadXML: Driver tag not found!" },
    };
    for (const Case& c : cases)
    {
        auto driver = makeDriver();
        auto parsed = XparseForTest("<LIBRARY>" + c.children + "</LIBRARY>");
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(driver->XloadXML(parsed.get()), c.loaded) << c.children;
        if (c.loaded)
            EXPECT_EQ(driver->driverDefinition.name, "Good");
        if (c.logged != nullptr)
            EXPECT_EQ(log.count(c.logged), 1) << c.children;
    }
}

TEST(LuaDriverDocument, SettersMarkOnlyChangesAndRowsHideTheLayout)
{
    auto driver = makeDriver();
    juce::String text("1.0.0");
    driver->driverDefinition.version = "1.0.0";
    driver->modified = false;
    driver->XsetDriverVersion(text);
    EXPECT_FALSE(driver->modified);
    juce::String author("me");
    driver->XsetDriverAuthor(author);
    EXPECT_TRUE(driver->modified);
    EXPECT_EQ(driver->driverDefinition.author, "me");

    XPropertyDataList list;
    EXPECT_TRUE(driver->XloadPropertyAttributes(list, true, true));
    for (int row : { 1, 3, 4, 5, 6, 7, 8, 9, 22 })
        EXPECT_FALSE(list.rows[row].present) << row;
    EXPECT_TRUE(list.rows[203].present);
    EXPECT_FALSE(list.rows[203].readOnly);
    EXPECT_EQ(list.rows[203].value.toString(), "");

    juce::Array<XBaseObject*> editors;
    editors.add(driver.get()); // emptied first
    DormekEditingPanelType kind = 0;
    EXPECT_TRUE(driver->XcreateObjectEditor(nullptr, kind, editors));
    EXPECT_EQ(kind, 1);
    // The driver's form and its script designer, from the creators the editors register.
    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(editors[0]->objectID, XLuaDriverContainer::C_driverEditorObjectID);
    EXPECT_EQ(editors[1]->objectID, XLuaDriverContainer::C_scriptEditorObjectID);
    for (auto* editor : editors)
        delete editor;
}
