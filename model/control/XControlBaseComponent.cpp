// The widget model's life: construction, initialisation, deep copy, the change messages of its
// value proxies and destruction; and its view listeners.

#include "model/control/XControlBaseComponent.h"

#include "core/XLogger.h"
#include "ids/XControlGraphID.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "proxy/XDSPProxy.h"

XControlBaseComponent::XControlBaseComponent()
{
    currentValue = juce::var();
}

XControlBaseComponent::~XControlBaseComponent()
{
    // This class's own detaching: the derived parts are gone already.
    XControlBaseComponent::xdetachAllDSPProxy();
    XControlBaseComponent::xdetachOfflineDSPModule();
    pendingOfflineModule = nullptr;
    xdeleteAllParameters();
    for (auto*& graph : graphIDs)
    {
        delete graph;
        graph = nullptr;
    }
}

void XControlBaseComponent::XobjectInitialize()
{
    dataMode = DORMEK_DATA_ONLINE;
    displayRawValue = 0;
    displayValue = 0.0;
    roundedDisplayValue = 0.0;
    displayString.clear();
    currentValue = -1;
    forceSend = false;
    networkDelay = -1;
    subscribed = false;
    offlineModule = nullptr;
    pendingOfflineModule = nullptr;

    // clearQuick keeps the allocated storage; the call after it gives that back.
    parameterList.clearQuick();
    parameterList.minimiseStorageOverheads();
    proxyList.clearQuick();
    proxyList.minimiseStorageOverheads();
    parameterKeySet.clear();

    showUnit = true;
    maxValue = C_unsetMax;
    minValue = C_unsetMin;
    stepValue = C_unsetStep;
    targetValue = C_unsetTarget;
    description.clear();
    nonControllable = offlineAttached = useAux = alwaysOnline = false;
    tooltipText.clear();
    periodicBroadcast = onlineDisabled = toAllDevices = false;
    controlKind = DORMEK_CONTROL_DSP;
    allDeviceIDs.clear();
    allDSPTypes.clear();
    cachedParameterDefinition = nullptr;
    cachedThirdPartyParameter = nullptr;
    cachedGenericParameter = nullptr;
    onlineState = true;
    for (auto*& graph : graphIDs)
        graph = nullptr;

    // The inherited defaults come first so that they cannot overwrite the size and paste bits. The
    // bits are added to the flags already set: 8 + 16 + 64 + 128 = 0xD8.
    XExpandableComponent::XobjectInitialize();
    width = C_defaultWidth;
    height = C_defaultHeight;
    optionFlags |= C_widgetPasteBits;
}

XDSPParameterID* XControlBaseComponent::xcopyIdentity(XDSPParameterID* id)
{
    // Most derived classes first: each identity is copied into one of its own class, whatever the
    // widget's kind says, so that no copy reads fields its source does not have.
    auto copyAs = [id](auto* made) -> XDSPParameterID* {
        made->XcopyFromIDObject(id);
        return made;
    };
    if (dynamic_cast<XDSPDalmiranteLocalParameterID*>(id) != nullptr)
        return copyAs(new XDSPDalmiranteLocalParameterID());
    if (dynamic_cast<XDSPDalmiranteParameterID*>(id) != nullptr)
        return copyAs(new XDSPDalmiranteParameterID());
    if (dynamic_cast<XDSPDormekParameterID*>(id) != nullptr)
        return copyAs(new XDSPDormekParameterID());
    if (dynamic_cast<XDSP3rdPartyParameterID*>(id) != nullptr)
        return copyAs(new XDSP3rdPartyParameterID());
    if (dynamic_cast<XDSPGenericParameterID*>(id) != nullptr)
        return copyAs(new XDSPGenericParameterID());
    // Also reached for a null id, because a dynamic_cast of a null pointer gives null.
    return nullptr;
}

void XControlBaseComponent::XobjectClone(XBaseObject* target, bool deep)
{
    // Runs before the type test, so a target that is not a widget still receives the inherited
    // parts before the error is logged.
    XExpandableComponent::XobjectClone(target, deep);
    auto* widget = dynamic_cast<XControlBaseComponent*>(target);
    if (widget == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent::XobjectClone: Invalid object type!");
        return;
    }
    // Cloning onto itself has to stop here: the deletion below would destroy the very identities
    // the loop is about to copy.
    if (widget == this)
        return;

    // Only settings and the value are copied. Data mode, online state, subscription, listeners,
    // proxies and the attached module belong to the running widget and are left as the target has
    // them.
    widget->periodicBroadcast = periodicBroadcast;
    widget->controlKind = controlKind;
    widget->onlineDisabled = onlineDisabled;
    widget->showUnit = showUnit;
    widget->maxValue = maxValue;
    widget->minValue = minValue;
    widget->stepValue = stepValue;
    widget->targetValue = targetValue;
    widget->description = description;
    widget->currentValue = currentValue;
    widget->nonControllable = nonControllable;
    widget->offlineAttached = offlineAttached;
    widget->forceSend = forceSend;
    widget->networkDelay = networkDelay;
    widget->toAllDevices = toAllDevices;
    widget->allDeviceIDs = allDeviceIDs;
    widget->allDSPTypes = allDSPTypes;
    widget->useAux = useAux;
    widget->alwaysOnline = alwaysOnline;
    widget->tooltipText = tooltipText;

    widget->xdeleteAllParameters();
    for (auto* id : parameterList)
    {
        if (id == nullptr)
            continue;
        XDSPParameterID* copy = nullptr;
        // A kind outside 1 to 5 leaves copy null, just as an unknown identity class does. Either
        // ends the clone: identities copied so far stay bound in the target and the graph
        // identities are not reached.
        if (controlKind >= DORMEK_CONTROL_DSP && controlKind <= DORMEK_CONTROL_DALMIRANTE)
            copy = xcopyIdentity(id);
        if (copy == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent::XobjectClone: Invalid Control Type");
            return;
        }
        copy->XregenerateProxyKey();
        // The key is computed on the copy and entered in the target's key set, which has to match
        // its parameter list.
        const int key = copy->XregenerateParamKey();
        widget->parameterList.add(copy);
        widget->xenterKey(key);
        // Tests the size of the target's list instead of a loop index, because null entries are
        // skipped: if the source holds null, A, B, the cache is taken from the copy of A.
        if (widget->parameterList.size() == 1)
        {
            // The copy shows the value of its source, not the definition's default.
            widget->xobtainDSPParameterCache(copy);
            widget->currentValue = currentValue;
            widget->xrenewDisplayFromCurrentValue();
        }
    }

    for (int slot = 0; slot < C_graphSlotCount; ++slot)
    {
        if (graphIDs[slot] == nullptr)
            continue;
        // The slot owns its identity, so the old one is deleted before being replaced. A slot that
        // is empty in the source leaves the target's slot as it was.
        delete widget->graphIDs[slot];
        widget->graphIDs[slot] = new XControlGraphID(*graphIDs[slot]);
    }
}

// Besides the state, this settles through last which proxy's value the caller will show. The
// to-all-devices case is tested first and so takes precedence over alwaysOnline.
bool XControlBaseComponent::xcomputeOnlineState(XDSPProxy* proxy, XDSPProxy*& last) const
{
    last = proxy;
    if (toAllDevices)
    {
        // One online device is enough, and the search stops at it: with A offline and B online,
        // last is B and the answer is true. If all are offline, last is the final one in the list;
        // with an empty list it stays the sender.
        for (auto* listed : proxyList)
        {
            last = listed;
            if (listed->XisProxyOnline())
                return true;
        }
        return false;
    }
    if (alwaysOnline)
        return true;
    auto ready = [](XDSPProxy* p) { return p->XisProxyOnline() && p->XhasValue(); };
    if (!ready(proxy))
        return false;
    // A widget that is already online, or has a single proxy, needs only the sender to be ready.
    // The way down is therefore quicker than the way up: one proxy that is not ready takes the
    // widget offline, but all must be ready to bring it back.
    if (onlineState || proxyList.size() < 2)
        return true;
    // Going online with several proxies: every one must be online with a value.
    for (auto* listed : proxyList)
    {
        // Set before the test, so a proxy that fails it is the one whose value is taken. If B
        // reports while A is not ready, last ends as A.
        last = listed;
        if (!ready(listed))
            return false;
    }
    return true;
}

void XControlBaseComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (dataMode == DORMEK_DATA_OFFLINE)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XControlBaseComponent::changeListenerCallback: Received DSP proxy update while NOT in online mode!");
        return;
    }
    auto* proxy = dynamic_cast<XDSPProxy*>(source);
    if (proxy == nullptr)
        return;

    XDSPProxy* last = proxy;
    const bool online = xcomputeOnlineState(proxy, last);
    if (online != onlineState)
    {
        // Stored before the listeners are told, so one that reads onlineState during the call sees
        // the new state. With onlineDisabled set, the field can be true while the listeners hear
        // false.
        onlineState = online;
        xnotifyOnlineStatus(online && !onlineDisabled);
    }
    // A copy taken under the proxy's value lock; the widget works on the copy.
    juce::var value = last->XgetCachedValue();
    // Runs whether or not the state changed, and also when the widget is offline.
    xupdateObjectDSPValue(value);
}

void XControlBaseComponent::XaddControlListener(XControlComponentListener* listener)
{
    if (listener != nullptr)
        controlListeners.addIfNotAlreadyThere(listener);
}

void XControlBaseComponent::XremoveControlListener(XControlComponentListener* listener)
{
    controlListeners.removeAllInstancesOf(listener);
}

namespace
{
/** Every listener, the last registered first; the index is brought back into the list before each
    call, so that a listener that removes itself or others during its call disturbs nothing. */
template <typename Call>
void xeachListenerLastFirst(const juce::Array<XControlComponentListener*>& listeners, Call&& call)
{
    for (int index = listeners.size(); --index >= 0;)
    {
        // The list may have shrunk during the last call. If the listener at index 4 of five
        // removes itself and two others, two are left; the index steps to 3 and is brought down to
        // 1.
        index = juce::jmin(index, listeners.size() - 1);
        // An emptied list gives index -1 here, which must not reach the unchecked access.
        if (index < 0)
            break;
        // Dereferenced without a test, which relies on XaddControlListener keeping null out of the
        // list.
        call(*listeners.getUnchecked(index));
    }
}
} // namespace

void XControlBaseComponent::xnotifyOnlineStatus(bool enabled)
{
    xeachListenerLastFirst(controlListeners, [this, enabled](XControlComponentListener& listener) {
        listener.XcontrolComponentOnlineStatusChangedHandler(this, enabled);
    });
}

void XControlBaseComponent::xnotifyValueChanged()
{
    xeachListenerLastFirst(controlListeners,
                           [this](XControlComponentListener& listener) { listener.XcontrolComponentValueChangedHandler(this); });
}
