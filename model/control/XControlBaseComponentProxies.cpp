// Where a widget's value comes from: the value proxies of its bound parameters (online data mode)
// or the DSP module of the design it is attached to (offline data mode); attaching and releasing
// them, the online state found at attachment, and applying an incoming value. Message thread: the
// proxies' values reach the widget only through their change messages.

#include "model/control/XControlBaseComponent.h"

#include "core/XLogger.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/component/XCompilableComponent.h"
#include "object/XParameterDefinition.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"

// ------------------------------------------------------------------------------------------------
// Value proxies

void XControlBaseComponent::xdetachAllDSPProxy()
{
    for (auto* proxy : proxyList)
    {
        proxy->removeChangeListener(this);
        proxy->removeActionListener(this);
        // At 0 the proxy asks the manager's cleanup pass for its deletion.
        proxy->XdecreaseUseCount();
    }
    // Emptying the list makes a second call do nothing; otherwise the use counts would be lowered
    // twice for one hold.
    proxyList.clear();
}

// The null operation name selects the mode in which each identity keeps its own device.
bool XControlBaseComponent::xremapAllDSPProxy()
{
    return xattachAllDSPProxy(nullptr, 0, nullptr);
}

bool XControlBaseComponent::xremapAllDSPProxyToNewDevice(juce::int64 deviceID, XDeviceGenericParameterID* genericDevice)
{
    return xattachAllDSPProxy("xremapAllDSPProxyToNewDevice", deviceID, genericDevice);
}

// Rebuilds proxyList from parameterList, in the same order, and works out the online state on the
// way. movingOperation is also the mode switch: when set, each identity is first rewritten to
// deviceID and the text names the operation in the log. The first identity without a proxy ends
// the work with false, before onlineState is updated.
bool XControlBaseComponent::xattachAllDSPProxy(const char* movingOperation, juce::int64 deviceID,
                                               XDeviceGenericParameterID* genericDevice)
{
    const juce::String operation = movingOperation != nullptr ? movingOperation : "xremapAllDSPProxy";
    // Released before the early returns below, so a widget without parameters also ends up holding
    // no proxies.
    xdetachAllDSPProxy();
    if (parameterList.isEmpty())
        return true;
    // A parameter without a current value has nothing to follow: no proxy is taken and the widget
    // reports offline, yet the call succeeds.
    if (cachedParameterDefinition != nullptr && cachedParameterDefinition->nonCurrentValue)
    {
        onlineState = false;
        xnotifyOnlineStatus(false);
        return true;
    }

    // The start value sets how the proxies combine. With toAllDevices it starts false and one
    // online proxy is enough; otherwise it starts true and one failing proxy makes it false. One
    // online proxy with a value plus one offline proxy give true in the first case and false in
    // the second, unless alwaysOnline is set.
    bool online = !toAllDevices;
    auto* manager = XDSPProxyManager::XgetInstance();
    for (int index = 0; index < parameterList.size(); ++index)
    {
        XDSPParameterID* id = parameterList.getUnchecked(index);
        if (id == nullptr && movingOperation != nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent::" + operation + ": Cannot obtain DSP Parameter");
            return false;
        }
        if (id != nullptr && movingOperation != nullptr)
        {
            if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(id); generic != nullptr && genericDevice != nullptr)
                generic->XcopyFromDeviceIDObject(genericDevice);
            id->XsetDevicePhysicalID((unsigned long long) deviceID);
            // Comes after the device fields have changed, so that the key is made from the new
            // device.
            id->XregenerateProxyKey();
        }
        // Held under the manager's lock, so that no cleanup pass can take it before the widget
        // listens to it; the widget's use count is that hold.
        XDSPProxy* proxy = nullptr;
        if (id != nullptr)
        {
            const long long deviceKey = movingOperation != nullptr ? (long long) deviceID
                                                                   : (long long) id->XgetDevicePhysicalID();
            proxy = manager->XholdDSPProxyObject(deviceKey, id);
        }
        if (proxy == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent::" + operation + ": Cannot obtain DSP Proxy");
            return false;
        }
        proxy->addChangeListener(this);
        proxy->addActionListener(this);
        proxyList.add(proxy);
        // Runs after each added proxy but reads the first in the list, so the widget shows the
        // value of its first bound parameter.
        XsynchronizeWithProxyDSPValue();

        if (toAllDevices)
        {
            // Being online is enough here; the other branch also asks for a value, and skips the
            // test when alwaysOnline is set.
            if (proxy->XisProxyOnline())
                online = true;
        }
        else if (!alwaysOnline && !(proxy->XisProxyOnline() && proxy->XhasValue()))
            online = false;
    }
    onlineState = online;
    // onlineState keeps what was found; onlineDisabled only changes what is reported.
    xnotifyOnlineStatus(online && !onlineDisabled);
    return true;
}

// Passes the first proxy through the change callback by hand, so a value it already holds is taken
// up without waiting for its next change message.
void XControlBaseComponent::XsynchronizeWithProxyDSPValue()
{
    if (!proxyList.isEmpty())
        changeListenerCallback(proxyList.getFirst());
}

// Requests a network read of the first proxy if the binding can be read. The test depends on the
// kind: readEnable for a 3rd-party identity, a non-zero readMsgID for generic and Lua driver ones,
// an online proxy for the rest. An identity of an unexpected type leaves read false, so no request
// goes out.
void XControlBaseComponent::XsynchronizeWithRemoteDSPValue()
{
    if (proxyList.isEmpty())
        return;
    XDSPParameterID* first = parameterList.isEmpty() ? nullptr : parameterList.getFirst();
    XDSPProxy* proxy = proxyList.getFirst();
    bool read = false;
    switch (controlKind)
    {
        case DORMEK_CONTROL_3RD_PARTY:
            if (auto* thirdParty = dynamic_cast<XDSP3rdPartyParameterID*>(first))
                read = thirdParty->readEnable;
            break;
        case DORMEK_CONTROL_GENERIC:
        case DORMEK_CONTROL_LUA_DRIVER:
            if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(first))
                read = generic->readMsgID != 0;
            break;
        default:
            read = proxy->XisProxyOnline();
            break;
    }
    if (read)
        proxy->XreadProxyDSPValueFromNetwork();
}

void XControlBaseComponent::xupdateObjectDSPValue(juce::var& value)
{
    if (value == currentValue)
        return;
    // The display is renewed from currentValue, so the new value must be stored first; the old one
    // is kept to put back if that fails.
    const auto held = currentValue;
    currentValue = value;
    if (!xrenewDisplayFromCurrentValue())
        currentValue = held; // without a cache the widget cannot show the value
    xnotifyValueChanged();
}

// ------------------------------------------------------------------------------------------------
// The offline module

void XControlBaseComponent::xattachOfflineDSPModule(XCompilableComponent* module)
{
    // Other kinds listen to no module: attaching them only sets a flag and sends a change message.
    if (controlKind != DORMEK_CONTROL_DSP && controlKind != DORMEK_CONTROL_DALMIRANTE)
    {
        offlineAttached = true;
        sendChangeMessage();
        return;
    }
    // A null argument means the module remembered from the last attachment.
    XCompilableComponent* attach = module != nullptr ? module : pendingOfflineModule;
    // Attaching the present module again stops here, before its listeners are registered a second
    // time.
    if (attach == offlineModule)
        return;
    if (offlineModule != nullptr)
        xdetachOfflineDSPModule();
    if (attach == nullptr)
        return;
    offlineModule = attach;
    pendingOfflineModule = attach;
    attach->XaddDestroyedListener(this);
    attach->XaddModuleListener(this);
}

void XControlBaseComponent::xdetachOfflineDSPModule()
{
    if (controlKind != DORMEK_CONTROL_DSP && controlKind != DORMEK_CONTROL_DALMIRANTE)
    {
        offlineAttached = false;
        sendChangeMessage();
        return;
    }
    if (offlineModule == nullptr)
        return;
    // Both registrations end while the pointer is still held. pendingOfflineModule is left alone,
    // so a later attach with null finds the module again.
    offlineModule->XremoveDestroyedListener(this);
    offlineModule->XremoveModuleListener(this);
    offlineModule = nullptr;
}

void XControlBaseComponent::XcomponentDestroyedHandler(XBaseObject* destroyed)
{
    // The module is part-way through its destruction: it is compared, never called.
    if (offlineModule != nullptr && static_cast<XBaseObject*>(offlineModule) == destroyed)
        offlineModule = nullptr;
    if (pendingOfflineModule != nullptr && static_cast<XBaseObject*>(pendingOfflineModule) == destroyed)
        pendingOfflineModule = nullptr;
}

void XControlBaseComponent::XcurrentValueUpdatedHandler(unsigned int key, bool all)
{
    if (dataMode != DORMEK_DATA_OFFLINE)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XControlBaseComponent::XcurrentValueUpdatedHandler: Received data update while NOT in offline mode!");
        return;
    }
    if (controlKind != DORMEK_CONTROL_DSP && controlKind != DORMEK_CONTROL_DALMIRANTE)
    {
        juce::var zero(0);
        xupdateObjectDSPValue(zero);
        return;
    }
    // Without the all flag, a change to a parameter this widget is not bound to is dropped here.
    if (!all && !parameterKeySet.contains((int) key))
        return;
    XDSPParameterID* first = parameterList.isEmpty() ? nullptr : parameterList.getFirst();
    juce::var value;
    // If the value cannot be read, the widget keeps the one it shows.
    if (first == nullptr || offlineModule == nullptr
        || !offlineModule->XgetCurrentValue((unsigned int) first->XgenerateParamKey(), value))
    {
        XLogger::Xlog(XLOG_WARNING,
                      "XControlBaseComponent::XcurrentValueUpdatedHandler: Not able to obtain DSP value from module object");
        return;
    }
    xupdateObjectDSPValue(value);
}

void XControlBaseComponent::XnumOfFrequencyBandUpdatedHandler(unsigned int) {}

void XControlBaseComponent::XmoduleResourceUpdateRequestHandler(XBaseObject*) {}
