#pragma once
// The widget model of a frequency-response graph: bound through one graph identity per graph type
// to the per-band parameters of an equaliser or filter module, it expands each graph identity into
// one parameter identity per used parameter slot and band, keeps one value proxy per identity, and
// holds the value, display values and text of every slot and band for the graph view. A dragged
// band handle writes one band's value to its proxy (online) or into the attached module (offline).
// Created by the object factory, owned by its page; message thread only.

#include <juce_core/juce_core.h>
#include "ids/XControlGraphID.h"
#include "model/control/XControlBaseComponent.h"

class XDSPParameterDefinition;

/** A graph view: told, on the message thread, last registered first, which graph type's values
    changed (DORMEK_GRAPH_ALL after a change of all types). */
class XControlGraphComponentListener
{
public:
    virtual ~XControlGraphComponentListener() = default;
    virtual void XcontrolGraphComponentValueChangedHandler(XBaseObject* graph, DormekControlGraphType type) = 0;
};

class XControlGraphComponent : public XControlBaseComponent
{
public:
    static constexpr int C_types = XControlGraphID::C_graphTypeCount;
    static constexpr int C_slots = XControlGraphID::C_paramPositionCount;
    static constexpr int C_bands = 32;
    /** The slot whose values are byte blocks (graph type 9). */
    static constexpr int C_binarySlot = 11;

    XControlGraphComponent() = default;
    /** Releases every graph proxy and deletes the band identities. */
    ~XControlGraphComponent() override;

    /** No bands, no band identities or proxies; the base initialisation; offline state. */
    void XobjectInitialize() override;
    /** The base clone; the band counts; with deep, the target expands its types. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base load; then each type with a band count is expanded; then the proxies. */
    bool XloadXML(juce::XmlElement* element) override;
    /** A band proxy's message: the online state and the value of its band; a full read otherwise. */
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void XupdateDSPParameterPhysicalDeviceID(juce::HashMap<short, juce::int64>& devices,
                                             juce::HashMap<short, juce::int64>& allDevices,
                                             juce::HashMap<short, XDeviceGenericParameterID*>& genericDevices,
                                             juce::HashMap<short, DormekDSPType>& dspTypes) override;
    void XupdateDormekDSPParameterDSPDeviceType(DormekDSPType type) override;
    void XsetDSPParameterDeviceProjectID(unsigned short id) override;
    void XsetDSPParameterModuleID(unsigned short id) override;
    void XsynchronizeWithProxyDSPValue() override;
    void XsynchronizeWithRemoteDSPValue() override;
    /** Offline: the module's current values for the band identities. */
    void XcurrentValueUpdatedHandler(unsigned int key, bool all) override;
    /** The band count, then every value from the module. */
    void XnumOfFrequencyBandUpdatedHandler(unsigned int bands) override;
    void xdetachAllDSPProxy() override;
    bool xremapAllDSPProxy() override;
    bool xremapAllDSPProxyToNewDevice(juce::int64 deviceID, XDeviceGenericParameterID* genericDevice) override;

    /** Clamps the band count into each present type's range, expands every type again and sends
        a change message. */
    void XsetNumberOfFrequencyBand(unsigned char bands);
    /** One band identity per used slot and band of the type, from the first bound identity. */
    void xexpandDSPParameterBasedOnBand(int graphType);
    /** Deletes every band identity and resets every value and text (not the byte blocks); the
        proxies of the identities are released with them. */
    void xclearGraphDSPParameters();
    /** Releases every graph proxy and empties the lists. */
    void xclearGraphDSPProxys();

    /** A new raw value of one band from the graph's handle: stored with its display forms, then
        sent to the band's proxy (online) or stored into the module (offline). */
    void XupdateGraphNetworkDSPValue(int graphType, int slot, int band, int value);
    /** The module's graph window settings; the module becomes modified when any changed. */
    void XsetGraphEditingAttributes(double graphMax, double graphMin, int showMagnitude, int showPhase);

    /** Adds a graph view (once); null is ignored. */
    void XaddGraphListener(XControlGraphComponentListener* listener);
    void XremoveGraphListener(XControlGraphComponentListener* listener);

    // ------------------------------------------------------------------ fields
    unsigned char bandCounts[C_types] = {};
    /** Band identities per type and slot, in band order; owned. */
    juce::Array<XDSPParameterID*> graphParameterLists[C_types][C_slots];
    juce::HashMap<int, int> graphParameterKeySets[C_types];
    /** One proxy per band identity; one use count held on each. */
    juce::Array<XDSPProxy*> graphProxyLists[C_types][C_slots];
    /** Definition of each type and slot (from band 0); not owned. */
    XDSPParameterDefinition* graphParameterDefinitions[C_types][C_slots] = {};
    int graphValues[C_types][C_slots][C_bands] = {};
    juce::MemoryBlock graphBinaryValues[C_types][C_bands];
    double graphDisplayValues[C_types][C_slots][C_bands] = {};
    double graphRoundedDisplayValues[C_types][C_slots][C_bands] = {};
    juce::String graphDisplayStrings[C_types][C_slots][C_bands];
    juce::Array<XControlGraphComponentListener*> graphListeners;

private:
    /** Empties the type's band identities, values, definitions, key set and proxies. */
    void xclearType(int graphType);
    /** Builds the band identities of the type (steps 3 to 5 of the expansion). */
    void xbuildType(int graphType, XDSPParameterID* first);
    /** Stores a value of one band; true when it changed. */
    bool xstoreValue(int graphType, int slot, int band, const juce::var& value);
    /** The display forms of an integer slot from its definition. */
    void xsetDisplayForms(int graphType, int slot, int band, int value);
    /** Releases the proxies of one list. */
    void xreleaseProxies(juce::Array<XDSPProxy*>& proxies);
    bool xattachGraphProxies(bool toNewDevice, juce::int64 deviceID);
    void xnotifyGraph(int graphType);
    /** Every band identity of every type and slot. */
    template <typename Visit>
    void xforEachBandIdentity(Visit visit);

    JUCE_DECLARE_NON_COPYABLE(XControlGraphComponent)
};
