#pragma once
// Project device cards as the project editor shows them: the editor test host over a design
// project whose device models come from the embedded libraries, editor/card_devices.xml and
// network/project_cards.xml; devices "found on the network" made by the real family device-proxy
// manager from identity records, as its service hands them in, and taken up by the physical-device
// registry; the card's pop-up menu as text; and a chooser that right-clicks a card and follows a
// path of item texts through the toolkit's own menu windows.

#include "gui/editor/XProjectEditor.h"
#include "gui/network/XDeviceGUIComponent.h"
#include "ids/XBrivantaDeviceID.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/editor/XDesignEditorTestSupport.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/support/XTestLogCapture.h"

/** Device models of network/project_cards.xml. */
constexpr DormekObjectID C_touchID = 700165, C_bothMappingsID = 700166, C_controlIPID = 701032, C_plavoID = 701021,
                         C_thirdPartyID = 701005;
/** Proxy class of the Kaltor control devices found on the network. */
constexpr int C_controlProxyID = 300009;

class XDeviceCardFixture : public XDesignEditorFixture
{
protected:
    static void SetUpTestSuite()
    {
        XDesignEditorFixture::SetUpTestSuite();
        ASSERT_EQ(XloadFixtureLibraries(juce::File(DZ_TEST_FIXTURES).getChildFile("network/project_cards.xml")), "");
    }

    void SetUp() override
    {
        XDesignEditorFixture::SetUp();
        for (const char* name : { "TP-A", "TP-B", "TP-C", "TP-X" })
            models.add(name, C_controlProxyID);
        family.XaddProxyAddedListener(registry());
        family.XaddProxyRemovedListener(registry());
    }

    void TearDown() override
    {
        XDesignEditorFixture::TearDown();
        family.XremoveProxyAddedListener(registry());
        family.XremoveProxyRemovedListener(registry());
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }

    static XPhysicalDeviceManager* registry() { return XPhysicalDeviceManager::XgetInstance(); }

    /** A device of that model found on the network, MAC 00-1C-2B-00-00-<last>; its registry device. */
    XPhysicalDevice* addNetworkDevice(long long key, const juce::String& model, const juce::String& name,
                                      unsigned char last, bool online)
    {
        auto record = proxy_test::familyRecord<XBrivantaDeviceID>(key, model, name);
        const unsigned char mac[6] = { 0x00, 0x1C, 0x2B, 0x00, 0x00, last };
        std::copy(mac, mac + 6, record->mac);
        family.XDeviceInfoReceived((juce::uint64) key, record.get(), false);
        // The registry may hear of the proxy through the message loop.
        XwaitForWindowMessages([key] { return registry()->XgetDevice(key) != nullptr; }, 3000);
        auto* device = registry()->XgetDevice(key);
        if (device == nullptr)
            ADD_FAILURE() << log.lines().joinIntoString("\n");
        if (device != nullptr && device->proxy != nullptr)
            device->proxy->XsetProxyOnlineStatus(online);
        return device;
    }

    /** The project in the host and the project editor over it; the editor. */
    XProjectEditor* openProject(int width = 800, int height = 600)
    {
        editor = dynamic_cast<XProjectEditor*>(openProjectWith(
            [](XBaseContainer& container) { return std::make_unique<XProjectEditor>(&container); }, width, height));
        return editor;
    }

    /** The project, width x height, in the host and the editor maker makes over it; the editor. */
    XBaseEditor* openProjectWith(const XEditorTestHost::XEditorMaker& maker, int width, int height)
    {
        project->minimumWidth = width;
        project->minimumHeight = height;
        project->XsetContainerSize(width, height);
        if (!host->XadoptContainer(std::move(project)))
            return nullptr;
        design = dynamic_cast<XProjectContainer*>(host->XgetContainer());
        return host->XopenEditor(maker);
    }

    /** A device model of the definition, with its default schematic, in the project (in the host's
        once it is open) at (x, y), width x height. */
    template <class T = XKaltorBaseDevice>
    T* placeDevice(DormekObjectID id, int x, int y, int width, int height)
    {
        XProjectContainer* target = project != nullptr ? project.get() : design;
        auto* device = dynamic_cast<T*>(XBaseObject::XcreateObject(id, target, nullptr));
        if (device == nullptr)
            return nullptr;
        if (auto* box = dynamic_cast<XSizableComponent*>(device))
        {
            box->x = x;
            box->y = y;
            box->width = width;
            box->height = height;
        }
        target->XaddChild(device);
        device->XcreateDefaultChild();
        return device;
    }

    /** The card the open editor shows for the model. */
    template <class T = XDeviceGUIComponent>
    T* cardOf(const XBaseObject* model) const
    {
        return editor == nullptr || model == nullptr ? nullptr
                                                     : dynamic_cast<T*>(editor->XgetChildComponent(model->componentID));
    }

    XTestLogCapture log;
    proxy_test::TestModels models;
    XBrivantaDeviceProxyManager family;
    XProjectContainer* design = nullptr;
    XProjectEditor* editor = nullptr;
};

/** The card's pop-up menu as it would show now: "ID text" per item, "(off)" after a disabled and
    "(on)" after a ticked one, "-" for a separator, and "text >" for a sub-menu, whose items follow
    as "text / ...". */
juce::StringArray XcardMenu(XGUIComponent& card);

/** Right-clicks the card and follows the path of item texts through the menu its pop-up fills
    (XchooseMenuPath); false when a menu or item did not show. */
bool XchooseCardMenuPath(juce::Component& card, const juce::StringArray& path);
