// The bridges between the control logic and device parameters, on real value proxies of a
// simulated Kaltor device on loopback: what reaches "Control" goes out as a Set, what the device
// pushes comes out on "Read".
#include <gtest/gtest.h>
#include "model/ctl/XCTLIOModuleComponent.h"
#include "model/control/XControlBaseComponent.h"
#include "object/XParameterDefinition.h"
#include "proxy/XDSPProxy.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/model/ctl/XCTLTestSupport.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
constexpr int C_in = XCTLBlockTest::C_firstInput;
constexpr int C_out = XCTLBlockTest::C_firstOutput;
constexpr long long C_deviceKey = 0x0001000000000C11LL;
constexpr DormekObjectID C_logicBridge = 800000;
constexpr DormekObjectID C_numericBridge = 800001;
constexpr DormekObjectID C_byteBridge = 800006;
} // namespace

class XCTLIOModuleComponentTest : public XCTLBlockTest
{
protected:
    /** A bridge of the row bound to parameter 2 of the device, placed, initialised and holding
        the parameter's value proxy. */
    template <typename Block>
    std::unique_ptr<Block> xbridge(DormekObjectID id, int dspMin, int dspMax, double uiMin, double uiMax)
    {
        auto block = xplaced<Block>(table, id, 0, [&](Block& b) {
            b.dspMin = dspMin;
            b.dspMax = dspMax;
            b.uiMin = uiMin;
            b.uiMax = uiMax;
            auto parameter = kaltorParameter(C_deviceKey, 2);
            EXPECT_TRUE(b.XaddDSPParameter(parameter.get()));
        });
        if (block == nullptr || !block->XattachValueProxy(C_deviceKey))
            return nullptr;
        block->valueProxy->afterWritePauseMilliseconds = 0;
        return block;
    }

    std::string target(XCTLIOModuleComponent& block)
    {
        return dynamic_cast<XDSPDormekParameterID&>(*block.boundParameter).controlString.toStdString();
    }

    /** The device pushes a value of the bridge's parameter on its update connection. */
    void push(XCTLIOModuleComponent& block, int value)
    {
        auto* proxy = block.valueProxy;
        const juce::String controlString(target(block));
        network.manager->XqueueSubscriptionMessage(proxy->XholdDeviceIDCache(), juce::StringArray(controlString), true);
        ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
        ASSERT_TRUE(waitFor([&] { return device.update.connections() >= 1; }));
        device.update.push(kaltor_wire::numericFrame("Update", { { target(block), std::to_string(value) } }));
        ASSERT_TRUE(waitFor([&] { return proxy->XhasValue() && (int) proxy->XgetCachedValue() == value; }));
    }

    /** The values of the Sets the device received for the bridge's parameter. */
    std::vector<std::string> sets(XCTLIOModuleComponent& block)
    {
        EXPECT_TRUE(waitIdle(block.valueProxy));
        std::vector<std::string> values;
        for (auto& frame : device.framesOf(device.control, "Set", target(block)))
            values.push_back(frame);
        return values;
    }

    XTestLogCapture log;
    KaltorValueNetwork network;
    KaltorValueDevice device { C_deviceKey };
    XCTLTableDriver table;

    void SetUp() override { device.announce(); }
};

TEST_F(XCTLIOModuleComponentTest, TheLogicBridgeSendsItsInputAndReadsAnyValueButOffAsOn)
{
    auto bridge = xbridge<XCTLLogicIOModuleComponent>(C_logicBridge, 0, 1, 0, 1);
    ASSERT_NE(bridge, nullptr);
    const juce::String state = "/CTL/LIN____C/12/9/255/0/0";

    // The device's 5 is "on" (anything but dspMin).
    push(*bridge, 5);
    EXPECT_EQ(table.pass(1), juce::StringArray(state + "=1"));
    EXPECT_TRUE((bool) table.value(C_out));
    ASSERT_TRUE(waitFor([&] { return device.framesOf(device.control, "Set", target(*bridge)).size() == 1; }));

    // Off from the logic: written, reported and sent as dspMin.
    table.set(C_in, false);
    EXPECT_EQ(table.pass(2), juce::StringArray(state + "=0"));
    EXPECT_FALSE((bool) table.value(C_out));
    ASSERT_TRUE(waitFor([&] { return device.framesOf(device.control, "Set", target(*bridge)).size() == 2; }));
    // On: sent as dspMax.
    table.set(C_in, true);
    EXPECT_EQ(table.pass(3), juce::StringArray(state + "=1"));
    EXPECT_TRUE(table.isChanged(C_out));
    ASSERT_TRUE(waitFor([&] { return device.framesOf(device.control, "Set", target(*bridge)).size() == 3; }));
    // The same input again: neither written nor reported; the proxy already holds the value.
    table.set(C_in, true);
    EXPECT_TRUE(table.pass(4).isEmpty());
    EXPECT_FALSE(table.isChanged(C_out));
    // A "Control" input numbered 0 is not read.
    bridge->inputBuffers[0] = 0;
    table.set(0, false);
    EXPECT_TRUE(table.pass(5).isEmpty());
    EXPECT_EQ((int) bridge->valueProxy->XgetCachedValue(), 1);

    const auto frames = sets(*bridge);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], kaltor_wire::numericFrame("Set", { { target(*bridge), "1" } }));
    EXPECT_EQ(frames[1], kaltor_wire::numericFrame("Set", { { target(*bridge), "0" } }));
    EXPECT_EQ(frames[2], kaltor_wire::numericFrame("Set", { { target(*bridge), "1" } }));
}

TEST_F(XCTLIOModuleComponentTest, TheNumericBridgeScalesBothWays)
{
    auto bridge = xbridge<XCTLNumericIOModuleComponent>(C_numericBridge, 0, 1000, 0.0, 100.0);
    ASSERT_NE(bridge, nullptr);
    push(*bridge, 250);
    EXPECT_EQ(table.pass(1), juce::StringArray("/CTL/NIN____C/12/9/255/0/0=" + juce::String(25.0)));
    EXPECT_DOUBLE_EQ((double) table.value(C_out), 25.0);

    table.set(C_in, 50.55);
    table.pass(2);
    ASSERT_TRUE(waitFor([&] { return device.framesOf(device.control, "Set", target(*bridge)).size() == 1; }));
    EXPECT_EQ(sets(*bridge)[0], kaltor_wire::numericFrame("Set", { { target(*bridge), "505" } }));

    struct XCase
    {
        double x;
        int device;
    };
    // Truncated toward zero; a range as wide as the int range does not overflow.
    bridge->uiMin = -1.0;
    bridge->uiMax = 1.0;
    bridge->dspMin = -2147483647;
    bridge->dspMax = 2147483647;
    for (const XCase& c : { XCase { -1.0, -2147483647 }, XCase { 1.0, 2147483647 }, XCase { 0.0, 0 } })
        EXPECT_EQ(bridge->XtoDeviceValue(c.x), c.device) << c.x;
}

TEST_F(XCTLIOModuleComponentTest, TheByteBridgeReportsEveryPassWhileTheDeviceHoldsBytes)
{
    auto bridge = xbridge<XCTLBinaryIOModuleComponent>(C_byteBridge, 0, 0, 0, 0);
    ASSERT_NE(bridge, nullptr);
    juce::var bytes(juce::MemoryBlock("\x01\xab", 2));
    bridge->valueProxy->XupdateUIObject(bytes);
    bridge->valueProxy->XmarkHasValue();
    for (int k = 1; k <= 3; ++k)
    {
        EXPECT_EQ(table.pass(k), juce::StringArray({ "/CTL/BIN____C/12/9/255/0/0=01ab" })) << k;
        EXPECT_TRUE(table.isChanged(C_out)) << k;
    }
}

TEST_F(XCTLIOModuleComponentTest, RangesAreWrittenReadBackAndNotCopied)
{
    auto bridge = xblock<XCTLNumericIOModuleComponent>(C_numericBridge);
    ASSERT_NE(bridge, nullptr);
    bridge->uiMax = 10.5;
    bridge->uiMin = -2.0;
    bridge->uiStep = 0.5;
    bridge->dspMax = 1000;
    bridge->dspMin = -20;
    const juce::String text = xwrite(*bridge);
    EXPECT_TRUE(text.contains(" UI_MAX=\"10.5\" UI_MIN=\"-2\" UI_STEP=\"0.5\" DSP_MAX=\"1000\" DSP_MIN=\"-20\""))
        << text;
    auto read = xread<XCTLNumericIOModuleComponent>(C_numericBridge, text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->uiMax, 10.5);
    EXPECT_EQ(read->dspMin, -20);

    auto copy = xblock<XCTLNumericIOModuleComponent>(C_numericBridge);
    bridge->XobjectClone(copy.get(), true);
    EXPECT_EQ(copy->dspMax, XCTLIOModuleComponent::C_defaultDSPMax);
    EXPECT_EQ(copy->dspMin, XCTLIOModuleComponent::C_defaultDSPMin);
    EXPECT_EQ(copy->uiMax, XCTLIOModuleComponent::C_defaultUIMax);
    // A document without the ranges reads the defaults.
    auto plain = xread<XCTLNumericIOModuleComponent>(C_numericBridge, "<COMPONENT/>");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->dspMin, -2147483647);
    EXPECT_EQ(plain->uiStep, 2147483647.0);
}

TEST_F(XCTLIOModuleComponentTest, RangesWithExponentsOfTenDigitsReadAsTheNumbersTheyWrite)
{
    // A project file's ranges are outside text: exponents beyond every int read as what they
    // mean (past the range of double: infinity or zero), not as a wrapped exponent.
    auto read = xread<XCTLNumericIOModuleComponent>(
        C_numericBridge, "<COMPONENT UI_MAX=\"1e4294967297\" UI_MIN=\"-1e9999999999\" UI_STEP=\"5e-4294967297\"/>");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->uiMax, std::numeric_limits<double>::infinity());
    EXPECT_EQ(read->uiMin, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(read->uiStep, 0.0);
    read = xread<XCTLNumericIOModuleComponent>(C_numericBridge, "<COMPONENT UI_MAX=\"2.5e1x\" UI_MIN=\"abc\"/>");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->uiMax, 25.0);
    EXPECT_EQ(read->uiMin, 0.0);
}

TEST_F(XCTLIOModuleComponentTest, TheBridgeHoldsItsProxyUntilCleanup)
{
    auto bridge = xbridge<XCTLLogicIOModuleComponent>(C_logicBridge, 0, 1, 0, 1);
    ASSERT_NE(bridge, nullptr);
    XDSPProxy* proxy = bridge->valueProxy;
    const int held = proxy->XgetUseCount();
    EXPECT_GE(held, 1);
    bridge->XcleanupProcessControl();
    EXPECT_EQ(bridge->valueProxy, nullptr);
    EXPECT_EQ(proxy->XgetUseCount(), held - 1);
    // Without a proxy a pass only ends.
    table.set(C_in, true);
    EXPECT_TRUE(table.pass(1).isEmpty());
    EXPECT_FALSE(table.isValid(C_out));
}

TEST_F(XCTLIOModuleComponentTest, RangesComeFromTheDroppedControl)
{
    auto widget = control_test::makeWidget();
    ASSERT_NE(widget, nullptr);
    XParameterDefinition definition;
    auto logic = xblock<XCTLLogicIOModuleComponent>(C_logicBridge);
    auto numeric = xblock<XCTLNumericIOModuleComponent>(C_numericBridge);
    auto bytes = xblock<XCTLBinaryIOModuleComponent>(C_byteBridge);
    for (XCTLIOModuleComponent* bridge : { (XCTLIOModuleComponent*) logic.get(), (XCTLIOModuleComponent*) numeric.get(),
                                           (XCTLIOModuleComponent*) bytes.get() })
    {
        EXPECT_FALSE(bridge->XcheckDSPRange(nullptr));
        EXPECT_FALSE(bridge->XupdateDSPRange(nullptr));
    }

    // Without a definition: the widget's own range, which must span exactly 1 for the logic bridge.
    widget->minValue = 0;
    widget->maxValue = 1;
    widget->stepValue = 1;
    EXPECT_TRUE(logic->XcheckDSPRange(widget.get()));
    ASSERT_TRUE(logic->XupdateDSPRange(widget.get()));
    EXPECT_EQ(logic->dspMax, 1);
    EXPECT_EQ(logic->dspMin, 0);
    widget->maxValue = 2;
    EXPECT_FALSE(logic->XcheckDSPRange(widget.get()));
    EXPECT_FALSE(logic->XupdateDSPRange(widget.get()));
    EXPECT_TRUE(numeric->XcheckDSPRange(widget.get()));

    // With a definition: the narrower of the two ranges, the definition's step when the widget's
    // is unset, the device range of the definition.
    control_test::setRange(definition, -100, 200, 5, 0, 0);
    widget->cachedParameterDefinition = &definition;
    widget->minValue = -50;
    widget->maxValue = 300;
    widget->stepValue = XControlBaseComponent::C_unsetStep;
    EXPECT_FALSE(logic->XupdateDSPRange(widget.get()));
    ASSERT_TRUE(numeric->XupdateDSPRange(widget.get()));
    EXPECT_EQ(numeric->uiMax, widget->XconvertDisplayRawValueToDisplayDouble(200));
    EXPECT_EQ(numeric->uiMin, widget->XconvertDisplayRawValueToDisplayDouble(-50));
    EXPECT_EQ(numeric->uiStep, widget->XconvertDisplayRawValueToDisplayDouble(5));
    EXPECT_EQ(numeric->dspMax, 200);
    EXPECT_EQ(numeric->dspMin, -100);
    // A byte bridge suits any control and copies nothing.
    EXPECT_TRUE(bytes->XupdateDSPRange(widget.get()));
    EXPECT_EQ(bytes->dspMax, XCTLIOModuleComponent::C_defaultDSPMax);
    widget->cachedParameterDefinition = nullptr;
}
