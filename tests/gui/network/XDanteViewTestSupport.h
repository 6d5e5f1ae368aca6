#pragma once
// The Dante card and the Dante view in the editor test host: the project editor and the Dante
// routing editor over a design project whose Dante models come from network/dante_cards.xml; Dante
// devices "found on the network" as their Dante proxies, handed to the physical-device registry as
// the Dante services hand them in, with the proxy's stores written as the services report them; and
// connection-detail models bound to them.

#include <memory>
#include <vector>
#include <tuple>
#include "gui/editor/XDanteRoutingEditor.h"
#include "gui/network/XDVDanteDetailGUIComponent.h"
#include "gui/view/XGUISystemDanteConnectionDetailIO.h"
#include "ids/XDanteDeviceID.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "proxy/XDanteDeviceProxy.h"
#include "tests/gui/network/XDeviceCardTestSupport.h"

/** Dante device models of network/dante_cards.xml. */
constexpr DormekObjectID C_danteBothID = 950101, C_danteConfigID = 950102, C_danteControlID = 950103,
                         C_danteNoneID = 950104, C_danteAttributesID = 950105, C_danteDetailID = 702000;

/** Writes the Dante proxy's stores as a Dante service reports them. */
class XDanteDeviceProxyTestAccess
{
public:
    static void setInterface(XDanteDeviceProxy& p, int n, bool online, int speed)
    {
        p.interfaceOnline[(size_t) n] = online;
        p.interfaceSpeed[(size_t) n] = speed;
    }
    static void setClock(XDanteDeviceProxy& p, int n, int state, const juce::String& name)
    {
        p.clockState[(size_t) n] = state;
        p.clockStateName[(size_t) n] = name;
    }
    static void setServo(XDanteDeviceProxy& p, int state, const juce::String& name)
    {
        p.clockServoState = state;
        p.clockServoStateName = name;
    }
    static void setTransmit(XDanteDeviceProxy& p, int n, const juce::String& name, const juce::String& label)
    {
        p.transmitNames[(size_t) n] = name;
        p.transmitLabels[(size_t) n] = label;
    }
    static void setReceive(XDanteDeviceProxy& p, int n, const juce::String& name, const juce::String& connection)
    {
        p.receiveNames[(size_t) n] = name;
        p.receiveConnections[(size_t) n] = connection;
    }
};

class XDanteViewFixture : public XDeviceCardFixture
{
protected:
    static void SetUpTestSuite()
    {
        XDeviceCardFixture::SetUpTestSuite();
        ASSERT_EQ(XloadFixtureLibraries(juce::File(DZ_TEST_FIXTURES).getChildFile("network/dante_cards.xml")), "");
    }

    void TearDown() override
    {
        // The editor, the project and the registry (with its devices) go first, then the proxies.
        XDeviceCardFixture::TearDown();
        proxies.clear();
    }

    /** What a Dante device reports of itself. */
    struct XDanteSpec
    {
        juce::int64 key;
        juce::String name;
        int receive = 0, transmit = 0;
        unsigned char macLast = 0;
        bool online = true;
        juce::uint64 rate = 0;
        int interfaces = 0;
    };

    /** The device found on the network; its registry device (its proxy in proxyOf). */
    XPhysicalDevice* addDanteDevice(const XDanteSpec& spec)
    {
        auto* record = new XDanteDeviceID();
        record->deviceID = (juce::uint64) spec.key;
        record->name = spec.name;
        record->numberOfInputs = spec.receive;
        record->numberOfOutputs = spec.transmit;
        record->numberOfInterfaces = spec.interfaces;
        record->samplingRate = spec.rate;
        const unsigned char mac[6] = { 0x00, 0x1D, 0xC1, 0x00, 0x00, spec.macLast };
        std::copy(mac, mac + 6, record->dante[0].mac);
        proxies.push_back(std::make_unique<XDanteDeviceProxy>(record));
        auto* proxy = proxies.back().get();
        registry()->XproxyAddedHandler(proxy);
        proxy->XsetProxyOnlineStatus(spec.online);
        return registry()->XgetDevice(spec.key);
    }

    XDanteDeviceProxy* proxyOf(XPhysicalDevice* device)
    {
        return device != nullptr ? dynamic_cast<XDanteDeviceProxy*>(device->proxy) : nullptr;
    }

    /** A connection-detail model bound to device (may be null) with its channels as points, in the
        project. */
    XDanteConnectionDetailDevice* addDetailModel(XPhysicalDevice* device, int receive, int transmit,
                                                 const juce::String& name)
    {
        XProjectContainer* target = project != nullptr ? project.get() : design;
        auto* model = dynamic_cast<XDanteConnectionDetailDevice*>(XBaseObject::XcreateObject(C_danteDetailID, target, device));
        if (model == nullptr)
            return nullptr;
        model->name = name;
        target->XaddChild(model);
        model->XdeviceDanteNumberIOChangedHandler(receive, transmit);
        return model;
    }

    /** The project in the host and the Dante routing editor over it. */
    XDanteRoutingEditor* openRouting(int width = 900, int height = 650)
    {
        routing = dynamic_cast<XDanteRoutingEditor*>(openProjectWith(
            [](XBaseContainer& container) { return std::make_unique<XDanteRoutingEditor>(&container); }, width, height));
        return routing;
    }

    std::vector<std::unique_ptr<XDanteDeviceProxy>> proxies;
    XDanteRoutingEditor* routing = nullptr;
};

/** Two Dante devices and their connection-detail models: "Stage-A" with 4 receive and 8 transmit
    channels, "Stage-B" with 4 and 2; channels named "A-Tx1", "A-Rx1", ... and transmit channel 3 of
    Stage-A labelled "Vox". */
class XDanteRoutingFixture : public XDanteViewFixture
{
protected:
    void addTwoDevices(juce::uint64 rateA, juce::uint64 rateB)
    {
        deviceA = addDanteDevice({ 0x0A01, "Stage-A", 4, 8, 0xA1, true, rateA, 2 });
        deviceB = addDanteDevice({ 0x0B02, "Stage-B", 4, 2, 0xB2, true, rateB, 1 });
        for (auto [device, prefix, receive, transmit] : { std::tuple<XPhysicalDevice*, const char*, int, int>(deviceA, "A", 4, 8),
                                                          std::tuple<XPhysicalDevice*, const char*, int, int>(deviceB, "B", 4, 2) })
        {
            auto* proxy = proxyOf(device);
            for (int k = 0; k < transmit; ++k)
                XDanteDeviceProxyTestAccess::setTransmit(*proxy, k, juce::String(prefix) + "-Tx" + juce::String(k + 1), {});
            for (int k = 0; k < receive; ++k)
                XDanteDeviceProxyTestAccess::setReceive(*proxy, k, juce::String(prefix) + "-Rx" + juce::String(k + 1), {});
        }
        XDanteDeviceProxyTestAccess::setTransmit(*proxyOf(deviceA), 2, "A-Tx3", "Vox");
        modelA = addDetailModel(deviceA, 4, 8, "Stage-A");
        modelB = addDetailModel(deviceB, 4, 2, "Stage-B");
    }

    /** The strips in the order the editor makes them: transmitter and receiver of each device. */
    XDVDanteIOLabelGUIComponent* strip(int i) const
    {
        return dynamic_cast<XDVDanteIOLabelGUIComponent*>(routing->XgetStrips()[i]);
    }
    static XGUISystemDanteConnectionDetailIO* port(const juce::Array<XGUIIO*>& points, int k)
    {
        return dynamic_cast<XGUISystemDanteConnectionDetailIO*>(points[k]);
    }
    /** The view's point centre in the editor's coordinates. */
    juce::Point<int> centreOf(juce::Component& view) const
    {
        return routing->getLocalPoint(&view, view.getLocalBounds().getCentre());
    }

    XPhysicalDevice* deviceA = nullptr;
    XPhysicalDevice* deviceB = nullptr;
    XDanteConnectionDetailDevice* modelA = nullptr;
    XDanteConnectionDetailDevice* modelB = nullptr;
};
