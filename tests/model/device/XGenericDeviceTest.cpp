// The generic device model: default pages from panel files of the "ThirdPartyControlScreen"
// folder only (names that lead elsewhere, other file types and broken pages), and the
// GENERIC_DEVICE element written to a real file and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XGenericDevice.h"
#include "tests/model/device/XNetworkDeviceTestSupport.h"

namespace
{
// Each test writes its own panel name into the child field of this ID's definition before it makes
// a model.
constexpr DormekObjectID C_genericID = 701004;

class GenericDevice : public XNetworkDeviceFixture
{
};
} // namespace

// A refused name must leave three things untouched: a null return, a model with no children and a
// log of the same length.
TEST_F(GenericDevice, NamesOutsideThePanelFolderGiveNoPagesAndNoLogLine)
{
    // Panel documents that would load if they were read: beside the folder, above it, and the
    // target of a link that leads out of it.
    const juce::String pages = page("Main") + page("Second");
    writeDocument(appFolder().getChildFile("Outside.xml"), 4, pages);
    writeDocument(appFolder().getChildFile("Settings.xml"), 4, pages);
    writeDocument(panelFolder().getChildFile("sub/Nested.xml"), 4, pages);
    // The link lies inside the panel folder and has an ordinary .xml name, so only following it to
    // its target shows that it leads out. The assert matters because a link that was never made
    // would also give no pages, and the case would pass without testing anything.
    ASSERT_EQ(::symlink(appFolder().getChildFile("Outside.xml").getFullPathName().toRawUTF8(),
                        panelFolder().getChildFile("Link.xml").getFullPathName().toRawUTF8()),
              0);
    // Written into the right folder with the same pages, but with 3 where the files that load have
    // 4.
    writeDocument(panelFolder().getChildFile("Schematic.xml"), 3, pages);
    ASSERT_TRUE(panelFolder().getChildFile("Folder.xml").createDirectory());

    for (const char* name : { "Outside.xml", "../Settings.xml", "/etc/hostname", "sub/Nested.xml", "sub\\Nested.xml",
                              "Link.xml", "Schematic.xml", "Folder.xml", "..", "" })
    {
        SCOPED_TRACE(name);
        definition(C_genericID)->child = name;
        // Taken before the model is made, so a line logged during construction counts too.
        const int before = log.lines().size();
        auto model = make<XGenericDevice>(C_genericID);
        EXPECT_EQ(model->XcreateDefaultChild(), nullptr);
        EXPECT_TRUE(model->XgetChildren().isEmpty());
        EXPECT_EQ(log.lines().size(), before) << log.lines().joinIntoString("\n");
    }
}

TEST_F(GenericDevice, PanelFilePagesLoadInOrderUntilOneFails)
{
    // The foreign element between the pages must be skipped without an error, and the lower-case
    // "kaltor_panel" page must still load.
    writeDocument(panelFolder().getChildFile("Two.xml"), 4, page("Main") + "\n<OTHER/>" + page("Second", "kaltor_panel"));
    // The failure stops the loading but does not undo it: "Main" stays a child, "Third" is never
    // added, and the call returns null. A null result therefore does not mean that the model has
    // no pages.
    writeDocument(panelFolder().getChildFile("Broken.xml"), 4, page("Main") + brokenPage() + page("Third"));
    struct Case
    {
        const char* child;
        juce::StringArray pages;
        const char* last;
        int errors;
    };
    for (const Case& c : { Case { "Two.xml", { "Main", "Second" }, "Second", 0 },
                           Case { "Broken.xml", { "Main" }, nullptr, 1 } })
    {
        SCOPED_TRACE(c.child);
        definition(C_genericID)->child = c.child;
        const int before = log.count("XGenericDevice::XcreateDefaultChild: Error loading panel. Aborted!");
        auto model = make<XGenericDevice>(C_genericID);
        auto* last = dynamic_cast<XKaltorControlPanelContainer*>(model->XcreateDefaultChild());
        EXPECT_EQ(childNames(*model), c.pages);
        EXPECT_EQ(last != nullptr ? last->name : juce::String("<null>"), c.last != nullptr ? c.last : "<null>");
        if (last != nullptr)
        {
            // The result is the model's own last child, not a separate copy.
            EXPECT_EQ(last, model->XgetChildren().getLast());
        }
        EXPECT_EQ(log.count("XGenericDevice::XcreateDefaultChild: Error loading panel. Aborted!") - before, c.errors);
    }
}

TEST_F(GenericDevice, SavedDeviceWritesItsElementWithBindingAndPagesAndNoDeviceAttributes)
{
    writeDocument(panelFolder().getChildFile("Two.xml"), 4, page("Main") + page("Second"));
    definition(C_genericID)->child = "Two.xml";
    auto model = make<XGenericDevice>(C_genericID);
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    model->mappedDeviceID = 4242;
    juce::String address("192.168.1.7");
    // The qualified call runs the base class version even where XGenericDevice overrides it.
    model->XBaseDevice::XsetControlDeviceID(address);

    juce::String text;
    auto element = saved(*model, "GENERIC_DEVICE", &text);
    ASSERT_NE(element, nullptr) << text;
    EXPECT_EQ(element->getStringAttribute("MAPPED_DEVICE_ID"), "4242");
    EXPECT_EQ(element->getStringAttribute("MAPPED_CONTROL_IP"), "192.168.1.7");
    int pages = 0;
    for (auto* child : element->getChildWithTagNameIterator("KALTOR_PANEL"))
        pages += child != nullptr ? 1 : 0;
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(element->getChildByName("DEV_ATTR"), nullptr);
    EXPECT_EQ(model->XgetNetworkViewGUIObjectID(), 410000);

    auto loaded = make<XGenericDevice>(C_genericID);
    ASSERT_TRUE(loaded->XloadXML(element.get()));
    // The definition still names "Two.xml" here, so a loader that also added the default pages
    // would give four names instead of two.
    EXPECT_EQ(childNames(*loaded), juce::StringArray({ "Main", "Second" }));
    EXPECT_EQ(loaded->mappedDeviceID, 4242);
    EXPECT_EQ(loaded->controlDeviceText, "192.168.1.7");
}
