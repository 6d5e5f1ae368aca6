// The Dalmirante value proxies against a real HTTPS device on loopback: the get action and the
// value taken from its reply (and a reply that is not JSON), the set action of a write, a write
// without a device, values the device reports, the local proxy that keeps its value, and the
// current-value document that a DSP device proxy applies to the value proxies of its device.
#include <gtest/gtest.h>

#include "ids/XDSPDalmiranteParameterID.h"
#include "proxy/XDSPDalmiranteProxy.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XDalmiranteDeviceProxyManager.h"
#include "net/XDalmiranteMessage.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XDalmiranteDeviceTest.h"

using namespace proxy_test;

namespace
{
const char* const C_model = "DALM-VALUES";

XDSPDalmiranteParameterID dalmiranteID(unsigned long long key, const char* control = "/awdsp/Gain1/gain/0")
{
    XDSPDalmiranteParameterID id;
    juce::String text(control);
    id.XdecodeParameterFromControlString(text);
    id.XsetDevicePhysicalID(key);
    id.XregenerateProxyKey();
    return id;
}
} // namespace

// The test device registered (offline) with the Dalmirante device-proxy manager, and the value-proxy
// manager and processor pool of the test, deleted afterwards.
class XDSPDalmiranteProxyTest : public XDalmiranteDeviceTest
{
protected:
    void SetUp() override
    {
        XDalmiranteDeviceTest::SetUp();
        models.add(C_model, 300016);
        device.modelName = C_model;
        device.name = "Hall";
        XDalmiranteDeviceProxyManager::XgetInstance()->XDeviceInfoReceived(device.deviceID, &device, false);
        ASSERT_NE(XDalmiranteDeviceProxyManager::XgetInstance()->XgetDeviceProxy((long long) device.deviceID), nullptr);
        manager = XDSPProxyManager::XgetInstance();
    }
    void TearDown() override
    {
        XProxyProcessorPool::XdeleteInstance(); // every worker has returned
        XDalmiranteDeviceProxyManager::XgetInstance()->xremoveDeviceProxy((long long) device.deviceID);
        XDSPProxyManager::XdeleteInstance();
        XDalmiranteDeviceTest::TearDown();
    }
    juce::Array<juce::var> apiBodies() const
    {
        juce::Array<juce::var> bodies;
        for (const auto& request : requests())
            if (request["path"].toString() == "/api")
                bodies.add(request["body"]);
        return bodies;
    }

    TestModels models;
    XDSPProxyManager* manager = nullptr;
};

TEST_F(XDSPDalmiranteProxyTest, AReadTakesTheReplysMemberAsTextAndAReplyThatIsNotJSONFails)
{
    auto id = dalmiranteID(device.deviceID);
    auto* proxy = dynamic_cast<XDSPDalmiranteProxy*>(manager->XholdDSPProxyObject((long long) device.deviceID, &id));
    ASSERT_NE(proxy, nullptr);
    ASSERT_NE(proxy->XgetDeviceIDCache(), nullptr);
    const juce::String target = id.controlString;

    setReply("get-reply.txt", "<html>busy</html>");
    EXPECT_FALSE(proxy->xDSPRead());
    EXPECT_FALSE(proxy->XhasValue());
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy->XsendDSPRead: invalid value format: "), 1);
    EXPECT_EQ(log.count("XDSPDalmiranteProxy->xDSPRead: Error sending Dalmirante DSP read command"), 1);

    setReply("get-reply.txt", "{\"" + target + "\":3.5,\"other\":1}");
    EXPECT_TRUE(proxy->xDSPRead());
    const juce::var value = proxy->XgetCachedValue();
    EXPECT_TRUE(value.isString());
    EXPECT_EQ(value.toString(), "3.5");
    EXPECT_TRUE(proxy->XhasValue());
    EXPECT_TRUE(proxy->XisProxyOnline());

    setReply("get-reply.txt", "{\"other\":1}");
    EXPECT_TRUE(proxy->xDSPRead());
    EXPECT_EQ(proxy->XgetCachedValue().toString(), "");

    const auto bodies = apiBodies();
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(bodies[0].toString(), "{\n\"action\":\"get\",\n\"resource\":[\"" + target + "\"]\n}");
    proxy->XdecreaseUseCount();
}

TEST_F(XDSPDalmiranteProxyTest, AWritePostsTheSetActionAndAWriteWithoutADeviceReturnsToIdle)
{
    auto id = dalmiranteID(device.deviceID);
    auto* proxy = manager->XholdDSPProxyObject((long long) device.deviceID, &id);
    ASSERT_NE(dynamic_cast<XDSPDalmiranteProxy*>(proxy), nullptr);
    proxy->afterWritePauseMilliseconds = 1;
    proxy->checkAfterWriteMilliseconds = 0; // the report below comes well after the write
    juce::var value(-6);
    ASSERT_TRUE(proxy->XupdateNetwork(value, false));
    EXPECT_TRUE(waitFor([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle && apiBodies().size() == 1; }));
    EXPECT_EQ(apiBodies()[0].toString(), XDalmiranteMessage::XcreateSetActionBody(id.controlString, "-6"));

    // A device the Dalmirante registry does not know: the write is refused and the proxy idle.
    auto stray = dalmiranteID(device.deviceID + 7);
    auto* orphan = manager->XholdDSPProxyObject((long long) device.deviceID + 7, &stray);
    ASSERT_NE(orphan, nullptr);
    juce::var next(3);
    ASSERT_TRUE(orphan->XupdateNetwork(next, false));
    EXPECT_TRUE(waitFor([&] { return log.count("XDSPDalmiranteProxy->xDSPWrite: Null device ID object or Null parameter ID.") == 1; }));
    EXPECT_TRUE(waitFor([&] { return orphan->XgetWriteState() == XDSPProxy::C_stateIdle; }));
    EXPECT_EQ(apiBodies().size(), 1);

    // A value the device reports reaches the proxy as an integer.
    juce::String target = id.controlString, reported = "12.5";
    manager->XDSPDalmiranteDataUpdated((long long) device.deviceID, target, reported);
    EXPECT_TRUE(proxy->XgetCachedValue().isInt());
    EXPECT_EQ((int) proxy->XgetCachedValue(), 12);
    proxy->XdecreaseUseCount();
    orphan->XdecreaseUseCount();
}

TEST_F(XDSPDalmiranteProxyTest, ALocalProxyKeepsItsValueSilentlyAndIgnoresTheNetwork)
{
    XDSPDalmiranteLocalParameterID local;
    local.aliasName = "Room volume";
    juce::String text = "/local/volume";
    local.XdecodeParameterFromControlString(text);
    auto* proxy = dynamic_cast<XDSPDalmiranteLocalProxy*>(manager->XholdDSPProxyObject(0, &local));
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->XisProxyOnline());
    EXPECT_NE(dynamic_cast<XDSPDalmiranteLocalParameterID*>(proxy->XgetParameterID()), nullptr);
    for (int v : { 5, 6, 7 })
    {
        juce::var value(v);
        ASSERT_TRUE(proxy->XupdateNetwork(value, false));
        EXPECT_TRUE(waitFor([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle; }));
    }
    EXPECT_EQ((int) proxy->XgetCachedValue(), 7);
    juce::var fromNetwork(9);
    proxy->XupdateUIObject(fromNetwork);
    EXPECT_EQ((int) proxy->XgetCachedValue(), 7);
    EXPECT_EQ(log.count("XDSPDalmiranteLocalProxy"), 0);
    EXPECT_EQ(requests().size(), 0);

    // A plain Dalmirante proxy refuses an identity of another family.
    XDSPDalmiranteProxy plain;
    plain.XobjectInitialize();
    XDSPDormekParameterID dormek;
    plain.XinitializeDSPProxyObject(&dormek);
    EXPECT_EQ(plain.XgetParameterID(), nullptr);
    EXPECT_EQ(log.count("XDSPDalmiranteProxy->XinitializeDSPProxyObject: Invalid DSP Parameter."), 1);
    proxy->XdecreaseUseCount();
}

TEST_F(XDSPDalmiranteProxyTest, ACurrentValueDocumentReachesDalmiranteAndDormekProxiesEachHeldOnce)
{
    auto proxy = std::unique_ptr<XDalmiranteDSPDeviceProxy>(new XDalmiranteDSPDeviceProxy(new XDalmiranteDeviceID()));
    proxy->XchangeDeviceID([&](XDeviceID& held) {
        held.XcopyFromIDObject(&device, false);
        return true;
    });
    const juce::String document = "{\"/system/device.currentvalue\":{\"/awdsp/Gain1/gain/0\":-6.5,"
                                  "\"/DSP/PEQ____0/012/0/1/3/2\":\"4\",\"not a control\":1},\"/other\":{\"/awdsp/X/y/0\":1}}";
    ASSERT_TRUE(proxy->xapplyDeviceCurrentValueToDSPProxy(document));
    ASSERT_TRUE(proxy->xapplyDeviceCurrentValueToDSPProxy(document));
    EXPECT_EQ(proxy->XgetValueProxyCount(), 2);
    EXPECT_EQ(manager->XgetDSPProxyCount((long long) device.deviceID), 2);

    auto id = dalmiranteID(device.deviceID);
    auto* dalmirante = manager->XgetDSPProxyObject((long long) device.deviceID, &id);
    ASSERT_NE(dalmirante, nullptr);
    EXPECT_EQ((int) dalmirante->XgetCachedValue(), -6);
    EXPECT_TRUE(dalmirante->XhasValue());
    EXPECT_EQ(dalmirante->XgetUseCount(), 1);

    XDSPDormekParameterID dormekID;
    dormekID.dspType = DORMEK_DSP_TYPE_DALMIRANTE;
    dormekID.XsetDevicePhysicalID(device.deviceID);
    juce::String text("/DSP/PEQ____0/012/0/1/3/2");
    ASSERT_TRUE(dormekID.XdecodeParameterFromControlString(text));
    dormekID.XregenerateProxyKey();
    auto* dormek = dynamic_cast<XDSPDormekProxy*>(manager->XgetDSPProxyObject((long long) device.deviceID, &dormekID));
    ASSERT_NE(dormek, nullptr);
    EXPECT_EQ(dormek->XgetCachedValue().toString(), "4");
    EXPECT_TRUE(dormek->XhasValue());
    EXPECT_EQ(dormek->XgetUseCount(), 1);

    EXPECT_FALSE(proxy->xapplyDeviceCurrentValueToDSPProxy("{\"/system/device.currentvalue\":"));
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy->xapplyDeviceCurrentValueToDSPProxy: invalid current value format: "), 1);

    // The device proxy lets go of its value proxies; the next cleanup deletes them.
    proxy.reset();
    EXPECT_EQ(dalmirante->XgetUseCount(), 0);
    EXPECT_EQ(dormek->XgetUseCount(), 0);
    EXPECT_EQ(manager->XcleanupUnheldProxies(), 2);
}

TEST_F(XDSPDalmiranteProxyTest, AValueReportedJustAfterAWriteIsCheckedByOneGetAndTheNextTouchStays)
{
    // Just after a write the device reports a value of the control (as the manager hears it from
    // the device): the value it held before the write (an older echo), its own limit, another
    // panel's change. Its get answers what it holds. The control ends at that value, read once;
    // the user's next touch then goes and stays. For a Dalmirante proxy and for a Dormek proxy of
    // a Dalmirante parameter.
    auto dalmirante = dalmiranteID(device.deviceID);
    XDSPDormekParameterID dormek;
    dormek.dspType = DORMEK_DSP_TYPE_DALMIRANTE;
    dormek.XsetDevicePhysicalID(device.deviceID);
    juce::String control("/DSP/PEQ____0/012/0/1/3/2");
    ASSERT_TRUE(dormek.XdecodeParameterFromControlString(control));
    dormek.XregenerateProxyKey();
    const struct
    {
        const char* what;
        XDSPParameterID* id;
        juce::String target;
    } kinds[] = {
        { "a Dalmirante proxy", &dalmirante, dalmirante.controlString },
        { "a Dormek proxy of a Dalmirante parameter", &dormek, control },
    };
    const struct
    {
        const char* what;
        const char* reported;
        const char* holds;
    } cases[] = {
        { "an older value", "0", "30" },
        { "its own limit", "20", "20" },
        { "another panel's change", "50", "50" },
    };
    const auto actions = [&](const char* action) {
        int count = 0;
        for (const auto& body : apiBodies())
            count += body.toString().contains("\"action\":\"" + juce::String(action) + "\"") ? 1 : 0;
        return count;
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.what);
        auto* proxy = manager->XholdDSPProxyObject((long long) device.deviceID, kind.id);
        ASSERT_NE(proxy, nullptr);
        // The control as the proxy names it to the device.
        juce::String target = kind.target;
        if (auto* held = dynamic_cast<XDSPDormekProxy*>(proxy))
            target = held->XgetDormekParameterID()->controlString;
        const auto write = [&](int value) {
            const int sets = actions("set");
            juce::var touched(value);
            proxy->XupdateNetwork(touched, false);
            return waitFor([&] { return actions("set") == sets + 1; });
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            setReply("get-reply.txt", "{\"" + target + "\":" + c.holds + "}");
            const int gets = actions("get");
            ASSERT_TRUE(write(30));
            juce::String reported = c.reported;
            manager->XDSPDalmiranteDataUpdated((long long) device.deviceID, target, reported);
            EXPECT_TRUE(waitFor([&] {
                return proxy->XgetWriteState() == XDSPProxy::C_stateIdle && actions("get") == gets + 1
                       && proxy->XgetCachedValue().toString() == c.holds;
            }))
                << "shown " << proxy->XgetCachedValue().toString() << ", read " << actions("get") - gets << " times";

            // The next touch: the device holds it and says nothing more.
            setReply("get-reply.txt", "{\"" + target + "\":35}");
            ASSERT_TRUE(write(35));
            ASSERT_TRUE(waitFor([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle; }));
            EXPECT_EQ((int) proxy->XgetCachedValue(), 35);
            EXPECT_EQ(actions("get"), gets + 1);
        }
        XProxyProcessorPool::XdeleteInstance(); // every read started has ended
        proxy->XdecreaseUseCount();
    }
}
