// A driver and the real value-proxy manager: XUIUpdateRequest gives the value proxy of the
// driver's key its value, XUIGetStatus reads it back, the driver holds the proxy once while it
// runs, and a value written to the proxy reaches the script as LuaUIUpdatedCallback.
#include "tests/lua/XLuaDriverTestSupport.h"

#include "ids/XDSPGenericParameterID.h"
#include "proxy/XDSPGenericProxy.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "core/XUtility.h"

namespace
{
class XLuaValueProxyTest : public XLuaDriverTest
{
protected:
    void SetUp() override
    {
        XLuaDriverTest::SetUp();
        manager->XaddListener(XDSPProxyManager::XgetInstance());
    }
    void TearDown() override
    {
        XLuaDriverTest::TearDown();
        manager->XremoveListener(XDSPProxyManager::XgetInstance());
    }

    /** The identity a driver of the address gives its key. */
    static void identityOf(XDSPGenericParameterID& identity, const juce::String& address, const juce::String& key)
    {
        XLuaDeviceDriverDefinition::XinitializeLuaDriverParameterIDData(&identity);
        identity.XsetDevicePhysicalID(XUtility::XconvertStringToIPAddress(address));
        identity.protocol = 4000001;
        identity.XreplaceKeyAttr(0, key);
        identity.XregenerateProxyKey();
        identity.XregenerateParamKey();
    }
};

const char* const C_script = R"(
    function LuaDriverInitialization(id)
        driver = id
        XConsoleLog(id, 'before=[' .. XUIGetStatus(id, 'Volume') .. ']\n')
        XConsoleLog(id, 'update=' .. tostring(XUIUpdateRequest(id, 'Volume', 3)) .. '\n')
        XUIUpdateRequest(id, 'Volume', 3)
        XConsoleLog(id, 'status=' .. XUIGetStatus(id, 'Volume') .. '\n')
    end
    function LuaUIUpdatedCallback(key, value) XConsoleLog(driver, 'ui ' .. key .. '=' .. value .. '\n') end)";
} // namespace

TEST_F(XLuaValueProxyTest, ScriptValuesReachTheProxyAndComeBack)
{
    ASSERT_TRUE(start("10.30.0.1", C_script));
    ASSERT_TRUE(waitFor("status=3\n"));
    EXPECT_TRUE(console.seen("before=[]\nupdate=true\n"));

    XDSPGenericParameterID identity;
    identityOf(identity, "10.30.0.1", "Volume");
    auto* proxies = XDSPProxyManager::XgetInstance();
    ASSERT_TRUE(proxies->XhasDSPProxy((long long) identity.XgetDevicePhysicalID(), &identity));
    XDSPProxy* proxy = proxies->XgetDSPProxyObject((long long) identity.XgetDevicePhysicalID(), &identity);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->XgetCachedValue().toString(), "3");
    EXPECT_EQ(proxy->XgetUseCount(), 1); // one hold for the driver, however often it updates

    manager->XclearAllLuaDeviceDriverProcessing();
    EXPECT_EQ(proxy->XgetUseCount(), 0);
}

TEST_F(XLuaValueProxyTest, AValueWrittenToTheProxyCallsLuaUIUpdatedCallback)
{
    ASSERT_TRUE(start("10.30.0.3", C_script));
    ASSERT_TRUE(waitFor("status=3\n"));
    XDSPGenericParameterID identity;
    identityOf(identity, "10.30.0.3", "Volume");
    XDSPProxy* proxy = XDSPProxyManager::XgetInstance()->XgetDSPProxyObject((long long) identity.XgetDevicePhysicalID(),
                                                                            &identity);
    ASSERT_NE(proxy, nullptr);
    juce::var seven("7");
    ASSERT_TRUE(proxy->XupdateNetwork(seven, true)); // the write runs on a pooled proxy thread
    EXPECT_TRUE(waitFor("ui Volume=7\n"));
}

TEST_F(XLuaValueProxyTest, AValueWrittenForTheDriversAddressCallsLuaUIUpdatedCallback)
{
    ASSERT_TRUE(start("10.30.0.2", C_script));
    ASSERT_TRUE(waitFor("status=3\n"));
    // The writer the value proxies of Lua-driver parameters call for a write, as installed.
    auto* writer = XDSPGenericProxy::XgetLuaDeviceDriverWriter();
    ASSERT_EQ(writer, static_cast<XLuaDeviceDriverWriter*>(manager));
    EXPECT_TRUE(writer->XcallLuaUIUpdatedCallback(XUtility::XconvertStringToIPAddress("10.30.0.2"), "Volume", "7"));
    EXPECT_TRUE(console.seen("ui Volume=7\n"));
    EXPECT_FALSE(writer->XcallLuaUIUpdatedCallback(XUtility::XconvertStringToIPAddress("10.30.0.3"), "Volume", "7"));
}
