#pragma once
// The data model of one control-panel widget (dial, fader, button, meter, LED, response graph,
// preset button, text box, wall-controller key): the device parameters it is bound to, its own
// range and step, its value in device units, display units and as display text, and the road of
// that value: to and from the value proxies of the devices (online data mode) or into the current
// values of a DSP module of the design (offline data mode). Its views listen through
// XControlComponentListener. Owned by its control-panel page; every operation runs on the message
// thread, and proxy values are copied only under each proxy's own value lock.

#include <juce_core/juce_core.h>

#include "ids/XDSPDormekParameterID.h"
#include "model/component/XExpandableComponent.h"
#include "model/component/XModuleComponentListener.h"
#include "model/control/XControlComponentListener.h"

class XCompilableComponent;
class XControlGraphID;
class XControlProjectNames;
class XDSP3rdPartyParameterID;
class XDSPGenericParameterID;
class XDSPParameterID;
class XDSPProxy;
class XDeviceGenericParameterID;
class XParameterDefinition;

/** How a widget's parameters are addressed and converted. */
enum DormekControlKind : int32_t
{
    DORMEK_CONTROL_DSP = 1,         // DSP parameter of a Kaltor or Brivanta device
    DORMEK_CONTROL_3RD_PARTY = 2,   // raw 3rd-party command string
    DORMEK_CONTROL_GENERIC = 3,     // generic protocol
    DORMEK_CONTROL_LUA_DRIVER = 4,  // Lua device driver
    DORMEK_CONTROL_DALMIRANTE = 5   // Dalmirante device
};

/** Where a widget's value goes. */
enum DormekControlDataMode : int32_t
{
    DORMEK_DATA_OFFLINE = 0, // into the attached DSP module of the design
    DORMEK_DATA_ONLINE = 1   // to and from the value proxies
};

class XControlBaseComponent : public XDragableComponent,
                              public XComponentDestroyedListener,
                              public XModuleComponentListener
{
public:
    // ------------------------------------------------------------------ class constants
    // Built on first use (function-local statics), so that they never depend on the order in
    // which start-up objects of other files are made. Attribute texts: a blank, the name, an
    // equals sign and a double quote.
    static const juce::String& C_controlThirdPartyTag();    // THIRD_PARTY
    static const juce::String& C_control3rdPartyTag();      // 3RD_PARTY (read only)
    static const juce::String& C_controlGenericTag();       // GENERIC
    static const juce::String& C_controlLuaDriverTag();     // LUA_DRIVER
    static const juce::String& C_controlDalmiranteTag();    // DALMIRANTE
    static const juce::String& C_controlMaxTag();           // MAX
    static const juce::String& C_controlMinTag();           // MIN
    static const juce::String& C_controlStepTag();          // STEP
    static const juce::String& C_controlTargetTag();        // VALUE
    static const juce::String& C_nonControlTag();           // NON_CONTROLLABLE
    static const juce::String& C_onlineDisabledTag();       // ONLINE_DISABLE
    static const juce::String& C_controlUseAuxTag();        // USE_AUX
    static const juce::String& C_controlToAllDeviceTag();   // TO_ALL_DEVICES
    static const juce::String& C_controlDeviceListTag();    // ALL_DEVICE_ID
    static const juce::String& C_controlDSPTypeListTag();   // ALL_DSP_TYPE
    static const juce::String& C_controlNetworkDelayTag();  // NET_DELAY
    static const juce::String& C_controlAlwaysOnlineTag();  // ALWAYS_ONLINE
    static const juce::String& C_controlDescriptionTag();   // CTRL_DESC
    static const juce::String& C_controlShowUnitTag();      // SHOW_UNIT
    /** Break and quote characters of option-text lists: "," and "'". */
    static const juce::String& C_optionStringTokens();
    static const juce::String& C_optionStringQuotes();
    /** Definition names of the preset module of the Brivanta ("CPU____0") and Kaltor ("KLTCPU_0")
        families. */
    static const juce::String& C_brivantaPresetModuleDefName();
    static const juce::String& C_kaltorPresetModuleDefName();
    /** The value texts of a widget without a cached definition, and the option values of property
        rows that offer no choices. */
    static const juce::StringArray& C_emptyStringArray();
    static const juce::Array<int>& C_emptyValueArray();

    /** The unset range values. */
    static constexpr int C_unsetMax = 2147483647;
    static constexpr int C_unsetMin = -2147483647;
    static constexpr int C_unsetStep = 2147483647;
    static constexpr int C_unsetTarget = -1;
    /** Size of a new widget and the page kinds it may be pasted into (bits 3, 4, 6 and 7). */
    static constexpr int C_defaultWidth = 60;
    static constexpr int C_defaultHeight = 40;
    static constexpr juce::uint32 C_widgetPasteBits = (1u << 3) | (1u << 4) | (1u << 6) | (1u << 7);
    static constexpr int C_graphSlotCount = 10;

    /** Empty lists and texts and a void value; the factory calls XobjectInitialize afterwards. */
    XControlBaseComponent();
    /** Lets go of the proxies and the offline module, then deletes the bound identities and graph
        identities. The views are not told. */
    ~XControlBaseComponent() override;

    // ------------------------------------------------------------------ inherited operations
    /** Every field to its default, the expandable defaults, size 60 x 40 and the paste bits.
        Forgets (without deleting) what the lists held: meant for a new widget. */
    void XobjectInitialize() override;
    /** The inherited parts, then (for a widget target) the widget's settings and one new identity
        of its own class per bound identity, the graph identities copied; the target re-caches its
        definition from its first identity. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** A change message of a value proxy: the online state again (listeners told when it changed)
        and the value of the proxy examined last. Anything else is ignored. */
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    /** Copies the display names and the range (MAX, MIN, STEP) to another widget. */
    void XcloneDynamicDisplayNames(XBaseObject* target) override;
    /** Clears the display names and puts the range back to the unset values. */
    void XclearDynamicDisplayNames() override;
    /** Fills the widget from its COMPONENT element: the attributes, the bound identities of the
        parameter children (grouped by element name), the graph identities, then the proxies.
        False when a child fails to load (what was read before stays) or the proxies fail. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The inherited attributes, the kind, the range and flags, the to-all-devices lists and the
        older one-parameter form. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Writes the whole element: frame, attributes, parameter and graph children. False at the
        first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The inherited attributes, the base attributes and, when deviceForm is set, the resolved
        device range and value texts of the cached definition. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    /** The sizable rows, then the rows of the bound parameters by control kind (names from the
        enclosing project where there is one), then the unit and range rows. The widget kinds add
        their own rows after these. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The sizable rows first, then the parameter, range and unit rows. True when a change was
        applied (the parent marked modified); refused edits change nothing and may warn the user. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The common record of the widget's script entry on a web page (the kinds open the entry and
        add their own members around it): position, size and colours, the bound parameters with
        their devices and targets or module addresses, the definition's range and value texts, the
        control flag and the shown range, step, unit and precision; the last line ends without a
        separator. Enters the page index into the web control map for every bound parameter. False
        (nothing written) when the sizable part refuses. */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;
    /** One DSP entry per bound parameter still in the web control map, naming the pages that
        carry it; the entry's page set leaves the map and is deleted. Always true. */
    bool XgenerateWebConfigFiles(juce::FileOutputStream* stream, XWebControlMap& controls) override;
    /** The key of a parameter in the web control map: the hash of "{device ID}:{proxy key}". */
    static int XwebControlKey(XDSPParameterID& id);

    // ------------------------------------------------------------------ added virtual operations
    /** Points every bound identity at its physical device for a compile, from the maps keyed by
        device project ID: devices, devices of a to-all-devices widget, generic device settings
        and DSP types. */
    virtual void XupdateDSPParameterPhysicalDeviceID(juce::HashMap<short, juce::int64>& devices,
                                                     juce::HashMap<short, juce::int64>& allDevices,
                                                     juce::HashMap<short, XDeviceGenericParameterID*>& genericDevices,
                                                     juce::HashMap<short, DormekDSPType>& dspTypes);
    /** Kinds 1 and 5: the DSP type of every bound Dormek identity (control string stale when it
        changed; proxy key renewed). */
    virtual void XupdateDormekDSPParameterDSPDeviceType(DormekDSPType type);
    virtual const juce::String& XgetDisplayString();
    virtual const juce::StringArray& XgetParameterStringList();
    virtual juce::String XgetDSPDisplayStringFromDSPValue(int value);
    virtual juce::String XgetDSPDisplayStirngFromDisplayRawValue(int raw);
    virtual juce::var& XconvertDisplayDoubleToDSPRawValue(double value);
    virtual int XconvertDisplayDoubleToDisplayRawValue(double value);
    virtual int XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(double value);
    virtual double XconvertDisplayRawValueToDisplayDouble(int raw);
    /** The device project ID of every bound identity; renews nothing. */
    virtual void XsetDSPParameterDeviceProjectID(unsigned short id);
    /** The module ID of every bound identity, each proxy key renewed. */
    virtual void XsetDSPParameterModuleID(unsigned short id);
    virtual void XsynchronizeWithProxyDSPValue();
    virtual void XsynchronizeWithRemoteDSPValue();
    void XcomponentDestroyedHandler(XBaseObject* destroyed) override;
    void XcurrentValueUpdatedHandler(unsigned int key, bool all) override;
    void XnumOfFrequencyBandUpdatedHandler(unsigned int bands) override;
    void XmoduleResourceUpdateRequestHandler(XBaseObject* module) override;
    virtual void xattachOfflineDSPModule(XCompilableComponent* module);
    virtual void xdetachOfflineDSPModule();
    virtual void xdetachAllDSPProxy();
    virtual bool xremapAllDSPProxy();
    virtual bool xremapAllDSPProxyToNewDevice(juce::int64 deviceID, XDeviceGenericParameterID* genericDevice);
    virtual void xupdateObjectDSPValue(juce::var& value);

    // ------------------------------------------------------------------ binding and definition cache
    /** Looks the definition of the identity up by the control kind, caches it and renews the
        values from it; the parameter definition for kinds 1 and 5, null otherwise. */
    XParameterDefinition* xobtainDSPParameterCache(XDSPParameterID* id);
    /** Caches the definition of the first bound identity (logged when there is none). */
    void XupdateDSPParameterCache();
    /** Kinds 1, 3, 4, 5: unbinds and deletes the identity. Its key leaves the key set only when no
        other bound identity has it; cache pointers to it are renewed from the first identity left.
        False (nothing changed) for other kinds. */
    bool XremoveDSPParameter(XDSPParameterID* id);
    /** Replaces the bound identities by one copy of the template per listed device (to-all-devices
        mode). The template may be one of the bound identities. */
    void xexpandToAllDeviceDSPParameterList(XDSPDormekParameterID* templateID);
    /** Kind 4: the Lua parameter's device range follows the widget's MAX and MIN. */
    void xupdateLuaControlParameterMaxMinFromUI();
    /** Kinds 1 and 5: binds the identity (taking ownership) and re-caches from the first; false
        (nothing taken) otherwise. */
    bool XaddDSPParameter(XDSPParameterID* id);
    /** Detaches proxies and module, deletes every bound identity, empties the device lists. */
    void XclearAllDSPControlParameters();
    /** Kind 3 with one new generic identity, cached. */
    void XcreateInitialGenericControlParameter();
    /** Kind 4 with one new generic identity, cached, its range aligned with the widget's. */
    void XcreateInitialLuaDriverControlParameter();
    /** The DSP type of the first bound Dormek identity (kinds 1 and 5); 3 otherwise. */
    DormekDSPType XgetDSPDeviceType();
    /** The device range: the cached definition's, else the 3rd-party or generic identity's, else
        the widget's own. */
    int XgetDSPMaxValue();
    int XgetDSPMinValue();

    // ------------------------------------------------------------------ binding queries
    // Asked by editors, pop-up menus, dialogs and the compile of control devices. Each answers its
    // neutral value (false, 0, null or empty) for a widget it does not concern; nothing is logged.
    /** The first bound identity as a reader sees it: device, module, channel, aux and parameter
        (kind 1), the description name (kind 2), device and description name (kinds 3 and 4).
        "Unknown" (localised) when a needed part is missing and for kind 5. */
    juce::String XgetFirstControlParamDescriptionName();
    /** Kind 3 (generic) or 4 (Lua driver) with a cached generic identity: adds its protocol or
        driver ID to the list unless the list holds it. */
    void XdetermineGenericProtocol(juce::Array<DormekObjectID>& protocols);
    void XdetermineLuaDriverProtocol(juce::Array<DormekObjectID>& drivers);
    /** Kinds 1 and 5 in offline mode: the design project above the attached module; null otherwise. */
    XComponent* XgetDSPComponentProjectObject();
    /** Kinds 1 and 5 in offline mode: whether preset slot preset (0 to 199) of the attached module
        holds the key of a bound identity. */
    bool XhasPresetDefined(unsigned short preset);
    /** Kinds 1 and 5 in offline mode with one bound identity on a DSP module: whether the module
        keeps a 3rd-party control configuration for its key, and its name (emptied when not). */
    bool Xhas3rdPartyConfigDefined();
    bool Xget3rdPartyConfigName(juce::String& name);
    /** Kinds 1 and 5: the 3rd-party data type of the cached DSP parameter definition; 0 otherwise. */
    int Xget3rdPartyConfigDataType();
    /** Kinds 1 and 5 with a first Dormek identity: its control string; empty otherwise. */
    juce::String Xget3rdPartyKaltorControlTargetString();
    /** Kinds 1 and 5 with a first Dormek identity: the text naming the cached definition's
        precision (no definition reads as precision 0; 5 and more read empty); empty otherwise. */
    juce::String Xget3rdPartyKaltorControlPrecision();
    /** Kinds 1 and 5 with one bound identity on a DSP module (either data mode): asks the module's
        parents to drop the 3rd-party control configuration of its key; their answer. */
    bool Xremove3rdPartyConfigRequest();

    // ------------------------------------------------------------------ value conversion and road
    /** The display double of a device value. */
    double XconvertDSPtoDoubleDisplayValue(int value);
    /** The display values and text again from currentValue; the listeners are told. */
    void XforceUpdateDisplayString();
    /** A new display raw value from a view: snapped, converted, sent (online) or stored into the
        attached module (offline). */
    void XupdateNetworkDSPValue(int raw);
    /** A new text value from a text view. */
    void XupdateNetworkDSPValue(juce::String& text);
    /** A new real number from a text view (DSP and Dalmirante kinds with a definition, generic and
        Lua-driver kinds with a generic identity). */
    void XupdateNetworkDSPValue(double number);
    /** A new byte string from a text view (DSP and Dalmirante kinds with a definition); it travels
        as binary data. */
    void XupdateNetworkDSPValue(const juce::MemoryBlock& bytes);

    // ------------------------------------------------------------------ listeners
    /** Adds a view (once); null is ignored. */
    void XaddControlListener(XControlComponentListener* listener);
    void XremoveControlListener(XControlComponentListener* listener);

    // ------------------------------------------------------------------ fields
    /** The first bound Dormek identity's value is broadcast by its device (subscribed while shown). */
    bool periodicBroadcast = false;
    /** The online state last told to the listeners. */
    bool onlineState = true;
    /** ONLINE_DISABLE: listeners are told "enabled" only when online and this is clear. */
    bool onlineDisabled = false;
    int controlKind = DORMEK_CONTROL_DSP;
    int dataMode = DORMEK_DATA_ONLINE;
    /** The page display holds a subscription for this widget's periodic parameters. */
    bool subscribed = false;
    /** The bound identities, in binding order; owned. Entries may be null. */
    juce::Array<XDSPParameterID*> parameterList;
    /** The 32-bit parameter keys of parameterList, each once (key -> key). */
    juce::HashMap<int, int> parameterKeySet;
    /** Response-graph identities by graph type; owned; empty slots null. */
    XControlGraphID* graphIDs[C_graphSlotCount] = {};
    /** SHOW_UNIT. */
    bool showUnit = true;
    /** MAX, MIN, STEP, VALUE (display raw units). */
    int maxValue = C_unsetMax;
    int minValue = C_unsetMin;
    int stepValue = C_unsetStep;
    int targetValue = C_unsetTarget;
    /** CTRL_DESC. */
    juce::String description;
    /** NON_CONTROLLABLE: the views take no input. */
    bool nonControllable = false;
    /** TO_ALL_DEVICES: one template Dormek identity bound on every device of allDeviceIDs. */
    bool toAllDevices = false;
    /** ALL_DEVICE_ID and ALL_DSP_TYPE (DormekDSPType values), index for index. */
    juce::Array<juce::int64> allDeviceIDs;
    juce::Array<int> allDSPTypes;
    /** A value equal to the current one is still sent. */
    bool forceSend = false;
    /** The DSP module attached in offline mode; not owned (it tells its destruction). */
    XCompilableComponent* offlineModule = nullptr;
    /** The views; not owned (they remove themselves). */
    juce::Array<XControlComponentListener*> controlListeners;
    /** The value proxies listened to online, one per bound identity; owned by the proxy manager;
        the widget holds one use count on each. Never a null entry. */
    juce::Array<XDSPProxy*> proxyList;
    int displayRawValue = 0;
    double displayValue = 0.0;
    double roundedDisplayValue = 0.0;
    juce::String displayString;
    /** The value as the device knows it: an integer, or a text for text parameters. */
    juce::var currentValue;
    /** NET_DELAY: least spacing of the proxies' writes, in ms. */
    int networkDelay = -1;
    /** The module to attach when attaching without naming one; not owned. */
    XCompilableComponent* pendingOfflineModule = nullptr;
    /** Kinds 2 to 4 while "attached" in offline mode: the views take no input. */
    bool offlineAttached = false;
    /** USE_AUX: stored, copied and written back only. */
    bool useAux = false;
    /** ALWAYS_ONLINE. */
    bool alwaysOnline = false;
    /** The text the views show as their tooltip in control mode: kept at run time only (empty
        after initialisation, copied by clone, never saved). */
    juce::String tooltipText;
    /** Definition of the first bound identity (kinds 1 and 5); owned by the definition library. */
    XParameterDefinition* cachedParameterDefinition = nullptr;
    /** The first bound identity when kind 2, or kinds 3 and 4; points into parameterList. */
    XDSP3rdPartyParameterID* cachedThirdPartyParameter = nullptr;
    XDSPGenericParameterID* cachedGenericParameter = nullptr;

protected:
    // ------------------------------------------------------------------ property rows of the kinds
    /** Read-only flag of the rows that NON_EDITABLE locks: set unless both flags are set and the
        component is editable. */
    bool xrowLockedUnlessEditable(bool first, bool second) const { return !(first && second) || nonEditable; }
    /** Read-only flag of the rows that NON_EDITABLE does not lock: set unless both flags are set. */
    static bool xrowLockedUnlessBoth(bool first, bool second) { return !(first && second); }
    /** A colour name from a row: "DEFAULT" is stored as the empty text (the view's own colour). */
    static juce::String xcolourFromRow(const juce::var& value);
    /** The enclosing design project's names, found by walking up the parents; null outside a
        project. */
    XControlProjectNames* xfindProjectNames() const;
    /** Row 26 (a number, without value texts) or 27 (the value texts, the definition's option
        values as their IDs) showing the control action value. */
    void xaddControlActionValueRow(XPropertyDataList& list, bool readOnly);
    /** Row 26: a number on the shown scale becomes the control action value; true (parent marked
        modified) when it changed. Text that is not a number changes nothing. */
    bool xapplyControlActionNumber(const juce::var& value);
    /** Row 27: the value text chosen; its option value becomes the control action value; true
        (parent marked modified) when it changed. */
    bool xapplyControlActionOption(const juce::var& value);
    /** field = value; true when that changed it (exact comparison). */
    template <class Field, class Value>
    static bool xassign(Field& field, const Value& value)
    {
        const bool changed = !(field == value);
        field = value;
        return changed;
    }
    /** raw when it lies in the effective range of the cached definition or identity, else the
        present display raw value. */
    int xkeepDisplayRawInRange(int raw) const;
    /** Shows message-table entry as a warning box. */
    static void xshowRowWarning(int entry);
    // ------------------------------------------------------------------ attributes of the kinds
    /** An attribute named by its tag (" NAME=\""): "TRUE" only; integer in the manner of atoi
        (absent gives the default); text (absent gives the empty text). */
    static bool xreadFlagAttribute(const juce::XmlElement& element, const juce::String& tag);
    static int xreadIntAttribute(const juce::XmlElement& element, const juce::String& tag, int absent);
    static juce::String xreadTextAttribute(const juce::XmlElement& element, const juce::String& tag);
    /** One write of tag, value (as given: escape texts first) and the closing quote; false when the
        write failed. */
    static bool xwriteAttribute(juce::FileOutputStream* stream, const juce::String& tag, const juce::String& value);

    /** True for the preset-button kind, whose DSP rows name the parameter without a Control List. */
    virtual bool xshowsPresetParameterRows() const { return false; }

    /** A new identity of the same class as id, a copy of it; null for null or an unknown class. */
    static XDSPParameterID* xcopyIdentity(XDSPParameterID* id);
    /** Enters the key in parameterKeySet. */
    void xenterKey(int key);
    /** True when a bound identity other than except has the key. */
    bool xkeyBoundElsewhere(int key, const XDSPParameterID* except) const;
    /** Deletes every bound identity, empties parameterList and parameterKeySet; the three cache
        pointers that point into the list are cleared. */
    void xdeleteAllParameters();
    /** The widget-to-device and device-to-widget linear maps between minValue..maxValue and
        deviceMin..deviceMax, exact for every 32-bit input; a zero divisor gives the bottom of the
        target range. */
    int xlinearWidgetToDevice(int raw, int deviceMin, int deviceMax) const;
    int xlinearDeviceToWidget(int value, int deviceMin, int deviceMax) const;
    /** Tells every listener, last first; a listener that leaves meanwhile does not disturb it. */
    void xnotifyOnlineStatus(bool enabled);
    void xnotifyValueChanged();
    /** The cached 3rd-party identity when the kind is 2, the cached generic identity when it is 3
        or 4; null otherwise. */
    XDSP3rdPartyParameterID* xcachedThirdParty() const;
    XDSPGenericParameterID* xcachedGeneric() const;
    /** A generic identity's maps: through its value table where the table has the value, else
        linear. */
    int xgenericDeviceToWidget(XDSPGenericParameterID& generic, int value) const;
    int xgenericWidgetToDevice(XDSPGenericParameterID& generic, int raw) const;
    /** The display values and text from currentValue as the cache of the kind gives them; false
        (nothing changed) without a cache. */
    bool xrenewDisplayFromCurrentValue();
    /** currentValue as an int: decimals cut toward zero, numbers beyond the int range clamped. */
    int xcurrentValueAsInt() const;

private:
    /** The text of a value with a cached definition: a dynamic display name, else the value text
        with the unit. */
    juce::String xdefinitionText(int value) const;
    /** Attaches one held proxy per bound identity and tells the listeners the online state; with
        movingOperation (the caller's name for its log lines) each identity is first moved to the
        device for good. */
    bool xattachAllDSPProxy(const char* movingOperation, juce::int64 deviceID, XDeviceGenericParameterID* genericDevice);
    /** The value on the step grid of the effective range (unchanged at or beyond its ends). */
    int xsnapToStepGrid(int value) const;
    /** Hands currentValue to every attached proxy (online), or stores offlineValue under each bound
        key of the attached module (offline edit). */
    void xsendCurrentValue(const juce::var& offlineValue);
    /** The online state from the proxies for a message of proxy; last is the proxy examined last. */
    bool xcomputeOnlineState(XDSPProxy* proxy, XDSPProxy*& last) const;
    /** The DSP-type-dependent preset module name of a copy bound to a device of that type. */
    static void xswapPresetModule(XDSPDormekParameterID& id, int dspType);
    /** The device range's top (upper) or bottom, as XgetDSPMaxValue and XgetDSPMinValue give it. */
    int xdeviceBound(bool upper) const;
    /** The resolved device range, its unit, precision and value texts (kinds 1 and 5 with a cached
        definition only). */
    bool xupdateDeviceFormXML(juce::FileOutputStream* stream);
    /** One pass over the children named tag: each read into a new identity of its class and bound;
        false (identity discarded, failure logged) when one fails to load. */
    bool xloadParameterChildren(juce::XmlElement& element, const juce::String& tag, bool& cached);
    /** The GRAPH_CONTROL children and the older GRAPH_TYPE form of the element itself. */
    bool xloadGraphIdentities(juce::XmlElement& element);
    /** Re-keys and binds a freshly read identity (key entered once). */
    void xbindLoadedIdentity(XDSPParameterID* id);
    /** The rows of each control kind (see XloadPropertyAttributes). */
    void xaddDSPRows(XPropertyDataList& list, bool locked, XControlProjectNames* project);
    void xaddThirdPartyRows(XPropertyDataList& list, bool locked);
    void xaddGenericRows(XPropertyDataList& list, bool locked, XControlProjectNames* project);
    void xaddLuaDriverRows(XPropertyDataList& list, bool locked, XControlProjectNames* project);
    void xaddRangeRows(XPropertyDataList& list, bool locked);
    /** Control List texts of the bound generic identities. */
    void xaddGenericControlList(XPropertyDataList& list, XControlProjectNames* project);
    /** Rows 19, 23 to 25 and those of the bound 3rd-party and generic identities; -1 when the row
        is not one of them, else 1 (applied) or 0 (refused or unchanged). */
    int xapplyParameterRow(DormekPropertyID id, juce::var& value);
    int xapplyIdentityRow(DormekPropertyID id, juce::var& value);
    bool xapplyRangeRow(DormekPropertyID id, const juce::var& value);

    JUCE_DECLARE_NON_COPYABLE(XControlBaseComponent)
};
