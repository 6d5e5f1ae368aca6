// The panel file of the application folder turned into pages by the running main component: page
// order across a gap, LED pages, files that do not load, the first page shown, reloads.
#include "tests/app/XPokanaTestSupport.h"

#include "app/PokanaPasswordDialog.h"
#include "core/XLiteral.h"
#include "core/XXMLUtility.h"
#include "gui/control/XControlDisplay.h"
#include "model/component/XNamedComponent.h"
#include "model/container/PokanaLEDPanelContainer.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/control/XControlDadazPanelLEDComponent.h"
#include "model/device/XKaltorControlDevice.h"

namespace pokana_test
{
namespace
{
/** One child of the design: an LED page (with one LED) or a Kaltor page, its display order, name
    and password. */
struct XPageSpec
{
    int order;
    juce::String name;
    juce::String password = {};
    bool led = false;
    /** Widgets of the generic-protocol kind: device address and protocol definition ID. */
    std::vector<std::pair<juce::String, unsigned int>> generic = {};
};

class XPokanaPanelTest : public XPokanaTest
{
protected:
    /** Writes the design as the design side does: header type given, the control device's element. */
    void writePanel(const std::vector<XPageSpec>& specs, DormekXMLType type = DORMEK_XML_CONTROL_DEVICE,
                    const juce::String& accessPassword = {})
    {
        std::unique_ptr<XKaltorControlDevice> device(
            dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701046, nullptr, nullptr)));
        ASSERT_NE(device, nullptr);
        // A new room-control model comes with its LED page; the design here names every child.
        device->XclearContainer();
        device->accessPassword = accessPassword;
        for (const auto& spec : specs)
        {
            XBaseObject* child = nullptr;
            if (spec.led)
            {
                child = XBaseObject::XcreateObject(PokanaLEDPanelContainer::C_objectID, device.get(), nullptr);
                child->displayOrder = spec.order;
                device->XaddChild(child);
                auto* page = dynamic_cast<XBaseContainer*>(child);
                page->XaddChild(XBaseObject::XcreateObject(113006, child, nullptr));
            }
            else
            {
                child = device->XcreateDefaultChild();
                child->displayOrder = spec.order;
                dynamic_cast<XControlPanelContainer*>(child)->password = spec.password;
                for (const auto& [address, protocol] : spec.generic)
                {
                    auto* widget = dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(112015, child, nullptr));
                    ASSERT_NE(widget, nullptr);
                    widget->controlKind = DORMEK_CONTROL_GENERIC;
                    widget->XcreateInitialGenericControlParameter();
                    auto* parameter = dynamic_cast<XDSPGenericParameterID*>(widget->parameterList.getFirst());
                    ASSERT_NE(parameter, nullptr);
                    parameter->deviceIP = address;
                    parameter->protocol = protocol;
                    dynamic_cast<XBaseContainer*>(child)->XaddChild(widget);
                }
            }
            dynamic_cast<XNamedComponent*>(child)->name = spec.name;
        }
        const juce::File file = appFolder().getChildFile(XPokana::C_panelFileName);
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, type));
        ASSERT_TRUE(device->XupdateXML(&stream, false, false, false));
        ASSERT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
    }

    juce::StringArray pageNames() const
    {
        juce::StringArray names;
        for (auto* display : panel->pageDisplays)
            names.add(dynamic_cast<XNamedComponent*>(display->XgetModelContainer())->name);
        return names;
    }

    juce::String shownPage() const
    {
        if (!juce::isPositiveAndBelow(panel->currentPage, panel->pageDisplays.size()))
            return "<none>";
        auto* display = panel->pageDisplays[panel->currentPage];
        EXPECT_EQ(display->getParentComponent(), panel.get());
        EXPECT_EQ(display->getBounds(), panel->getLocalBounds());
        return dynamic_cast<XNamedComponent*>(display->XgetModelContainer())->name;
    }
};
} // namespace

TEST_F(XPokanaPanelTest, PagesFollowTheirOrderAcrossAGapAndTheFirstOpenPageIsShown)
{
    struct Case
    {
        const char* what;
        std::vector<XPageSpec> design;
        const char* pages;
        const char* shown;
        int gapLines;
        int leds; // -1: the room-control model's own LED page stays (the design has none)
    };
    const Case cases[] = {
        { "gap at 2", { { 3, "D" }, { 0, "A" }, { 1, "B" } }, "A,B,D", "A", 1, -1 },
        { "LED page first", { { 0, "Leds", {}, true }, { 2, "C" }, { 1, "B" } }, "B,C", "B", 0, 1 },
        { "first page locked", { { 0, "A", "secret" }, { 1, "B" } }, "A,B", "B", 0, -1 },
        { "every page locked", { { 0, "A", "secret" } }, "A", "<none>", 0, -1 },
    };
    startPanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writePanel(c.design);
        const int gapBefore = logCount("No page of display order");
        ASSERT_TRUE(panel->XloadControlPanelFromConfig());
        EXPECT_EQ(pageNames().joinIntoString(","), c.pages);
        EXPECT_EQ(shownPage(), c.shown);
        EXPECT_EQ(logCount("No page of display order") - gapBefore, c.gapLines);
        if (c.leds >= 0)
            EXPECT_EQ(panel->ledComponents.size(), c.leds);
        EXPECT_TRUE(panel->ledProxies.isEmpty()); // no LED is bound
        EXPECT_EQ(panel->pageLogins.size(), panel->pageDisplays.size());
        EXPECT_EQ(panel->pageVisited.size(), panel->pageDisplays.size());
        // Only the shown page is on the component.
        int onPanel = 0;
        for (auto* display : panel->pageDisplays)
            onPanel += display->getParentComponent() == panel.get() ? 1 : 0;
        EXPECT_EQ(onPanel, panel->currentPage >= 0 ? 1 : 0);
    }
}

TEST_F(XPokanaPanelTest, AFileThatDoesNotLoadLeavesNoPagesAndTellsWhy)
{
    startPanel();
    writePanel({ { 0, "A" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    ASSERT_EQ(panel->pageDisplays.size(), 1);

    // Another header type: the invalid-project alert, then the load error.
    panel->shownWarnings.clear();
    writePanel({ { 0, "A" } }, DORMEK_XML_SCHEMATIC);
    EXPECT_FALSE(panel->XloadControlPanelFromConfig());
    EXPECT_EQ(panel->shownWarnings, juce::StringArray(XLiteral::XgetText(2), XLiteral::XgetText(19)));
    EXPECT_TRUE(panel->pageDisplays.isEmpty());
    EXPECT_EQ(panel->currentPage, -1);

    // No file: the old design is gone, nothing is said.
    writePanel({ { 0, "A" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    panel->shownWarnings.clear();
    appFolder().getChildFile(XPokana::C_panelFileName).deleteFile();
    EXPECT_FALSE(panel->XloadControlPanelFromConfig());
    EXPECT_TRUE(panel->pageDisplays.isEmpty());
    EXPECT_EQ(panel->controlDevice, nullptr);
    EXPECT_TRUE(panel->shownWarnings.isEmpty());
}

TEST_F(XPokanaPanelTest, EachAddressOfTheGenericWidgetsIsRegisteredOnceByItsFirstWidget)
{
    // No protocol of these IDs is defined: each registration tried is one log line naming the ID.
    struct Case
    {
        const char* what;
        std::vector<XPageSpec> design;
        std::vector<unsigned int> triedProtocols;
    };
    const Case cases[] = {
        { "one address, two protocols on two pages",
          { { 0, "A", {}, false, { { "10.0.0.5", 4711 } } }, { 1, "B", {}, false, { { "10.0.0.5", 4712 } } } },
          { 4711 } },
        { "two addresses", { { 0, "A", {}, false, { { "10.0.0.5", 4711 }, { "10.0.0.6", 4712 } } } }, { 4711, 4712 } },
        { "unbound address and no protocol",
          { { 0, "A", {}, false, { { "0.0.0.0", 4711 }, { "10.0.0.7", XBaseObject::C_noObjectID } } } },
          {} },
    };
    startPanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writePanel(c.design);
        const juce::String line = "Error Registering Generic Protocl ID :";
        const int logBefore = logLines().size();
        panel->shownWarnings.clear();
        ASSERT_TRUE(panel->XloadControlPanelFromConfig());
        juce::StringArray tried;
        const auto lines = logLines();
        for (int i = logBefore; i < lines.size(); ++i)
            if (lines[i].contains(line))
                tried.add(lines[i].fromFirstOccurrenceOf(line, false, false).trim());
        juce::StringArray expected;
        for (auto protocol : c.triedProtocols)
            expected.add(juce::String(protocol));
        EXPECT_EQ(tried, expected);
        if (c.triedProtocols.empty())
            EXPECT_TRUE(panel->shownWarnings.isEmpty());
        else
        {
            ASSERT_EQ(panel->shownWarnings.size(), 1);
            EXPECT_TRUE(panel->shownWarnings[0].startsWith(XLiteral::XgetText(232) + "\n\n"));
        }
    }
}

TEST_F(XPokanaPanelTest, TheAccessPasswordCoversThePanelUntilItIsGivenAndCancelLeavesItLocked)
{
    startPanel();
    writePanel({ { 0, "A" }, { 1, "B" } }, DORMEK_XML_CONTROL_DEVICE, "1234");
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    auto* dialog = PokanaPasswordDialog::XgetInstance();
    const auto pagesOnPanel = [this] {
        int n = 0;
        for (auto* display : panel->pageDisplays)
            n += display->getParentComponent() == panel.get() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(dialog->getParentComponent(), panel.get());
    EXPECT_EQ(dialog->getBounds(), panel->getLocalBounds());
    EXPECT_EQ(dialog->dialogID, 8);
    EXPECT_EQ(pagesOnPanel(), 0);

    // Cancel: still locked, no page usable; a page request asks again.
    dialog->XdialogScreenActionHandler(XSCREEN_ACTION_CANCEL);
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_EQ(pagesOnPanel(), 0);
    EXPECT_FALSE(panel->panelAccessGranted);
    panel->XpageChangeRequestHandler("B");
    EXPECT_EQ(dialog->getParentComponent(), panel.get());
    EXPECT_EQ(pagesOnPanel(), 0);

    // A wrong text asks again with literal 488; the entry is emptied after each answer.
    PokanaPasswordDialog::C_passwordScreen->passwordEditor.setText("123");
    dialog->XdialogScreenActionHandler(XSCREEN_ACTION_CONFIRM);
    EXPECT_EQ(dialog->getParentComponent(), panel.get());
    EXPECT_EQ(pagesOnPanel(), 0);
    EXPECT_TRUE(PokanaPasswordDialog::C_passwordScreen->XgetEntry().isEmpty());
    EXPECT_EQ(PokanaPasswordDialog::C_passwordScreen->message.getText(), XLiteral::XgetText(488));

    // The right one shows the requested page.
    PokanaPasswordDialog::C_passwordScreen->passwordEditor.setText("1234");
    dialog->XdialogScreenActionHandler(XSCREEN_ACTION_CONFIRM);
    EXPECT_TRUE(panel->panelAccessGranted);
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_EQ(shownPage(), "B");
    EXPECT_EQ(logCount("1234"), 0);

    // A reload to a design without one takes a pending question away.
    writePanel({ { 0, "A" } }, DORMEK_XML_CONTROL_DEVICE, "1234");
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    ASSERT_EQ(dialog->getParentComponent(), panel.get());
    writePanel({ { 0, "A" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_EQ(shownPage(), "A");
}

TEST_F(XPokanaPanelTest, AnUploadedDesignIsShownByTheMainLoopAndAReloadReplacesIt)
{
    writePanel({ { 0, "Home" }, { 1, "Second" } });
    startPanel();
    EXPECT_EQ(shownPage(), "Home");
    EXPECT_TRUE(panel->pageDisplays[0]->XisSubscribed());
    EXPECT_FALSE(panel->pageDisplays[1]->XisSubscribed());

    writePanel({ { 0, "Other" } });
    panel->XstartMainLoop(XPokana::C_stateReload, 0);
    ASSERT_TRUE(pumpUntil([this] { return pageNames().joinIntoString(",") == "Other"; }));
    ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_statePeriodic; }));
    EXPECT_EQ(shownPage(), "Other");
}
} // namespace pokana_test
