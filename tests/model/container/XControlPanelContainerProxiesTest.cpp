// Widgets of a page on real value proxies of a simulated Kaltor device on loopback: a delete given
// back by an undo is the same widget on the same proxies, a modify undone restores the range, and
// the proxies' use counts fall back to what they were when the page goes. Also run under the
// address sanitizer.
#include <gtest/gtest.h>

#include "model/container/XContainerObjectCreators.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "object/XParameterDefinition.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"

using namespace control_test;
using namespace proxy_test;

namespace
{
constexpr long long C_deviceKey = 0x0001000000000C01LL;
} // namespace

TEST(PageWidgetsOnProxies, UndoGivesTheSameWidgetBackOnItsProxiesAndRestoresItsRange)
{
    XTestAppFolder folder;
    KaltorValueNetwork network;
    KaltorValueDevice device { C_deviceKey };
    device.announce();
    XParameterDefinition definition;
    setRange(definition, -1000, 1000, 1, 0, 0);
    XContainerObjectCreators::Xregister();
    std::unique_ptr<XKaltorControlPanelContainer> page(dynamic_cast<XKaltorControlPanelContainer*>(
        XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr)));

    auto made = makeWidget();
    made->cachedParameterDefinition = &definition;
    bind(*made, kaltorParameter(C_deviceKey, 2));
    bind(*made, kaltorParameter(C_deviceKey, 3));
    ASSERT_TRUE(made->xremapAllDSPProxy());
    const juce::Array<XDSPProxy*> proxies = made->proxyList;
    ASSERT_EQ(proxies.size(), 2);
    for (auto* proxy : proxies)
        proxy->XincreaseUseCount(); // the test's own hold, so that the proxies outlive the page
    XControlBaseComponent* widget = made.release();
    widget->maxValue = 50;
    page->XaddChild(widget);

    page->XremoveChild(widget);
    EXPECT_TRUE(page->XgetChildren().isEmpty());
    page->XperformUndoAction();
    ASSERT_EQ(page->XgetChildren().size(), 1);
    EXPECT_EQ(page->XgetChildren()[0], widget);
    EXPECT_EQ(widget->proxyList, proxies);

    page->XpushUndoBufferStart();
    page->XpushUndoBuffer(DORMEK_UNDO_MODIFY, widget);
    widget->maxValue = 80;
    page->XperformUndoAction();
    EXPECT_EQ(page->XgetChildren()[0], widget);
    EXPECT_EQ(widget->maxValue, 50);
    EXPECT_EQ(widget->parameterList.size(), 2);
    for (auto* proxy : proxies)
        EXPECT_EQ(proxy->XgetUseCount(), 2);

    page.reset();
    for (auto* proxy : proxies)
    {
        EXPECT_EQ(proxy->XgetUseCount(), 1);
        proxy->XdecreaseUseCount();
    }
}
