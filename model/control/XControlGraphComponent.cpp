#include "model/control/XControlGraphComponent.h"

#include <cmath>
#include "core/XLogger.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/component/XCompilableComponent.h"
#include "model/component/XDSPComponentEditingAttributes.h"
#include "model/component/XModuleValue.h"
#include "object/XParameterDefinition.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"

namespace
{
const char* const C_noControlParameter =
    "XControlGraphComponent::xexpandDSPParameterBasedOnBand: NO Control Parameter detected! ignore controlling of graph";
const char* const C_noProxy = "XControlGraphComponent::xremapAllDSPProxy: Cannot obtain DSP Proxy";

bool xready(const XDSPProxy* proxy)
{
    return proxy->XisProxyOnline() && proxy->XhasValue();
}
} // namespace

XControlGraphComponent::~XControlGraphComponent()
{
    xclearGraphDSPProxys();
    xclearGraphDSPParameters();
}

template <typename Visit>
void XControlGraphComponent::xforEachBandIdentity(Visit visit)
{
    for (auto& type : graphParameterLists)
        for (auto& slot : type)
            for (XDSPParameterID* id : slot)
                if (id != nullptr)
                    visit(*id);
}

// ------------------------------------------------------------------------------------ object

void XControlGraphComponent::XobjectInitialize()
{
    for (auto& count : bandCounts)
        count = 0;
    xclearGraphDSPParameters();
    xclearGraphDSPProxys();
    XControlBaseComponent::XobjectInitialize();
    onlineState = false;
}

void XControlGraphComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    auto* graph = dynamic_cast<XControlGraphComponent*>(target);
    if (graph == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlGraphComponent::XobjectClone: Invalid object type!");
        return;
    }
    std::copy(std::begin(bandCounts), std::end(bandCounts), std::begin(graph->bandCounts));
    if (!deep)
        return;
    for (int type = 0; type < C_types; ++type)
        if (graph->graphIDs[type] != nullptr && graph->graphIDs[type]->numOfBand != 0)
            graph->xexpandDSPParameterBasedOnBand(type);
}

bool XControlGraphComponent::XloadXML(juce::XmlElement* element)
{
    const bool loaded = XControlBaseComponent::XloadXML(element);
    if (!loaded)
        return false;
    for (int type = 0; type < C_types; ++type)
        if (graphIDs[type] != nullptr && graphIDs[type]->numOfBand != 0)
        {
            bandCounts[type] = graphIDs[type]->numOfBand;
            xexpandDSPParameterBasedOnBand(type);
        }
    xremapAllDSPProxy();
    return loaded;
}

// ------------------------------------------------------------------------------------ band identities

void XControlGraphComponent::xclearType(int graphType)
{
    for (int slot = 0; slot < C_slots; ++slot)
    {
        for (XDSPParameterID* id : graphParameterLists[graphType][slot])
            delete id;
        graphParameterLists[graphType][slot].clear();
        graphParameterDefinitions[graphType][slot] = nullptr;
        for (int band = 0; band < C_bands; ++band)
        {
            graphValues[graphType][slot][band] = 0;
            graphDisplayValues[graphType][slot][band] = 0.0;
            graphRoundedDisplayValues[graphType][slot][band] = 0.0;
            graphDisplayStrings[graphType][slot][band] = juce::String();
        }
        xreleaseProxies(graphProxyLists[graphType][slot]);
    }
    graphParameterKeySets[graphType].clear();
}

void XControlGraphComponent::xclearGraphDSPParameters()
{
    for (int type = 0; type < C_types; ++type)
        xclearType(type);
}

void XControlGraphComponent::xexpandDSPParameterBasedOnBand(int graphType)
{
    if (graphType < 0 || graphType >= C_types)
        return;
    XDSPParameterID* first = parameterList.isEmpty() ? nullptr : parameterList.getFirst();
    if (first == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, C_noControlParameter);
        return;
    }
    xclearType(graphType);
    xbuildType(graphType, first);
}

void XControlGraphComponent::xbuildType(int graphType, XDSPParameterID* first)
{
    const auto* dormek = dynamic_cast<XDSPDormekParameterID*>(first);
    const DormekDSPType dspType = dormek != nullptr ? dormek->dspType : (DormekDSPType) 0;
    const XKaltorProcessType processType = dormek != nullptr ? dormek->processType : (XKaltorProcessType) 0;
    const XControlGraphID* graph = graphIDs[graphType];
    if (graph == nullptr)
        return;
    if ((int) graph->graphType != graphType)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlGraphComponent->xexpandDSPParameterBasedOnBand: Invalid mismatch graphType:"
                                      + juce::String((int) graph->graphType));
        return;
    }
    const int bands = juce::jmin((int) XControlGraphID::C_maxNumOfBand[graphType], (int) graph->numOfBand);
    for (int slot = 0; slot < C_slots; ++slot)
    {
        if (!XControlGraphID::C_graphTypeValueParam[graphType][slot] || graph->parameterIDs[slot] < 0)
            continue;
        for (int band = 0; band < bands; ++band)
        {
            auto* id = new XDSPDormekParameterID();
            id->XsetDevicePhysicalID(first->XgetDevicePhysicalID());
            id->XsetDeviceProjectPermID(first->XgetDeviceProjectPermID());
            id->XsetDSPModType(first->XgetDSPModType());
            id->XsetModulePermID(graph->modulePermID);
            id->XsetModuleDefinitionName(graph->moduleDefinitionName);
            id->XsetDSPChannelID(255);
            id->XsetDSPAuxID((unsigned char) (graphType == 8 || graphType == 9 ? 0 : band));
            id->XsetDSPParamID((unsigned char) graph->parameterIDs[slot]);
            if (id->dspType != dspType || id->processType != processType)
                id->controlStringStale = true;
            id->dspType = dspType;
            id->processType = processType;
            id->XregenerateProxyKey();
            const int key = id->XregenerateParamKey();
            graphParameterLists[graphType][slot].add(id);
            graphParameterKeySets[graphType].set(key, key);
            if (band == 0)
                graphParameterDefinitions[graphType][slot] = dynamic_cast<XDSPParameterDefinition*>(xobtainDSPParameterCache(id));
        }
    }
}

void XControlGraphComponent::XsetNumberOfFrequencyBand(unsigned char bands)
{
    for (int type = 0; type < C_types; ++type)
    {
        if (graphIDs[type] == nullptr)
            continue;
        const auto count = (unsigned char) juce::jlimit((int) XControlGraphID::C_minNumOfBand[type],
                                                        (int) XControlGraphID::C_maxNumOfBand[type], (int) bands);
        bandCounts[type] = count;
        graphIDs[type]->numOfBand = count;
    }
    XDSPParameterID* first = parameterList.isEmpty() ? nullptr : parameterList.getFirst();
    if (first != nullptr)
    {
        xclearGraphDSPParameters();
        xclearGraphDSPProxys();
        for (int type = 0; type < C_types; ++type)
            xbuildType(type, first);
    }
    else
        XLogger::Xlog(XLOG_ERROR, C_noControlParameter);
    sendChangeMessage();
}

// ------------------------------------------------------------------------------------ proxies

void XControlGraphComponent::xreleaseProxies(juce::Array<XDSPProxy*>& proxies)
{
    for (XDSPProxy* proxy : proxies)
    {
        proxy->removeChangeListener(this);
        proxy->removeActionListener(this);
        proxy->XdecreaseUseCount(); // at 0 the manager's cleanup pass takes it
    }
    proxies.clear();
}

void XControlGraphComponent::xclearGraphDSPProxys()
{
    for (auto& type : graphProxyLists)
        for (auto& slot : type)
            xreleaseProxies(slot);
}

void XControlGraphComponent::xdetachAllDSPProxy()
{
    xclearGraphDSPProxys();
}

bool XControlGraphComponent::xremapAllDSPProxy()
{
    return xattachGraphProxies(false, 0);
}

bool XControlGraphComponent::xremapAllDSPProxyToNewDevice(juce::int64 deviceID, XDeviceGenericParameterID*)
{
    return xattachGraphProxies(true, deviceID);
}

bool XControlGraphComponent::xattachGraphProxies(bool toNewDevice, juce::int64 deviceID)
{
    xclearGraphDSPProxys();
    bool ready = true;
    auto* manager = XDSPProxyManager::XgetInstance();
    for (int type = 0; type < C_types; ++type)
        for (int slot = 0; slot < C_slots; ++slot)
            for (XDSPParameterID* id : graphParameterLists[type][slot])
            {
                if (id != nullptr && toNewDevice)
                {
                    id->XsetDevicePhysicalID((unsigned long long) deviceID);
                    id->XregenerateParamKey();
                }
                // Held under the manager's lock; the graph's use count is that hold.
                XDSPProxy* proxy = id != nullptr ? manager->XholdDSPProxyObject((long long) id->XgetDevicePhysicalID(), id)
                                                 : nullptr;
                if (proxy == nullptr)
                {
                    XLogger::Xlog(XLOG_ERROR, C_noProxy);
                    return false;
                }
                proxy->addChangeListener(this);
                proxy->addActionListener(this);
                graphProxyLists[type][slot].add(proxy);
                if (!xready(proxy))
                    ready = false;
            }
    XsynchronizeWithProxyDSPValue();
    onlineState = ready;
    xnotifyOnlineStatus(onlineState);
    return true;
}

void XControlGraphComponent::XsynchronizeWithProxyDSPValue()
{
    changeListenerCallback(nullptr);
}

void XControlGraphComponent::XsynchronizeWithRemoteDSPValue()
{
    if (controlKind != DORMEK_CONTROL_DSP)
        return;
    for (auto& type : graphProxyLists)
        for (auto& slot : type)
            for (XDSPProxy* proxy : slot)
                if (proxy->XisProxyOnline() && !proxy->XhasValue())
                    proxy->XreadProxyDSPValueFromNetwork();
}

// ------------------------------------------------------------------------------------ values

void XControlGraphComponent::xsetDisplayForms(int graphType, int slot, int band, int value)
{
    const XDSPParameterDefinition* definition = graphParameterDefinitions[graphType][slot];
    if (definition == nullptr)
        return;
    graphDisplayValues[graphType][slot][band] = value / std::pow(10.0, (int) definition->precision);
    graphRoundedDisplayValues[graphType][slot][band] = definition->XconvertDSPtoDoubleDisplayValueWithCorrectDecimal(value);
    // The unit always goes with the text.
    graphDisplayStrings[graphType][slot][band] = definition->XconvertRawValueToDisplayString(value) + definition->unit;
}

bool XControlGraphComponent::xstoreValue(int graphType, int slot, int band, const juce::var& value)
{
    if (slot == C_binarySlot)
    {
        const juce::MemoryBlock* block = value.getBinaryData();
        const juce::MemoryBlock bytes = block != nullptr ? *block : juce::MemoryBlock();
        if (bytes == graphBinaryValues[graphType][band])
            return false;
        graphBinaryValues[graphType][band] = bytes;
        if (graphParameterDefinitions[graphType][slot] != nullptr)
        {
            graphDisplayValues[graphType][slot][band] = 0.0;
            graphRoundedDisplayValues[graphType][slot][band] = 0.0;
            graphDisplayStrings[graphType][slot][band] = juce::String();
        }
        return true;
    }
    const int number = (int) value;
    if (number == graphValues[graphType][slot][band])
        return false;
    graphValues[graphType][slot][band] = number;
    xsetDisplayForms(graphType, slot, band, number);
    return true;
}

void XControlGraphComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (dataMode != DORMEK_DATA_ONLINE)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlGraphComponent::changeListenerCallback: Received DSP proxy update while NOT in online mode!");
        return;
    }
    auto* proxy = dynamic_cast<XDSPProxy*>(source);
    if (proxy != nullptr)
    {
        bool online = xready(proxy);
        if (online && !onlineState)
            for (auto& type : graphProxyLists)
                for (auto& slot : type)
                    for (XDSPProxy* other : slot)
                        online = online && xready(other);
        if (online != onlineState)
        {
            onlineState = online;
            xnotifyOnlineStatus(onlineState);
        }
    }

    if (proxy != nullptr && proxy->XgetParameterID() != nullptr)
    {
        const int key = proxy->XgetParameterID()->XgenerateParamKey();
        const juce::var value = proxy->XgetCachedValue(); // copied under the proxy's value lock
        for (int type = 0; type < C_types; ++type)
        {
            if (graphIDs[type] == nullptr || !graphParameterKeySets[type].contains(key))
                continue;
            for (int slot = 0; slot < C_slots; ++slot)
                for (int band = 0; band < graphParameterLists[type][slot].size(); ++band)
                {
                    XDSPParameterID* id = graphParameterLists[type][slot].getUnchecked(band);
                    if (id == nullptr || id->XgenerateParamKey() != key)
                        continue;
                    if (xstoreValue(type, slot, band, value))
                        xnotifyGraph(type);
                    return;
                }
            return;
        }
        return;
    }

    // A full read of every band from its proxy.
    for (int type = 0; type < C_types; ++type)
    {
        if (graphIDs[type] == nullptr)
            continue;
        for (int slot = 0; slot < C_slots; ++slot)
            for (int band = 0; band < graphProxyLists[type][slot].size() && band < C_bands; ++band)
                xstoreValue(type, slot, band, graphProxyLists[type][slot].getUnchecked(band)->XgetCachedValue());
    }
    xnotifyGraph(DORMEK_GRAPH_ALL);
}

void XControlGraphComponent::XcurrentValueUpdatedHandler(unsigned int key, bool all)
{
    if (dataMode != DORMEK_DATA_OFFLINE || offlineModule == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlGraphComponent::XcurrentValueUpdatedHandler: Received data update while NOT in offline mode!");
        return;
    }
    XModulePreset* values = offlineModule->currentValueSet.get();
    for (int type = 0; type < C_types; ++type)
    {
        if (graphIDs[type] == nullptr || (!all && !graphParameterKeySets[type].contains((int) key)))
            continue;
        for (int slot = 0; slot < C_slots; ++slot)
            for (int band = 0; band < graphParameterLists[type][slot].size() && band < C_bands; ++band)
            {
                XDSPParameterID* id = graphParameterLists[type][slot].getUnchecked(band);
                if (id == nullptr || (!all && id->XgenerateParamKey() != (int) key))
                    continue;
                XModuleValue* value = values != nullptr ? values->XfindValue((unsigned int) id->XgenerateParamKey()) : nullptr;
                if (value == nullptr)
                    continue;
                const bool changed = xstoreValue(type, slot, band, value->XgetValue());
                if (!all)
                {
                    if (changed)
                        xnotifyGraph(type);
                    return;
                }
            }
    }
    if (all)
        xnotifyGraph(DORMEK_GRAPH_ALL);
}

void XControlGraphComponent::XnumOfFrequencyBandUpdatedHandler(unsigned int bands)
{
    XsetNumberOfFrequencyBand((unsigned char) juce::jmin(255u, bands));
    XcurrentValueUpdatedHandler(0, true);
}

void XControlGraphComponent::XupdateGraphNetworkDSPValue(int graphType, int slot, int band, int value)
{
    if (graphType < 0 || graphType >= C_types || slot < 0 || slot >= C_slots || band < 0 || band >= C_bands)
        return;
    if (value == graphValues[graphType][slot][band] && !forceSend)
        return;
    graphValues[graphType][slot][band] = value;
    xsetDisplayForms(graphType, slot, band, value);
    juce::var sent(value);

    if (dataMode == DORMEK_DATA_ONLINE)
    {
        const auto& proxies = graphProxyLists[graphType][slot];
        if (band < proxies.size() && proxies.getUnchecked(band) != nullptr)
            proxies.getUnchecked(band)->XupdateNetwork(sent, forceSend);
        return;
    }
    if (dataMode != DORMEK_DATA_OFFLINE)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlGraphComponent->XupdateNetworkDSPValue: Invalid Data Value Mode");
        return;
    }
    const auto& ids = graphParameterLists[graphType][slot];
    XDSPParameterID* id = band < ids.size() ? ids.getUnchecked(band) : nullptr;
    if (offlineModule == nullptr || id == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlGraphComponent->XupdateNetworkDSPValue: Error DSP module object null under offline edit mode");
        return;
    }
    const int key = id->XgenerateParamKey();
    if (offlineModule->currentValueSet != nullptr && offlineModule->currentValueSet->XsetValue(key, sent))
    {
        offlineModule->XnotifyCurrentValueUpdated((unsigned int) key, false);
        offlineModule->XpropagateParentModifiedState(true);
    }
}

void XControlGraphComponent::XsetGraphEditingAttributes(double graphMax, double graphMin, int showMagnitude, int showPhase)
{
    if (offlineModule == nullptr)
        return;
    auto* attributes = dynamic_cast<XDSPComponentEditingAttributes*>(offlineModule->editingAttributes.get());
    if (attributes == nullptr)
        attributes = dynamic_cast<XDSPComponentEditingAttributes*>(offlineModule->XcreateEditingAttributes());
    if (attributes == nullptr)
        return;
    if (attributes->graphMax == graphMax && attributes->graphMin == graphMin && attributes->showMagnitude == showMagnitude
        && attributes->showPhase == showPhase)
        return;
    attributes->graphMax = graphMax;
    attributes->graphMin = graphMin;
    attributes->showMagnitude = showMagnitude;
    attributes->showPhase = showPhase;
    offlineModule->XpropagateParentModifiedState(true);
}

// ------------------------------------------------------------------------------------ re-pointing

void XControlGraphComponent::XupdateDSPParameterPhysicalDeviceID(juce::HashMap<short, juce::int64>& devices,
                                                                 juce::HashMap<short, juce::int64>& allDevices,
                                                                 juce::HashMap<short, XDeviceGenericParameterID*>& genericDevices,
                                                                 juce::HashMap<short, DormekDSPType>& dspTypes)
{
    XControlBaseComponent::XupdateDSPParameterPhysicalDeviceID(devices, allDevices, genericDevices, dspTypes);
    xforEachBandIdentity([&devices](XDSPParameterID& id) {
        const unsigned short project = id.XgetDeviceProjectPermID();
        if (project != 0)
            id.XsetDevicePhysicalID((unsigned long long) (devices.contains((short) project) ? devices[(short) project] : 0));
    });
}

void XControlGraphComponent::XupdateDormekDSPParameterDSPDeviceType(DormekDSPType type)
{
    XControlBaseComponent::XupdateDormekDSPParameterDSPDeviceType(type);
    xforEachBandIdentity([type](XDSPParameterID& id) {
        if (auto* dormek = dynamic_cast<XDSPDormekParameterID*>(&id))
        {
            if (dormek->dspType != type)
                dormek->controlStringStale = true;
            dormek->dspType = type;
        }
        id.XregenerateProxyKey();
    });
}

void XControlGraphComponent::XsetDSPParameterDeviceProjectID(unsigned short id)
{
    XControlBaseComponent::XsetDSPParameterDeviceProjectID(id);
    xforEachBandIdentity([id](XDSPParameterID& band) { band.XsetDeviceProjectPermID(id); });
}

void XControlGraphComponent::XsetDSPParameterModuleID(unsigned short id)
{
    XControlBaseComponent::XsetDSPParameterModuleID(id);
    xforEachBandIdentity([id](XDSPParameterID& band) {
        band.XsetModulePermID(id);
        band.XregenerateProxyKey();
    });
    for (XControlGraphID* graph : graphIDs)
        if (graph != nullptr)
            graph->modulePermID = id;
}

// ------------------------------------------------------------------------------------ listeners

void XControlGraphComponent::XaddGraphListener(XControlGraphComponentListener* listener)
{
    if (listener != nullptr)
        graphListeners.addIfNotAlreadyThere(listener);
}

void XControlGraphComponent::XremoveGraphListener(XControlGraphComponentListener* listener)
{
    graphListeners.removeFirstMatchingValue(listener);
}

void XControlGraphComponent::xnotifyGraph(int graphType)
{
    const juce::Array<XControlGraphComponentListener*> snapshot(graphListeners);
    for (int i = snapshot.size(); --i >= 0;)
        if (graphListeners.contains(snapshot.getUnchecked(i)))
            snapshot.getUnchecked(i)->XcontrolGraphComponentValueChangedHandler(this, (DormekControlGraphType) graphType);
}
