// The CAN page: bus ID and resource name written after the page attributes and read back (the
// resource escaped), no password row, and a compile that touches nothing.
#include <gtest/gtest.h>

#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelCANContainer.h"
#include "object/XPropertyDataList.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
// The cast gives null when the factory returns nothing or an object of another type, so the test
// asserts its first page before it dereferences one.
std::unique_ptr<XControlPanelCANContainer> makeCANPage()
{
    // The creators are registered before the factory is asked for a page by its object ID.
    XContainerObjectCreators::Xregister();
    return std::unique_ptr<XControlPanelCANContainer>(dynamic_cast<XControlPanelCANContainer*>(
        XBaseObject::XcreateObject(XControlPanelCANContainer::C_objectID, nullptr, nullptr)));
}
} // namespace

TEST(CANPage, BusIDAndResourceAreWrittenAfterThePageAttributesAndReadBack)
{
    XTestAppFolder folder;
    auto fresh = makeCANPage();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(XwriteToFile(*fresh, folder.file("new.xml")).contains(" BUS_ID=\"0\" RESOURCE=\"\">\n</CAN_PANEL>"));

    struct Case { const char* attributes; int bus; const char* resource; const char* written; };
    // Each row gives the attributes read, the two values expected in memory and the text written
    // back. The bus ID keeps its low eight bits: 300 - 256 = 44, and 44 is also what gets written.
    // Text without digits reads as 0, and a missing resource reads as empty and is still written
    // as an empty attribute.
    const Case cases[] = {
        { " BUS_ID=\"7\" RESOURCE=\"abc\"", 7, "abc", " BUS_ID=\"7\" RESOURCE=\"abc\">" },
        { " BUS_ID=\"300\"", 44, "", " BUS_ID=\"44\" RESOURCE=\"\">" },
        { " BUS_ID=\"bus\" RESOURCE=\"a&quot;&lt;b\"", 0, "a\"<b", " BUS_ID=\"0\" RESOURCE=\"a&quot;&lt;b\">" },
    };
    for (const Case& c : cases)
    {
        auto page = makeCANPage();
        auto parsed = XparseForTest(juce::String("<CAN_PANEL NAME=\"P\" PASSWORD=\"12\"") + c.attributes + "/>");
        ASSERT_TRUE(parsed != nullptr && page->XloadXML(parsed.get())) << c.attributes;
        EXPECT_EQ((int) page->busID, c.bus) << c.attributes;
        EXPECT_EQ(page->resourceName, c.resource) << c.attributes;
        const juce::String written = XwriteToFile(*page, folder.file("can.xml"));
        EXPECT_TRUE(written.contains(c.written)) << written;
        // The written page is a well-formed document that reads back the same.
        auto again = makeCANPage();
        auto reparsed = XparseForTest(written);
        ASSERT_TRUE(reparsed != nullptr && again->XloadXML(reparsed.get())) << written;
        EXPECT_EQ(again->resourceName, c.resource);

        XPropertyDataList list;
        EXPECT_TRUE(page->XloadPropertyAttributes(list, true, true));
        // The element carried PASSWORD="12", so the row stays absent even for a page that was read
        // with a password.
        EXPECT_FALSE(list.rows[70].present);
    }

    auto page = makeCANPage();
    juce::HashMap<short, juce::int64> devices, allDevices;
    juce::HashMap<short, XDeviceGenericParameterID*> generic;
    juce::HashMap<short, DormekDSPType> types;
    devices.set(1, 5);
    // Status 9 and the text "kept" are marker values: a compile that reset the status to 0 or
    // cleared the message would fail the two checks below, even though it returned true.
    DormekResultStatus status = 9;
    juce::String message("kept");
    EXPECT_TRUE(page->XcompileCANPanel(devices, allDevices, generic, types, status, message));
    EXPECT_EQ(status, 9);
    EXPECT_EQ(message, "kept");
}
