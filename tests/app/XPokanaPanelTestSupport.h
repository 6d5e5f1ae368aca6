#pragma once
// A panel design written by the test as the design side writes it, loaded by the running main
// component: pages with their order, name, password and time-out settings, LED pages, generic
// widgets, and the design's own passwords.
#include "tests/app/XPokanaTestSupport.h"

#include "app/PokanaPasswordDialog.h"
#include "core/XLiteral.h"
#include "core/XXMLUtility.h"
#include "gui/control/XControlDisplay.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/component/XNamedComponent.h"
#include "model/container/PokanaLEDPanelContainer.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/control/XControlDadazPanelLEDComponent.h"
#include "model/device/XKaltorControlDevice.h"

namespace pokana_test
{
/** One child of the design: an LED page (with one LED) or a Kaltor page, its display order, name
    and password. */
struct XPageWanted
{
    int order;
    juce::String name;
    juce::String password = {};
    bool led = false;
    /** Widgets of the generic-protocol kind: device address and protocol definition ID. */
    std::vector<std::pair<juce::String, unsigned int>> generic = {};
    /** AUTO_LOGOUT, TIMEOUT_LOGOUT, TIMEOUT_HOME and TIMEOUT_TIME (seconds). */
    bool autoLogout = false;
    bool timeoutLogout = false;
    bool timeoutHome = false;
    int timeoutTime = 120;
    /** The page size of the design: the panel's own size, so that nothing scales. */
    int pageWidth = 800;
    int pageHeight = 480;
    /** Picture items naming these files of the application folder, each shown at 200 x 100. */
    std::vector<juce::String> pictures = {};
};

class XPokanaPanelTest : public XPokanaTest
{
protected:
    /** Writes the design as the design side does: header type given, the control device's element. */
    void writePanel(const std::vector<XPageWanted>& pages, DormekXMLType type = DORMEK_XML_CONTROL_DEVICE,
                    const juce::String& accessPassword = {})
    {
        std::unique_ptr<XKaltorControlDevice> device(
            dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701046, nullptr, nullptr)));
        ASSERT_NE(device, nullptr);
        // A new room-control model comes with its LED page; the design here names every child.
        device->XclearContainer();
        device->accessPassword = accessPassword;
        if (designSettings)
            designSettings(*device);
        for (const auto& wanted : pages)
        {
            XBaseObject* child = nullptr;
            if (wanted.led)
            {
                child = XBaseObject::XcreateObject(PokanaLEDPanelContainer::C_objectID, device.get(), nullptr);
                child->displayOrder = wanted.order;
                device->XaddChild(child);
                auto* page = dynamic_cast<XBaseContainer*>(child);
                page->XaddChild(XBaseObject::XcreateObject(113006, child, nullptr));
            }
            else
            {
                child = device->XcreateDefaultChild();
                child->displayOrder = wanted.order;
                auto* settings = dynamic_cast<XControlPanelContainer*>(child);
                settings->password = wanted.password;
                settings->autoLogout = wanted.autoLogout;
                settings->timeoutLogout = wanted.timeoutLogout;
                settings->timeoutHome = wanted.timeoutHome;
                settings->timeoutTime = wanted.timeoutTime;
                for (const auto& [address, protocol] : wanted.generic)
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
                for (const auto& name : wanted.pictures)
                {
                    auto* item = dynamic_cast<XDrawingImageComponent*>(XBaseObject::XcreateObject(112101, child, nullptr));
                    ASSERT_NE(item, nullptr);
                    item->imageName = name;
                    item->width = 200;
                    item->height = 100;
                    dynamic_cast<XBaseContainer*>(child)->XaddChild(item);
                }
            }
            dynamic_cast<XBaseContainer*>(child)->XloadContainerSize(wanted.pageWidth, wanted.pageHeight);
            dynamic_cast<XNamedComponent*>(child)->name = wanted.name;
        }
        const juce::File file = appFolder().getChildFile(XPokana::C_panelFileName);
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, type));
        ASSERT_TRUE(device->XupdateXML(&stream, false, false, false));
        ASSERT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
    }

    /** Applied to the design before it is written (configuration password, access time-out,
        screens button). */
    std::function<void(XKaltorControlDevice&)> designSettings;

    juce::StringArray pageNames() const
    {
        juce::StringArray names;
        for (auto* display : panel->pageDisplays)
            names.add(dynamic_cast<XNamedComponent*>(display->XgetModelContainer())->name);
        return names;
    }

    /** The display is scaled alike in both directions, its page fills the panel in one direction
        and stays inside it in the other, and the display covers the whole panel. */
    void expectFitted(XControlDisplay& display) const
    {
        const int w = panel->getWidth(), h = panel->getHeight();
        const float s = display.getTransform().mat00;
        EXPECT_EQ(display.getTransform(), juce::AffineTransform::scale(s));
        EXPECT_EQ(display.getPosition(), juce::Point<int>());
        const float pageW = (float) display.XgetContainerWidth() * s, pageH = (float) display.XgetContainerHeight() * s;
        EXPECT_TRUE(std::abs(pageW - (float) w) < 0.01f || std::abs(pageH - (float) h) < 0.01f) << pageW << " x " << pageH;
        EXPECT_LE(pageW, (float) w + 0.01f);
        EXPECT_LE(pageH, (float) h + 0.01f);
        EXPECT_NEAR((float) display.getWidth() * s, (float) w, s);
        EXPECT_NEAR((float) display.getHeight() * s, (float) h, s);
    }

    juce::String shownPage() const
    {
        if (!juce::isPositiveAndBelow(panel->currentPage, panel->pageDisplays.size()))
            return "<none>";
        auto* display = panel->pageDisplays[panel->currentPage];
        EXPECT_EQ(display->getParentComponent(), panel.get());
        expectFitted(*display);
        return dynamic_cast<XNamedComponent*>(display->XgetModelContainer())->name;
    }
};
} // namespace pokana_test
