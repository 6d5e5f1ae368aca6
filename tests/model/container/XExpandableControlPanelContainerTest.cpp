// The expandable panel fills itself from a panel file of a bare name in the store folder of the
// application folder: directories, FIFOs, paths and names that leave the folder are refused unread.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/container/XContainerObjectCreators.h"
#include "model/container/XExpandableControlPanelContainer.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
std::unique_ptr<XExpandableControlPanelContainer> makePanel()
{
    XContainerObjectCreators::Xregister();
    return std::unique_ptr<XExpandableControlPanelContainer>(dynamic_cast<XExpandableControlPanelContainer*>(
        XBaseObject::XcreateObject(XExpandableControlPanelContainer::C_objectID, nullptr, nullptr)));
}
} // namespace

TEST(ExpandablePanel, LoadsOnlyFromARegularFileOfABareNameInTheStore)
{
    XTestLogCapture log; // in a fresh application folder of its own
    const juce::File app(XSystemSetting::C_Singleton.applicationFolder);
    const juce::File store = app.getChildFile("AWSchematicStore");
    ASSERT_TRUE(store.createDirectory());
    const juce::String panel = "<DOC><CONTROL_PANEL NAME=\"no\"/><expanable_panel NAME=\"First\"/>"
                               "<EXPANABLE_PANEL NAME=\"Second\"/></DOC>";
    ASSERT_TRUE(store.getChildFile("good.xml").replaceWithText(panel));
    ASSERT_TRUE(store.getChildFile("other.xml").replaceWithText("<DOC><CONTROL_PANEL/></DOC>"));
    ASSERT_TRUE(store.getChildFile("broken.xml").replaceWithText("<DOC><EXPANABLE_PANEL"));
    ASSERT_TRUE(store.getChildFile("empty.xml").create());
    ASSERT_TRUE(store.getChildFile("dir.xml").createDirectory());
    ASSERT_EQ(::mkfifo(store.getChildFile("fifo.xml").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE(app.getChildFile("outside.xml").replaceWithText(panel));

    const juce::String notFound = "XExpandableControlPanelContainer::xcheckAWSuperModulePanelResource: Panel file not found : ";
    const juce::String parse = "XExpandableControlPanelContainer->XloadContainerXMLFromResource: Cannot Parse XML from resource:";
    struct Case { juce::String name; bool loaded; juce::String logged; };
    const Case cases[] = {
        { "good.xml", true, {} },
        { "other.xml", false, "XExpandableControlPanelContainer->XloadContainerXMLFromResource: Node NOT found:" },
        { "broken.xml", false, parse + "broken.xml" },
        { "empty.xml", false, {} },
        { "dir.xml", false, notFound + "dir.xml" },
        { "fifo.xml", false, notFound + "fifo.xml" },
        { "missing.xml", false, notFound + "missing.xml" },
        { "../x", false, notFound + "../x" },
        { "../outside.xml", false, notFound + "../outside.xml" },
        { app.getChildFile("outside.xml").getFullPathName(), false, notFound + app.getChildFile("outside.xml").getFullPathName() },
        { "", false, notFound },
    };
    for (const Case& c : cases)
    {
        auto expandable = makePanel();
        ASSERT_NE(expandable, nullptr);
        const juce::String freshName = expandable->name;
        const int before = log.count("XExpandableControlPanelContainer");
        const int beforeLine = c.logged.isEmpty() ? 0 : log.count(c.logged);
        EXPECT_EQ(expandable->XloadContainerXMLFromResource(c.name.toRawUTF8()), c.loaded) << c.name;
        EXPECT_EQ(log.count("XExpandableControlPanelContainer"), before + (c.logged.isEmpty() ? 0 : 1)) << c.name;
        if (c.logged.isNotEmpty())
            EXPECT_EQ(log.count(c.logged), beforeLine + 1) << c.name;
        EXPECT_EQ(expandable->name, c.loaded ? juce::String("First") : freshName) << c.name;
    }
    for (unsigned int mask : { 0u, 1u << 5, 0xFFFFFFFFu })
        EXPECT_FALSE(makePanel()->XallowComponentPaste(mask));
}
