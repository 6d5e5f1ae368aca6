#pragma once
// Network-view tiles as the network view shows them: a host window that lays tiles out in a row and
// records every request they make of their owner, devices built from real family proxies and
// physical devices, and a pop-up chooser that right-clicks a tile and clicks the item in the
// toolkit's own menu window.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "gui/network/XNVDeviceGUIComponent.h"
#include "gui/toolkit/XFileChooser.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XBrivantaDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "tests/support/XTestWindow.h"

/** Records the tile requests, one text each: "remove NAME", "configure NAME X Y", "identify NAME",
    "qvl NAME X Y", "double-click". */
struct XTileRequests : XNVDeviceGUIComponentListener, XGUIComponentListener
{
    void XnvDeviceRemoveRequest(XNVDeviceGUIComponent* tile) override
    {
        calls.add("remove " + xname(tile->XgetModel()));
    }
    void XnvDeviceOpenConfigurationRequest(XPhysicalDevice* device, int x, int y) override
    {
        calls.add("configure " + xname(device) + " " + juce::String(x) + " " + juce::String(y));
    }
    void XnvDeviceIdentifyRequest(XPhysicalDevice* device) override { calls.add("identify " + xname(device)); }
    void XnvQVLIOOpenConfigurationRequest(XPhysicalDevice* device, int x, int y) override
    {
        calls.add("qvl " + xname(device) + " " + juce::String(x) + " " + juce::String(y));
    }
    void XguiComponentDoubleClickRequestHandler(XBaseObject*) override { calls.add("double-click"); }

    static juce::String xname(XComponent* model)
    {
        auto* named = dynamic_cast<XNamedComponent*>(model);
        return named != nullptr ? named->name : juce::String("?");
    }
    juce::StringArray calls;
};

/** One device as the network view sees it: a family proxy (P) over a record (R), the physical
    device (D) on it and, when asked for, a device-model definition the proxy keeps. */
template <class P, class D, class R = XBrivantaDeviceID>
struct XTileDevice
{
    explicit XTileDevice(const juce::String& name, bool withDefinition = true)
    {
        auto* record = new R();
        record->name = name;
        record->modelName = "TM-1";
        record->version = "2.4.1";
        const unsigned char mac[6] = { 0x00, 0x1C, 0x2B, 0x00, 0x10, 0x20 };
        const unsigned char ip[4] = { 192, 168, 1, 20 }, mask[4] = { 255, 255, 255, 0 };
        std::copy(mac, mac + 6, record->mac);
        record->XsetDeviceIP(ip);
        record->XsetDeviceSubnetMask(mask);
        record->dhcp = 0;
        proxy = std::make_unique<P>(record);
        if (withDefinition)
        {
            definition = std::make_unique<XKaltorDeviceDefinition>();
            definition->description = "Test model";
            definition->image = "device_dormek_png";
            if (auto* family = dynamic_cast<XBrivantaDeviceProxy*>(proxy.get()))
                family->XsetDeviceDefinitionCache(definition.get());
            // The firmware check of the definition's version is not what these tests are about.
            proxy->XchangeDeviceID([](XDeviceID& id) {
                id.localStatusFlags = 0;
                return true;
            });
        }
        device = std::make_unique<D>(proxy.get());
        device->XobjectInitialize();
    }
    ~XTileDevice()
    {
        device.reset();
        proxy.reset();
    }

    /** Changes the record under the proxy's lock. */
    void edit(const std::function<void(R&)>& change)
    {
        proxy->XchangeDeviceID([&change](XDeviceID& id) {
            if (auto* typed = dynamic_cast<R*>(&id))
                change(*typed);
            return true;
        });
    }
    /** New flag words, announced as the proxy announces them. */
    void setStatus(unsigned int word)
    {
        edit([word](R& r) { r.statusFlags = word; });
        proxy->XsendAction(XDeviceProxy::C_actionStatusFlags);
    }
    void setLocalStatus(unsigned int word)
    {
        edit([word](R& r) { r.localStatusFlags = word; });
        proxy->XsendAction(XDeviceProxy::C_actionLocalStatus);
    }
    void setOnline(bool online) { proxy->XsetProxyOnlineStatus(online); }
    void setReady(int status) { proxy->XsetDeviceDataStatus(status); }

    std::unique_ptr<XKaltorDeviceDefinition> definition;
    std::unique_ptr<P> proxy;
    std::unique_ptr<D> device;
};

/** Answers every file chooser with a path of the test's choosing (juce::File(): cancelled) and
    notes what the chooser was asked. */
struct XScriptedChooser
{
    explicit XScriptedChooser(const juce::File& answerWith = juce::File()) : answer(answerWith)
    {
        XFileChooser::XsetPresenter([this](XFileChooser::XMode m, const juce::String& t, const juce::File&,
                                           const juce::String& p, XFileChooser::XAnswer reply) {
            ++calls;
            mode = m;
            title = t;
            patterns = p;
            reply(answer);
        });
    }
    ~XScriptedChooser() { XFileChooser::XsetPresenter({}); }

    juce::File answer;
    int calls = 0;
    XFileChooser::XMode mode = XFileChooser::XMode::XopenFile;
    juce::String title, patterns;
};

/** Delivers the action messages already posted (the proxies announce through them). */
inline void XsettleReports()
{
    for (int i = 0; i < 3; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

namespace juce
{
/** Menus print as their items in failure messages. */
inline void PrintTo(const StringArray& items, std::ostream* out)
{
    *out << "[" << items.joinIntoString(" | ") << "]";
}
} // namespace juce

/** The item IDs and texts of a tile's pop-up menu as it would show now, "-" for a separator,
    and "(off)" after a disabled item. */
inline juce::StringArray XmenuOf(XNVDeviceGUIComponent& tile)
{
    juce::PopupMenu menu;
    EXPECT_TRUE(tile.XpreparePopup(&menu));
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            items.add("-");
        else
            items.add(juce::String(item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)"));
    }
    if (items.size() > 0 && items[items.size() - 1] == "-")
        items.remove(items.size() - 1); // a closing separator does not show
    return items;
}

/** The host window: tiles side by side, each made by the object factory from its device's view ID
    and told of the recording listener. */
class XNVTileTestHost : public juce::Component
{
public:
    static constexpr int C_tileWidth = 250;
    static constexpr int C_tileHeight = 150;
    static constexpr int C_gap = 6;

    XNVTileTestHost()
    {
        XGUIConstant::XinitializeConstant();
        setOpaque(true);
    }
    ~XNVTileTestHost() override
    {
        for (auto& tile : tiles)
        {
            tile->XremoveNetworkViewListener(&requests);
            tile->listeners.remove(&requests);
        }
        tiles.clear();
    }

    /** The tile of the device, placed after the others; null when the factory made none. */
    XNVDeviceGUIComponent* add(XPhysicalDevice& device)
    {
        return add(std::unique_ptr<XNVDeviceGUIComponent>(dynamic_cast<XNVDeviceGUIComponent*>(
            XBaseObject::XcreateObject(device.XgetNetworkViewGUIObjectID(), nullptr, &device))));
    }
    /** A tile made by the test, placed after the others; null for none. */
    XNVDeviceGUIComponent* add(std::unique_ptr<XNVDeviceGUIComponent> tile)
    {
        auto* made = tile.get();
        if (made == nullptr)
            return nullptr;
        tiles.push_back(std::move(tile));
        made->XaddNetworkViewListener(&requests);
        made->listeners.add(&requests);
        made->XinstantiateGUIChildObject();
        const int index = (int) tiles.size() - 1;
        made->setBounds(C_gap + index * (C_tileWidth + C_gap), C_gap, C_tileWidth, C_tileHeight);
        addAndMakeVisible(made);
        setSize(C_gap + (int) tiles.size() * (C_tileWidth + C_gap), C_tileHeight + 2 * C_gap);
        return made;
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }

    std::vector<std::unique_ptr<XNVDeviceGUIComponent>> tiles;
    XTileRequests requests;
};

/** The pixels of the host's window as the display shows them. */
juce::Image XwindowPicture(juce::Component& window);

/** Right-clicks the tile and clicks the item of that ID in the menu window the toolkit shows; false
    when the menu or the item did not show. */
bool XchooseTileMenuItem(XNVDeviceGUIComponent& tile, int itemID);
