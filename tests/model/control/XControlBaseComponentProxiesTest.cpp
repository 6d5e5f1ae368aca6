// Widgets on real value proxies: the proxies the manager hands out for the bound parameters of
// simulated Kaltor devices on loopback, a touch that goes out as a Set, device updates that come
// back through change messages on the message thread, the online state from several proxies, and
// the use counts a widget leaves behind. Also run under the thread sanitizer.
#include <gtest/gtest.h>

#include "object/XParameterDefinition.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace control_test;
using namespace proxy_test;

namespace
{
constexpr long long C_deviceKey = 0x0001000000000C01LL;
constexpr long long C_otherDeviceKey = 0x0001000000000C02LL;

class WidgetProxies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.announce();
        other.announce();
        setRange(definition, -1000, 1000, 1, 0, 0);
    }

    /** A widget bound to the parameters (device, parameter ID), attached to their proxies. */
    std::unique_ptr<XControlBaseComponent> widgetOn(std::initializer_list<std::pair<long long, int>> parameters,
                                                    bool toAllDevices = false, bool alwaysOnline = false)
    {
        auto widget = makeWidget();
        widget->cachedParameterDefinition = &definition;
        widget->toAllDevices = toAllDevices;
        widget->alwaysOnline = alwaysOnline;
        for (auto& parameter : parameters)
            bind(*widget, kaltorParameter(parameter.first, parameter.second));
        return widget;
    }

    static juce::String controlStringOf(XControlBaseComponent& widget, int index)
    {
        return dynamic_cast<XDSPDormekParameterID&>(*widget.parameterList[index]).controlString;
    }

    /** The device pushes the value of the parameter on its update connection. */
    void push(KaltorValueDevice& target, XControlBaseComponent& widget, int index, int value)
    {
        auto* proxy = widget.proxyList[index];
        const auto controlString = controlStringOf(widget, index);
        // The update connection opens with the first message the application writes on it.
        network.manager->XqueueSubscriptionMessage(proxy->XholdDeviceIDCache(), juce::StringArray(controlString), true);
        ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
        ASSERT_TRUE(waitFor([&] { return target.update.connections() >= 1; }));
        target.update.push(kaltor_wire::numericFrame("Update", { { controlString.toStdString(), std::to_string(value) } }));
        ASSERT_TRUE(waitFor([&] { return proxy->XhasValue() && (int) proxy->XgetCachedValue() == value; }));
    }

    /** Delivers the change messages under way. */
    static void deliver() { juce::MessageManager::getInstance()->runDispatchLoopUntil(50); }

    XTestAppFolder folder;
    XTestLogCapture log;
    KaltorValueNetwork network;
    KaltorValueDevice device { C_deviceKey };
    KaltorValueDevice other { C_otherDeviceKey };
    XParameterDefinition definition;
};
} // namespace

TEST_F(WidgetProxies, ATouchSendsOneSetWithTheWidgetsValue)
{
    auto widget = widgetOn({ { C_deviceKey, 2 } });
    ASSERT_TRUE(widget->xremapAllDSPProxy());
    ASSERT_EQ(widget->proxyList.size(), 1);
    auto* proxy = widget->proxyList[0];
    proxy->afterWritePauseMilliseconds = 0;
    const std::string target = controlStringOf(*widget, 0).toStdString();

    widget->XupdateNetworkDSPValue(40);
    ASSERT_TRUE(waitFor([&] { return device.framesOf(device.control, "Set", target).size() == 1; }));
    ASSERT_TRUE(waitIdle(proxy));
    XProxyProcessorPool::XdeleteInstance();
    const auto sets = device.framesOf(device.control, "Set", target);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], kaltor_wire::numericFrame("Set", { { target, "40" } }));
}

TEST_F(WidgetProxies, AShownPageRereadsTheValueOnlyFromAnOnlineProxy)
{
    auto widget = widgetOn({ { C_deviceKey, 2 } });
    ASSERT_TRUE(widget->xremapAllDSPProxy());
    auto* proxy = widget->proxyList[0];
    const std::string target = controlStringOf(*widget, 0).toStdString();
    device.setValue(target, "55");

    widget->XsynchronizeWithRemoteDSPValue(); // offline: no read
    push(device, *widget, 0, 33);
    widget->XsynchronizeWithRemoteDSPValue();
    ASSERT_TRUE(waitFor([&] { return (int) widget->currentValue == 55; }, 10000, true));
    ASSERT_TRUE(waitIdle(proxy));
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ(device.framesOf(device.control, "Get", target).size(), 1u);
}

TEST_F(WidgetProxies, ADeviceUpdateReachesTheWidgetAndItsListenerOnce)
{
    auto widget = widgetOn({ { C_deviceKey, 2 } });
    ValueListener listener(*widget);
    ASSERT_TRUE(widget->xremapAllDSPProxy());
    deliver();
    EXPECT_FALSE(widget->onlineState);
    ASSERT_FALSE(listener.online.empty());
    EXPECT_FALSE(listener.online.back());
    const int valuesBefore = listener.values;
    const auto toldBefore = listener.online.size();

    push(device, *widget, 0, 33);
    ASSERT_TRUE(waitFor([&] { return (int) widget->currentValue == 33; }, 10000, true));
    deliver();
    EXPECT_EQ(listener.values, valuesBefore + 1);
    EXPECT_EQ(widget->displayString, "33");
    EXPECT_TRUE(widget->onlineState);
    ASSERT_EQ(listener.online.size(), toldBefore + 1);
    EXPECT_TRUE(listener.online.back());
}

TEST_F(WidgetProxies, TwoProxiesOneWithoutAValueAreOfflineUntilTheSecondValueArrives)
{
    auto widget = widgetOn({ { C_deviceKey, 2 }, { C_deviceKey, 3 } });
    ValueListener listener(*widget);
    ASSERT_TRUE(widget->xremapAllDSPProxy());
    ASSERT_EQ(widget->proxyList.size(), 2);

    push(device, *widget, 0, 11);
    deliver();
    EXPECT_FALSE(widget->onlineState);
    const auto toldBefore = listener.online.size();

    push(device, *widget, 1, 22);
    ASSERT_TRUE(waitFor([&] { return widget->onlineState; }, 10000, true));
    deliver();
    EXPECT_EQ((int) widget->currentValue, 22);
    ASSERT_EQ(listener.online.size(), toldBefore + 1);
    EXPECT_TRUE(listener.online.back());
}

TEST_F(WidgetProxies, ToAllDevicesIsOnlineWithOneOnlineProxyAndTakesItsValue)
{
    auto widget = widgetOn({ { C_deviceKey, 2 }, { C_otherDeviceKey, 2 } }, true);
    ASSERT_TRUE(widget->xremapAllDSPProxy());
    EXPECT_FALSE(widget->onlineState);

    push(other, *widget, 1, 17);
    ASSERT_TRUE(waitFor([&] { return widget->onlineState; }, 10000, true));
    deliver();
    EXPECT_EQ((int) widget->currentValue, 17);
}

TEST_F(WidgetProxies, AlwaysOnlineDisabledAndNonCurrentValueWidgetsTellTheirListeners)
{
    struct Case
    {
        const char* name;
        bool alwaysOnline, onlineDisabled, nonCurrentValue;
        bool onlineState;
        bool lastTold;
        int proxies;
    };
    const Case cases[] = {
        { "offline proxy", false, false, false, false, false, 1 },
        { "always online", true, false, false, true, true, 1 },
        { "always online but disabled", true, true, false, true, false, 1 },
        { "no current value: no proxy", true, false, true, false, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        definition.nonCurrentValue = c.nonCurrentValue;
        auto widget = widgetOn({ { C_deviceKey, 2 } }, false, c.alwaysOnline);
        widget->onlineDisabled = c.onlineDisabled;
        ValueListener listener(*widget);
        ASSERT_TRUE(widget->xremapAllDSPProxy());
        deliver();
        EXPECT_EQ(widget->onlineState, c.onlineState);
        ASSERT_FALSE(listener.online.empty());
        EXPECT_EQ(listener.online.back(), c.lastTold);
        EXPECT_EQ(widget->proxyList.size(), c.proxies);
    }
}

TEST_F(WidgetProxies, WidgetsLetGoOfTheirProxiesAndTheLastAsksForCleanup)
{
    auto first = widgetOn({ { C_deviceKey, 2 } });
    auto second = widgetOn({ { C_deviceKey, 2 } });
    ASSERT_TRUE(first->xremapAllDSPProxy());
    ASSERT_TRUE(second->xremapAllDSPProxy());
    auto* proxy = first->proxyList[0];
    ASSERT_EQ(second->proxyList[0], proxy);
    EXPECT_EQ(proxy->XgetUseCount(), 2);

    // Attaching again lets go of the proxies held before.
    ASSERT_TRUE(first->xremapAllDSPProxy());
    EXPECT_EQ(proxy->XgetUseCount(), 2);

    XDSPProxy::C_needDSPProxyCleanup = false;
    second.reset();
    EXPECT_EQ(proxy->XgetUseCount(), 1);
    EXPECT_FALSE(XDSPProxy::C_needDSPProxyCleanup.load());
    first.reset();
    EXPECT_EQ(proxy->XgetUseCount(), 0);
    EXPECT_TRUE(XDSPProxy::C_needDSPProxyCleanup.load());
    EXPECT_EQ(network.manager->XcleanupUnheldProxies(), 1);
    EXPECT_EQ(network.manager->XgetDSPProxyCount(C_deviceKey), 0);
}

TEST_F(WidgetProxies, MovingToAnotherDeviceRepointsEveryParameterForGood)
{
    auto widget = widgetOn({ { C_deviceKey, 2 }, { C_deviceKey, 3 } });
    ASSERT_TRUE(widget->xremapAllDSPProxy());
    auto* before = widget->proxyList[0];
    ASSERT_TRUE(widget->xremapAllDSPProxyToNewDevice(C_otherDeviceKey, nullptr));
    ASSERT_EQ(widget->proxyList.size(), 2);
    for (auto* id : widget->parameterList)
        EXPECT_EQ((long long) id->XgetDevicePhysicalID(), C_otherDeviceKey);
    EXPECT_NE(widget->proxyList[0], before);
    EXPECT_EQ(before->XgetUseCount(), 0);
    EXPECT_EQ(network.manager->XgetDSPProxyCount(C_otherDeviceKey), 2);
}

TEST(XControlBaseComponentOffline, AWidgetFollowsItsModulesValuesUntilTheModuleGoes)
{
    XTestLogCapture log;
    XParameterDefinition definition;
    setRange(definition, -1000, 1000, 1, 0, 0);
    auto widget = makeWidget();
    widget->cachedParameterDefinition = &definition;
    widget->dataMode = DORMEK_DATA_OFFLINE;
    auto* id = bind(*widget, kaltorParameter(C_deviceKey, 2));
    const auto key = (unsigned int) id->XgenerateParamKey();
    ValueListener listener(*widget);

    auto module = std::make_unique<MapModule>();
    widget->xattachOfflineDSPModule(module.get());
    widget->xattachOfflineDSPModule(nullptr); // the module attached already
    EXPECT_EQ(module->moduleListeners.size(), 1);

    module->values[key] = 12;
    module->XnotifyCurrentValueUpdated(key + 1, false); // not the widget's key: nothing, no log
    EXPECT_EQ(listener.values, 0);
    module->XnotifyCurrentValueUpdated(key + 1, true);
    EXPECT_EQ((int) widget->currentValue, 12);
    EXPECT_EQ(listener.values, 1);

    // No value under the key (a warning, below the levels the log keeps): nothing changes.
    module->values.clear();
    module->XnotifyCurrentValueUpdated(key, false);
    EXPECT_EQ((int) widget->currentValue, 12);
    EXPECT_EQ(listener.values, 1);

    // Detached, the module is remembered; attaching without a module takes it again.
    widget->xdetachOfflineDSPModule();
    EXPECT_EQ(widget->offlineModule, nullptr);
    EXPECT_TRUE(module->moduleListeners.isEmpty());
    widget->xattachOfflineDSPModule(nullptr);
    EXPECT_EQ(widget->offlineModule, module.get());

    module.reset();
    EXPECT_EQ(widget->offlineModule, nullptr);
    EXPECT_EQ(widget->pendingOfflineModule, nullptr);

    widget->dataMode = DORMEK_DATA_ONLINE;
    widget->XcurrentValueUpdatedHandler(key, true);
    EXPECT_EQ(log.count("XControlBaseComponent::XcurrentValueUpdatedHandler: Received data update while NOT in offline mode!"), 1);
}

TEST(XControlBaseComponentOffline, WidgetsWithoutAModuleOnlyMarkThemselvesAttached)
{
    auto widget = makeWidget();
    widget->controlKind = DORMEK_CONTROL_GENERIC;
    ChangeCounter changes(*widget);
    MapModule module;
    widget->xattachOfflineDSPModule(&module);
    EXPECT_TRUE(widget->offlineAttached);
    EXPECT_EQ(widget->offlineModule, nullptr);
    EXPECT_TRUE(module.moduleListeners.isEmpty());
    EXPECT_TRUE(waitFor([&] { return changes.pump() == 1; }));
    widget->xdetachOfflineDSPModule();
    EXPECT_FALSE(widget->offlineAttached);
    EXPECT_TRUE(waitFor([&] { return changes.pump() == 2; }));
}
