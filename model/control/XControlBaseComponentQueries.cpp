// The questions editors, pop-up menus, dialogs and the compile of control devices ask about a
// widget's binding: its readable description, the protocols and drivers it needs, the design
// project and the module presets behind it, and its 3rd-party control configuration.

#include "model/control/XControlBaseComponent.h"

#include "core/XLabelText.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/control/XControlProjectNames.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XParameterDefinition.h"

namespace
{
/** Texts naming a precision of 0 to 4 decimal places. */
const char* const C_precisionTexts[] = {
    "No decimal (value x 1)",
    "1 decimal place (value x 10)",
    "2 decimal places (value x 100)",
    "3 decimal places (value x 1000)",
    "4 decimal places (value x 10000)",
};

bool xisDSPKind(const XControlBaseComponent& widget)
{
    return widget.controlKind == DORMEK_CONTROL_DSP || widget.controlKind == DORMEK_CONTROL_DALMIRANTE;
}

/** The first bound identity as a Dormek DSP identity of a kind 1 or 5 widget, or null. */
XDSPDormekParameterID* xfirstDormek(const XControlBaseComponent& widget)
{
    // Tested before getFirst, so an empty list ends here. The cast below turns a null or foreign
    // identity into null as well, which leaves callers a single test.
    if (!xisDSPKind(widget) || widget.parameterList.isEmpty())
        return nullptr;
    return dynamic_cast<XDSPDormekParameterID*>(widget.parameterList.getFirst());
}

/** The attached module of a kind 1 or 5 widget in offline mode, or null. */
XCompilableComponent* xofflineModule(const XControlBaseComponent& widget)
{
    if (!xisDSPKind(widget) || widget.dataMode != DORMEK_DATA_OFFLINE)
        return nullptr;
    return widget.offlineModule;
}

/** The attached DSP module of a kind 1 or 5 widget bound to exactly one identity, or null. */
XDSPModuleComponent* xsingleBindingModule(const XControlBaseComponent& widget)
{
    // The null test on the first identity is a promise to the callers: once they get a module,
    // they use parameterList.getFirst() without testing it.
    if (!xisDSPKind(widget) || widget.parameterList.size() != 1 || widget.parameterList.getFirst() == nullptr)
        return nullptr;
    // The cast passes a null offlineModule through as null. The data mode is not looked at here; a
    // caller that depends on it checks it itself.
    return dynamic_cast<XDSPModuleComponent*>(widget.offlineModule);
}

/** The name of the module's 3rd-party control configuration for the key; false when the module
    keeps none for it. */
bool xfindThirdPartyConfig(XDSPModuleComponent& module, int key, juce::String& name)
{
    if (module.thirdPartyList == nullptr)
        return false;
    // Looked up with find, so asking about an unknown key adds no entry to the list.
    const auto found = module.thirdPartyList->entries.find(key);
    if (found == module.thirdPartyList->entries.end() || found->second == nullptr)
        return false;
    name = found->second->name;
    return true;
}

// Adds the widget's protocol if the widget is of the given kind and has a generic parameter
// cached. Run over widgets with protocols 7, 7 and 9 with the same list, it leaves 7 and 9.
void xaddProtocolOnce(const XControlBaseComponent& widget, int kind, juce::Array<DormekObjectID>& list)
{
    if (widget.controlKind != kind || widget.cachedGenericParameter == nullptr)
        return;
    list.addIfNotAlreadyThere((DormekObjectID) widget.cachedGenericParameter->protocol);
}
} // namespace

// ---------------------------------------------------------------------- description

juce::String XControlBaseComponent::XgetFirstControlParamDescriptionName()
{
    const juce::String unknown = XLabelText::XgetText(XLABEL_60_UNKNOWN);
    XDSPParameterID* first = parameterList.isEmpty() ? nullptr : parameterList.getFirst();
    if (first == nullptr)
        return unknown;

    // Answered before the project is looked up, because a 3rd-party identity carries its own name
    // and needs no project.
    if (controlKind == DORMEK_CONTROL_3RD_PARTY)
    {
        auto* thirdParty = dynamic_cast<XDSP3rdPartyParameterID*>(first);
        return thirdParty != nullptr ? thirdParty->paramDescName : unknown;
    }

    // The remaining kinds store only IDs for the device, so their names have to come from an
    // object above the widget.
    XControlProjectNames* project = xfindProjectNames();
    if (project == nullptr)
        return unknown;

    // Builds three lines: device, module, then channel, aux and parameter. Channel and aux are
    // stored from 0 and shown from 1, so channel 0 and aux 2 read "Ch: 1 Aux: 3".
    if (controlKind == DORMEK_CONTROL_DSP)
    {
        auto* dormek = dynamic_cast<XDSPDormekParameterID*>(first);
        if (dormek == nullptr)
            return unknown;
        const unsigned short device = dormek->XgetDeviceProjectPermID();
        const unsigned short module = dormek->XgetModulePermID();
        return project->XgetProjectDeviceName(device) + "\n" + project->XgetProjectDeviceModuleName(device, module)
               + "\nCh: " + juce::String((int) dormek->XgetDSPChannelID() + 1)
               + " Aux: " + juce::String((int) dormek->XgetDSPAuxID() + 1) + " - "
               + project->XgetProjectDeviceModuleParamName(device, module, dormek->XgetDSPParamID());
    }

    if (controlKind == DORMEK_CONTROL_GENERIC || controlKind == DORMEK_CONTROL_LUA_DRIVER)
    {
        auto* generic = dynamic_cast<XDSPGenericParameterID*>(first);
        if (generic == nullptr)
            return unknown;
        // ID 0 is not looked up: the device line then reads as unknown, while the parameter's own
        // name is still shown.
        const unsigned short device = generic->XgetDeviceProjectPermID();
        const juce::String deviceName = device == 0 ? unknown : project->XgetProjectDeviceName(device);
        return deviceName + "\n" + generic->paramDescName;
    }

    // A Dalmirante identity names no device, module or parameter text of its own.
    return unknown;
}

// ---------------------------------------------------------------------- protocols

void XControlBaseComponent::XdetermineGenericProtocol(juce::Array<DormekObjectID>& protocols)
{
    xaddProtocolOnce(*this, DORMEK_CONTROL_GENERIC, protocols);
}

void XControlBaseComponent::XdetermineLuaDriverProtocol(juce::Array<DormekObjectID>& drivers)
{
    xaddProtocolOnce(*this, DORMEK_CONTROL_LUA_DRIVER, drivers);
}

// ---------------------------------------------------------------------- module queries

XComponent* XControlBaseComponent::XgetDSPComponentProjectObject()
{
    // Null unless the widget is of a DSP kind, in offline mode and attached to a module.
    auto* module = xofflineModule(*this);
    return module != nullptr ? module->XgetContainerProject() : nullptr;
}

// True as soon as one bound parameter has a value in the preset; the others need not have one.
bool XControlBaseComponent::XhasPresetDefined(unsigned short preset)
{
    auto* module = xofflineModule(*this);
    // The slot number is checked before it indexes presets; a number equal to C_numPresetSlots is
    // already out of range.
    if (module == nullptr || preset >= XCompilableComponent::C_numPresetSlots)
        return false;
    // A slot within range can still be empty, which counts as not defined.
    XModulePreset* slot = module->presets[preset].get();
    if (slot == nullptr)
        return false;
    for (auto* id : parameterList)
        if (id != nullptr && slot->XfindValue((unsigned int) id->XgenerateParamKey()) != nullptr)
            return true;
    return false;
}

// Shares the lookup with Xget3rdPartyConfigName and drops the name, so the two cannot disagree.
bool XControlBaseComponent::Xhas3rdPartyConfigDefined()
{
    juce::String name;
    return Xget3rdPartyConfigName(name);
}

bool XControlBaseComponent::Xget3rdPartyConfigName(juce::String& name)
{
    // Cleared first, so each false return leaves the caller with an empty name and not an old one.
    name = juce::String();
    // The configuration is only read in offline mode, and only for a widget bound to exactly one
    // parameter.
    auto* module = dataMode == DORMEK_DATA_OFFLINE ? xsingleBindingModule(*this) : nullptr;
    if (module == nullptr)
        return false;
    juce::String found;
    if (!xfindThirdPartyConfig(*module, parameterList.getFirst()->XgenerateParamKey(), found))
        return false;
    name = found;
    return true;
}

// Passes the removal on through the module, naming the parameter by its key and the module by its
// ID. It needs an attached DSP module and a single binding, but does not test the data mode. The
// result is the module's answer.
bool XControlBaseComponent::Xremove3rdPartyConfigRequest()
{
    auto* module = xsingleBindingModule(*this);
    if (module == nullptr)
        return false;
    return module->XpropagateParentRemove3rdPartyControlConfigRequest(parameterList.getFirst()->XgenerateParamKey(), 0,
                                                                      module->componentID);
}

// ---------------------------------------------------------------------- definition queries

int XControlBaseComponent::Xget3rdPartyConfigDataType()
{
    if (!xisDSPKind(*this))
        return 0;
    // The cast also covers a missing definition: null stays null and gives type 0.
    auto* definition = dynamic_cast<XDSPParameterDefinition*>(cachedParameterDefinition);
    return definition != nullptr ? (int) definition->thirdPartyType : 0;
}

juce::String XControlBaseComponent::Xget3rdPartyKaltorControlTargetString()
{
    auto* dormek = xfirstDormek(*this);
    return dormek != nullptr ? dormek->controlString : juce::String();
}

juce::String XControlBaseComponent::Xget3rdPartyKaltorControlPrecision()
{
    // Tells "no Dormek identity", which gives empty text, from "no definition", which counts as
    // precision 0 below.
    if (xfirstDormek(*this) == nullptr)
        return {};
    const int precision = cachedParameterDefinition != nullptr ? (int) cachedParameterDefinition->precision : 0;
    // The precision is the index into the table: 2 gives "2 decimal places (value x 100)". A
    // precision of 5 or more has no entry and gives empty text.
    return precision < (int) std::size(C_precisionTexts) ? juce::String(C_precisionTexts[precision]) : juce::String();
}
