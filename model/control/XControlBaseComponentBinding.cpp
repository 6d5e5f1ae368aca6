// The widget model's bound parameter identities: binding and unbinding, the key set, the
// to-all-devices expansion, re-pointing at physical devices for a compile, and the cached
// definition from which the widget takes its device range, precision, unit and value texts.

#include "model/control/XControlBaseComponent.h"

#include "core/XLogger.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "ids/XDeviceGenericParameterID.h"
#include "model/control/XControlProjectNames.h"
#include "object/XAWDSPModuleDefinition.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "object/XParameterDefinition.h"

namespace
{
/** 10 to the power of decimals when they are 1 to 4, else 1. */
double xdecimalScale(int decimals)
{
    // The number of decimals is the index, so with 2 decimals a raw 1234 divided by scales[2] =
    // 100.0 gives 12.34. The range test also guards the array access: a negative count, or one
    // above 4, leaves the value undivided.
    static const double scales[] = { 1.0, 10.0, 100.0, 1000.0, 10000.0 };
    return decimals >= 1 && decimals <= 4 ? scales[decimals] : 1.0;
}

/** The first non-null bound identity, or null. */
XDSPParameterID* xfirstIdentity(const juce::Array<XDSPParameterID*>& list)
{
    for (auto* id : list)
        if (id != nullptr)
            return id;
    return nullptr;
}

/** Project ID of the first device of the project that takes schedules (0xFFFF) or acts as
    controller (0xFFFE); 0 when no device holds the role or the project answers no such question. */
unsigned short xchosenDeviceProjectID(XComponent* project, unsigned short deviceProjectID)
{
    // A null project and a component without project names both come out of the cast as null, so
    // callers need no check of their own.
    auto* names = dynamic_cast<XControlProjectNames*>(project);
    if (names == nullptr)
        return 0;
    // Any value other than 0xFFFF is asked as the controller role, so the caller has to rule out
    // ordinary project IDs first.
    return names->XgetProjectOptionDeviceID(deviceProjectID == 0xFFFF ? XControlProjectNames::C_schedulerOption
                                                                       : XControlProjectNames::C_controllerOption);
}
} // namespace

void XControlBaseComponent::xenterKey(int key)
{
    // Key and value are the same number, so the map serves as a set. Two identities with one key
    // share a single entry, which is why a removal must ask xkeyBoundElsewhere before dropping it.
    parameterKeySet.set(key, key);
}

bool XControlBaseComponent::xkeyBoundElsewhere(int key, const XDSPParameterID* except) const
{
    // Keys are worked out from the identities themselves rather than read from the key set,
    // because the set cannot tell how many identities share an entry.
    for (auto* id : parameterList)
        if (id != nullptr && id != except && id->XgenerateParamKey() == key)
            return true;
    return false;
}

void XControlBaseComponent::xdeleteAllParameters()
{
    // The widget owns its identities through raw pointers. The list, the key set and both identity
    // caches must be emptied along with the deletion, or they would refer to freed objects.
    for (auto* id : parameterList)
        delete id;
    parameterList.clear();
    parameterKeySet.clear();
    cachedThirdPartyParameter = nullptr;
    cachedGenericParameter = nullptr;
}

// ---------------------------------------------------------------------- definition cache

XParameterDefinition* XControlBaseComponent::xobtainDSPParameterCache(XDSPParameterID* id)
{
    // A null result does not always mean failure. The 3rd party, generic and Lua driver kinds fill
    // the value and display fields from the identity itself and return null on success too; only
    // kinds backed by a library definition return one.
    if (id == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->xobtainDSPParameterCache: Error obtaining parameter definition");
        cachedParameterDefinition = nullptr;
        return nullptr;
    }
    // The identity-backed kinds keep the widget's present raw value and derive everything from it,
    // whereas the definition-backed kinds further down restart from the definition's default.
    const int raw = displayRawValue;
    if (controlKind == DORMEK_CONTROL_3RD_PARTY)
    {
        auto* thirdParty = dynamic_cast<XDSP3rdPartyParameterID*>(id);
        // Stored before the null test, so an identity of the wrong type also clears a pointer left
        // from an earlier binding.
        cachedThirdPartyParameter = thirdParty;
        if (thirdParty == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->xobtainDSPParameterCache: Error obtaining 3rd party parameter cache");
            return nullptr;
        }
        // The device value comes from mapping the raw value onto dspMin to dspMax, while the shown
        // number is only the raw value scaled by its decimals: raw 125 with dspDecimal 1 shows
        // 12.5 whatever the device range is.
        currentValue = xlinearWidgetToDevice(raw, thirdParty->dspMin, thirdParty->dspMax);
        displayValue = roundedDisplayValue = raw / xdecimalScale(thirdParty->dspDecimal);
        displayString = thirdParty->XconvertUIRawToUIString(raw) + (showUnit ? thirdParty->displayUnit : juce::String());
        return nullptr;
    }
    // Lua driver widgets are bound through the same identity type as generic ones, so both kinds
    // share this path and the same cached pointer.
    if (controlKind == DORMEK_CONTROL_GENERIC || controlKind == DORMEK_CONTROL_LUA_DRIVER)
    {
        auto* generic = dynamic_cast<XDSPGenericParameterID*>(id);
        cachedGenericParameter = generic;
        if (generic == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->xobtainDSPParameterCache: Error obtaining 3rd party parameter cache");
            return nullptr;
        }
        currentValue = xgenericWidgetToDevice(*generic, raw);
        displayValue = roundedDisplayValue = raw / xdecimalScale(generic->dspDecimal);
        displayString = generic->XconvertUIRawToUIString(raw) + (showUnit ? generic->displayUnit : juce::String());
        return nullptr;
    }

    XParameterDefinition* parameter = nullptr;
    if (controlKind == DORMEK_CONTROL_DALMIRANTE)
    {
        // The cast yields null for an unknown module name as well as for a definition of another
        // type, so one test covers both. The parameter is then found by its description name,
        // where the ordinary DSP path below uses a numeric ID.
        auto* module = dynamic_cast<XAWDSPModuleDefinition*>(
            XDefinitionLibraryManager::C_Singleton.XgetDefinition(id->XgetModuleDefinitionName()));
        auto* dalmirante = dynamic_cast<XDSPDalmiranteParameterID*>(id);
        if (module == nullptr || dalmirante == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->xobtainDSPParameterCache: Error obtaining Dalmirante parameter cache");
            return nullptr;
        }
        parameter = dynamic_cast<XDSPParameterDefinition*>(module->XgetParameterDefinition(dalmirante->paramDescName));
        if (parameter == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->xobtainDSPParameterCache: Error obtaining Dalmirante parameter cache");
            cachedParameterDefinition = nullptr;
            return nullptr;
        }
    }
    else
    {
        // Taken from the identity before the library is searched, so the flag is up to date even
        // when the module or parameter is not found.
        periodicBroadcast = id->XisPeriodicBroadcastFromNetwork();
        auto* module = dynamic_cast<XDSPModuleDefinition*>(
            XDefinitionLibraryManager::C_Singleton.XgetDefinition(id->XgetModuleDefinitionName()));
        if (module == nullptr)
            return nullptr;
        parameter = module->XgetParameter(id->XgetDSPParamID());
        if (parameter == nullptr)
        {
            // With no cached definition, xdeviceBound falls back to the widget's own minValue and
            // maxValue for this kind.
            cachedParameterDefinition = nullptr;
            return nullptr;
        }
    }

    cachedParameterDefinition = parameter;
    // Taking the cache puts the widget back to the definition's default value. It has to be set
    // before the display is renewed, as the display is derived from it.
    currentValue = parameter->defaultValue;
    xrenewDisplayFromCurrentValue();
    return parameter;
}

void XControlBaseComponent::XupdateDSPParameterCache()
{
    if (parameterList.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent::XupdateDSPParameterCache: Parameter ID not found");
        return;
    }
    // Only the first identity decides the definition, range and texts; identities bound after it
    // do not change which one is used.
    xobtainDSPParameterCache(parameterList.getFirst());
}

// ---------------------------------------------------------------------- binding

bool XControlBaseComponent::XaddDSPParameter(XDSPParameterID* id)
{
    // Returning false leaves the identity with the caller. Once true is returned the widget owns
    // it and deletes it on removal or clearing.
    if (id == nullptr || (controlKind != DORMEK_CONTROL_DSP && controlKind != DORMEK_CONTROL_DALMIRANTE))
        return false;
    const int key = id->XregenerateParamKey();
    parameterList.add(id);
    xenterKey(key);
    // Must follow the add, because it reads the first entry of the list and on an empty list would
    // only log an error.
    XupdateDSPParameterCache();
    XpropagateParentModifiedState(true);
    return true;
}

bool XControlBaseComponent::XremoveDSPParameter(XDSPParameterID* id)
{
    if (controlKind != DORMEK_CONTROL_DSP && controlKind != DORMEK_CONTROL_GENERIC
        && controlKind != DORMEK_CONTROL_LUA_DRIVER && controlKind != DORMEK_CONTROL_DALMIRANTE)
        return false;
    // Only an identity the widget owns is deleted.
    if (id == nullptr || !parameterList.contains(id))
        return false;
    // The key is taken while the identity still exists. Every occurrence in the list is then
    // removed, so no entry is left pointing at the object deleted below.
    const int key = id->XregenerateParamKey();
    parameterList.removeAllInstancesOf(id);
    // Another identity of the same parameter keeps the key bound.
    if (!xkeyBoundElsewhere(key, id))
        parameterKeySet.remove(key);
    // Remembered before the pointers are cleared, since afterwards nothing would show that the
    // cache needs a new source.
    const bool wasCached = cachedThirdPartyParameter == id || cachedGenericParameter == id;
    if (cachedThirdPartyParameter == id)
        cachedThirdPartyParameter = nullptr;
    if (cachedGenericParameter == id)
        cachedGenericParameter = nullptr;
    delete id;
    // A cache that pointed at the deleted identity is taken again from the first one left.
    if (wasCached)
        if (auto* first = xfirstIdentity(parameterList))
            xobtainDSPParameterCache(first);
    XpropagateParentModifiedState(true);
    return true;
}

void XControlBaseComponent::XclearAllDSPControlParameters()
{
    // Proxies and the offline module are detached while the identities still exist; the deletion
    // follows.
    xdetachAllDSPProxy();
    xdetachOfflineDSPModule();
    pendingOfflineModule = nullptr;
    xdeleteAllParameters();
    // With the flag off and the device lists empty, a later call to
    // xexpandToAllDeviceDSPParameterList returns without doing anything.
    toAllDevices = false;
    allDeviceIDs.clear();
    allDSPTypes.clear();
    XpropagateParentModifiedState(true);
}

void XControlBaseComponent::XcreateInitialGenericControlParameter()
{
    // The kind is set first because xobtainDSPParameterCache chooses its branch by it. The new
    // identity is appended, so identities already bound stay in the list.
    controlKind = DORMEK_CONTROL_GENERIC;
    auto* id = new XDSPGenericParameterID();
    id->XregenerateProxyKey();
    parameterList.add(id);
    xenterKey(id->XregenerateParamKey());
    xobtainDSPParameterCache(id);
}

void XControlBaseComponent::XcreateInitialLuaDriverControlParameter()
{
    controlKind = DORMEK_CONTROL_LUA_DRIVER;
    auto* id = new XDSPGenericParameterID();
    // The driver data is filled in before either key is generated, so that both keys are made from
    // the finished identity.
    XLuaDeviceDriverDefinition::XinitializeLuaDriverParameterIDData(id);
    id->XregenerateProxyKey();
    parameterList.add(id);
    xenterKey(id->XregenerateParamKey());
    xobtainDSPParameterCache(id);
    // Needs the identity already in the list, because it works on the first entry.
    xupdateLuaControlParameterMaxMinFromUI();
}

void XControlBaseComponent::xupdateLuaControlParameterMaxMinFromUI()
{
    if (controlKind != DORMEK_CONTROL_LUA_DRIVER || parameterList.isEmpty())
        return;
    auto* generic = dynamic_cast<XDSPGenericParameterID*>(parameterList.getFirst());
    if (generic == nullptr)
        return;
    const int oldMax = generic->dspMax;
    const int oldMin = generic->dspMin;
    // Each bound is taken over only if it does not cross the other, and the maximum goes first.
    // With a device range of 0 to 100 and a widget range of 200 to 300, the maximum becomes 300,
    // and then 200 is accepted as minimum; tested against the old maximum of 100 it would have
    // been refused.
    if (generic->dspMax != maxValue && generic->dspMin <= maxValue)
        generic->dspMax = maxValue;
    if (generic->dspMin != minValue && generic->dspMax >= minValue)
        generic->dspMin = minValue;
    // The parent is marked as modified only when a bound really moved, so repeated calls with the
    // same widget range leave the project unmodified.
    if (generic->dspMax != oldMax || generic->dspMin != oldMin)
        XpropagateParentModifiedState(true);
}

DormekDSPType XControlBaseComponent::XgetDSPDeviceType()
{
    // The first identity answers for the whole widget. Other kinds, an empty list and an identity
    // that is not a Dormek one all give DORMEK_DSP_TYPE_NONE.
    if ((controlKind == DORMEK_CONTROL_DSP || controlKind == DORMEK_CONTROL_DALMIRANTE) && !parameterList.isEmpty())
        if (auto* dormek = dynamic_cast<XDSPDormekParameterID*>(parameterList.getFirst()))
            return dormek->dspType;
    return DORMEK_DSP_TYPE_NONE;
}

int XControlBaseComponent::xdeviceBound(bool upper) const
{
    // Sources are tried in a fixed order: the cached library definition, then the range held by
    // the cached identity, then the widget's own range. The identity's bounds are read at each
    // call, so a change to dspMax or dspMin shows at once.
    if (cachedParameterDefinition != nullptr)
        return upper ? cachedParameterDefinition->maximum : cachedParameterDefinition->minimum;
    if (controlKind == DORMEK_CONTROL_3RD_PARTY && cachedThirdPartyParameter != nullptr)
        return upper ? cachedThirdPartyParameter->dspMax : cachedThirdPartyParameter->dspMin;
    if ((controlKind == DORMEK_CONTROL_GENERIC || controlKind == DORMEK_CONTROL_LUA_DRIVER)
        && cachedGenericParameter != nullptr)
        return upper ? cachedGenericParameter->dspMax : cachedGenericParameter->dspMin;
    return upper ? maxValue : minValue;
}

int XControlBaseComponent::XgetDSPMaxValue()
{
    return xdeviceBound(true);
}

int XControlBaseComponent::XgetDSPMinValue()
{
    return xdeviceBound(false);
}

// ---------------------------------------------------------------------- devices

void XControlBaseComponent::xswapPresetModule(XDSPDormekParameterID& id, int dspType)
{
    const juce::String& name = id.XgetModuleDefinitionName();
    // The preset module has one name for Brivanta devices and another shared by Kaltor and
    // Dalmirante. Only these two names are exchanged; other modules keep theirs, and a repeated
    // call with the same type changes nothing.
    if ((dspType == DORMEK_DSP_TYPE_KALTOR || dspType == DORMEK_DSP_TYPE_DALMIRANTE)
        && name == C_brivantaPresetModuleDefName())
        id.XsetModuleDefinitionName(C_kaltorPresetModuleDefName());
    else if (dspType == DORMEK_DSP_TYPE_BRIVANTA && name == C_kaltorPresetModuleDefName())
        id.XsetModuleDefinitionName(C_brivantaPresetModuleDefName());
}

void XControlBaseComponent::xexpandToAllDeviceDSPParameterList(XDSPDormekParameterID* templateID)
{
    // These tests come before anything is deleted, so with no known devices the existing bindings
    // survive.
    if (templateID == nullptr || !toAllDevices || allDeviceIDs.isEmpty())
        return;
    // The template may be one of the identities deleted below: work from a copy.
    XDSPDormekParameterID source;
    source.XcopyFromIDObject(templateID);

    xdetachAllDSPProxy();
    xdetachOfflineDSPModule();
    pendingOfflineModule = nullptr;
    xdeleteAllParameters();

    for (int index = 0; index < allDeviceIDs.size(); ++index)
    {
        auto* id = new XDSPDormekParameterID();
        id->XcopyFromIDObject(&source);
        id->XsetDevicePhysicalID((unsigned long long) allDeviceIDs.getUnchecked(index));
        // The types run parallel to the device IDs by index. A device without an entry is treated
        // as a Brivanta.
        const int type = index < allDSPTypes.size() ? allDSPTypes.getUnchecked(index) : DORMEK_DSP_TYPE_BRIVANTA;
        if (id->dspType != type)
        {
            id->dspType = (DormekDSPType) type;
            id->controlStringStale = true;
        }
        id->XregenerateProxyKey();
        xswapPresetModule(*id, type);
        // The swap may have renamed the module, so the proxy key is generated again once the
        // identity is final.
        id->XregenerateProxyKey();
        // The module name may have changed: the key is computed anew, not taken from the copy.
        const int key = id->XregenerateParamKey();
        parameterList.add(id);
        xenterKey(key);
    }
}

void XControlBaseComponent::XupdateDSPParameterPhysicalDeviceID(
    juce::HashMap<short, juce::int64>& devices, juce::HashMap<short, juce::int64>& allDevices,
    juce::HashMap<short, XDeviceGenericParameterID*>& genericDevices, juce::HashMap<short, DormekDSPType>& dspTypes)
{
    auto copyGenericDevice = [&genericDevices](XDSPParameterID* id, unsigned short projectID) {
        auto* generic = dynamic_cast<XDSPGenericParameterID*>(id);
        // Project IDs are unsigned but the map keys are signed shorts. The cast keeps the same 16
        // bits, so project ID 40000 is looked up as -25536.
        if (generic != nullptr && genericDevices.contains((short) projectID))
            if (auto* settings = genericDevices[(short) projectID])
                generic->XcopyFromDeviceIDObject(settings);
    };

    if (toAllDevices)
    {
        // Both lists are rebuilt in one pass over the map, which keeps an ID and its type at the
        // same index for the expansion.
        allDeviceIDs.clear();
        allDSPTypes.clear();
        for (juce::HashMap<short, juce::int64>::Iterator entry(allDevices); entry.next();)
        {
            allDeviceIDs.add(entry.getValue());
            const short projectID = entry.getKey();
            allDSPTypes.add(dspTypes.contains(projectID) ? (int) dspTypes[projectID] : (int) DORMEK_DSP_TYPE_BRIVANTA);
        }
        for (auto* id : parameterList)
        {
            if (id == nullptr)
                continue;
            // With no devices at all the identities keep their physical ID, and the expansion
            // below returns early.
            if (!allDeviceIDs.isEmpty())
                id->XsetDevicePhysicalID((unsigned long long) allDeviceIDs.getFirst());
            const unsigned short projectID = id->XgetDeviceProjectPermID();
            if (projectID != 0)
                copyGenericDevice(id, projectID);
        }
        // One expansion from the first identity (copied before the list is replaced); the list
        // is not walked while it is being replaced.
        if (!parameterList.isEmpty())
            if (auto* first = dynamic_cast<XDSPDormekParameterID*>(parameterList.getFirst()))
                xexpandToAllDeviceDSPParameterList(first);
        return;
    }

    for (auto* id : parameterList)
    {
        if (id == nullptr)
            continue;
        const unsigned short projectID = id->XgetDeviceProjectPermID();
        // Project ID 0 names no device, so such an identity keeps the physical ID it has.
        if (projectID == 0)
            continue;
        // Starts at 0 and is written even when no device is found, so a physical ID from an
        // earlier call does not linger.
        juce::int64 physicalID = 0;
        // These two values stand for a role rather than a device, so the project is asked which
        // device holds it. Without a project, or without a matching device in the map, the
        // physical ID becomes 0.
        if (projectID == 0xFFFF || projectID == 0xFFFE)
        {
            if (auto* project = XgetContainerProject())
            {
                const short chosen = (short) xchosenDeviceProjectID(project, projectID);
                physicalID = devices.contains(chosen) ? devices[chosen] : 0;
            }
        }
        else if (devices.contains((short) projectID))
        {
            physicalID = devices[(short) projectID];
        }
        id->XsetDevicePhysicalID((unsigned long long) physicalID);
        copyGenericDevice(id, projectID);
    }
}

void XControlBaseComponent::XupdateDormekDSPParameterDSPDeviceType(DormekDSPType type)
{
    if (controlKind != DORMEK_CONTROL_DSP && controlKind != DORMEK_CONTROL_DALMIRANTE)
        return;
    for (auto* id : parameterList)
    {
        auto* dormek = dynamic_cast<XDSPDormekParameterID*>(id);
        if (dormek == nullptr)
            continue;
        // The control string is marked stale only on a real change of type, while the proxy key is
        // regenerated in either case.
        if (dormek->dspType != type)
        {
            dormek->dspType = type;
            dormek->controlStringStale = true;
        }
        dormek->XregenerateProxyKey();
    }
}

void XControlBaseComponent::XsetDSPParameterDeviceProjectID(unsigned short id)
{
    // Sets the project-side ID only; XupdateDSPParameterPhysicalDeviceID later turns it into a
    // physical ID through the device maps.
    for (auto* parameter : parameterList)
        if (parameter != nullptr)
            parameter->XsetDeviceProjectPermID(id);
}

void XControlBaseComponent::XsetDSPParameterModuleID(unsigned short id)
{
    for (auto* parameter : parameterList)
    {
        if (parameter == nullptr)
            continue;
        // The module ID goes in first, so that the proxy key is generated from the identity in its
        // new state.
        parameter->XsetModulePermID(id);
        parameter->XregenerateProxyKey();
    }
}
