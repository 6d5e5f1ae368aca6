// The LED page of a room-control device: filled from an embedded document (the first page element
// of its root, in any letter case), refusing every paste, and read back byte for byte.
#include <gtest/gtest.h>

#include "model/container/PokanaLEDPanelContainer.h"
#include "model/container/XPanelResourcePage.h"
#include "model/control/XControlDadazPanelLEDComponent.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
std::unique_ptr<PokanaLEDPanelContainer> xmakeLEDPage()
{
    XContainerObjectCreators::Xregister();
    XControlObjectCreators::Xregister();
    return std::unique_ptr<PokanaLEDPanelContainer>(dynamic_cast<PokanaLEDPanelContainer*>(
        XBaseObject::XcreateObject(PokanaLEDPanelContainer::C_objectID, nullptr, nullptr)));
}

bool xloadFrom(PokanaLEDPanelContainer& page, const juce::String& document)
{
    return XPanelResourcePage::XloadPageFromDocument(page, "PokanaLEDPanelContainer", PokanaLEDPanelContainer::C_elementName,
                                                     "LEDPage_xml", document.toRawUTF8(), document.getNumBytesAsUTF8());
}
} // namespace

TEST(LEDPage, LoadsTheFirstPageOfTheDocumentInAnyLetterCase)
{
    XTestAppFolder folder;
    auto page = xmakeLEDPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->treeKind, 0);
    const juce::String document = "<DORMEK><OTHER/>"
                                  "<dadaz_led_panel NAME=\"First\">"
                                  "<COMPONENT DEF_ID=\"113006\" LED_ID=\"1\" LED_COLOUR=\"4\"/>"
                                  "<COMPONENT DEF_ID=\"113006\" LED_ID=\"2\" LED_LABEL=\"Fire &amp; smoke\"/>"
                                  "</dadaz_led_panel>"
                                  "<DADAZ_LED_PANEL NAME=\"Second\"><COMPONENT DEF_ID=\"113006\"/></DADAZ_LED_PANEL>"
                                  "</DORMEK>";
    ASSERT_TRUE(xloadFrom(*page, document));
    EXPECT_EQ(page->name, "First");
    ASSERT_EQ(page->XgetChildren().size(), 2);
    auto* second = dynamic_cast<XControlDadazPanelLEDComponent*>(page->XgetChildren()[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ledLabel, "Fire & smoke");

    const juce::String written = XwriteToFile(*page, folder.file("page.xml"));
    EXPECT_TRUE(written.startsWith("\n<DADAZ_LED_PANEL DEF_ID=\"130030\"")) << written;
    EXPECT_TRUE(written.endsWith("\n</DADAZ_LED_PANEL>")) << written;
    auto reloaded = xmakeLEDPage();
    auto parsed = XparseForTest(written);
    ASSERT_TRUE(parsed != nullptr && reloaded->XloadXML(parsed.get()));
    EXPECT_EQ(XwriteToFile(*reloaded, folder.file("again.xml")), written);
    EXPECT_EQ((int) dynamic_cast<XControlDadazPanelLEDComponent*>(reloaded->XgetChildren()[0])->ledColour, 4);
}

TEST(LEDPage, ADocumentThatIsMissingBrokenOrWithoutThePageLeavesThePageAlone)
{
    XTestLogCapture log;
    auto page = xmakeLEDPage();
    struct Case { const char* document; const char* line; };
    const Case cases[] = {
        { "", "PokanaLEDPanelContainer->XloadContainerXMLFromResource: Cannot Parse XML from resource:LEDPage_xml *** Error :" },
        { "<DORMEK><DADAZ_LED_PANEL>", "Cannot Parse XML from resource:LEDPage_xml *** Error :" },
        { "<DADAZ_LED_PANEL/>", "PokanaLEDPanelContainer->XloadContainerXMLFromResource: Node NOT found:" },
        { "<DORMEK><PLAVO_PANEL/></DORMEK>", "Node NOT found:" },
    };
    for (const Case& c : cases)
    {
        const int before = log.count(c.line);
        EXPECT_FALSE(xloadFrom(*page, c.document)) << c.document;
        EXPECT_EQ(log.count(c.line), before + 1) << c.document;
        EXPECT_TRUE(page->XgetChildren().isEmpty());
    }
    EXPECT_FALSE(page->XloadContainerXMLFromResource("NoSuchResource_xml"));
    EXPECT_EQ(log.count("Cannot Parse XML from resource:NoSuchResource_xml *** Error :"), 1);
}

TEST(LEDPage, RefusesEveryPaste)
{
    auto page = xmakeLEDPage();
    for (unsigned int mask : { 0u, 1u << 7, 1u << 9, 0xFFFFFFFFu })
        EXPECT_FALSE(page->XallowComponentPaste(mask)) << mask;
}
