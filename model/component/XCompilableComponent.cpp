/*
 * Holds the parameter values of a module: one current-value set plus numbered presets, with code
 * to build, load, save, clone, copy and list them, and a walk over links that finds loops. The
 * definition and the group counts give a shape, and xreGenerateCurrentValueList turns that shape
 * into one keyed value per parameter instance. The signature fields remember the shape last used,
 * which decides whether the set is updated in place or replaced. Loading needs the device type
 * before the presets, because that type decides how one old preset ID is read. Changes reach the
 * listeners through XnotifyCurrentValueUpdated, where key 0 with the flag true stands for the
 * whole set.
 */
#include "model/component/XCompilableComponent.h"
#include <cmath>
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/component/XIO.h"
#include "model/component/XLink.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XParameterDefinition.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"

// The leading space parts this attribute from the one before it, and the opening quote is
// included, so a writer adds just the number and the end quote.
const juce::String XCompilableComponent::C_moduleDSPTypeTag(" DSP_TYPE=\"");
const juce::String XCompilableComponent::C_spaceString(" ");

//==================================================================================================
// Object operations

void XCompilableComponent::XobjectInitialize()
{
    editingAttributes.reset();
    dspDeviceType = 0;
    auxCount = 0;
    // The shape method gives at least 1 for channels and aux range, so -1 can't match a real shape
    // and the next build makes a new set.
    signatureInGroups = signatureOutGroups = signatureParamCount = -1;
    // A new module's slots are empty; nothing of value is dropped here.
    currentValueSet.reset();
    for (auto& slot : presets)
        slot.reset();
    XModuleConnectivityComponent::XobjectInitialize();
}

// Copies the base part, then values and presets into objects made by the target, so each copy has
// the target as its parent. The signature is not copied: a freshly initialised target keeps -1,
// and its next xreGenerateCurrentValueList builds a new set and moves the cloned values over by
// key.
void XCompilableComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XModuleConnectivityComponent::XobjectClone(target, deep);
    auto* module = dynamic_cast<XCompilableComponent*>(target);
    // The base part has already been copied when the type is tested, so a target of another type
    // is left with that part alone.
    if (module == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::XobjectClone: Invalid object type!");
        return;
    }
    module->dspDeviceType = dspDeviceType;
    module->auxCount = auxCount;
    module->currentValueSet.reset();
    if (currentValueSet != nullptr)
    {
        module->currentValueSet = module->xmakePreset(0);
        currentValueSet->XobjectClone(module->currentValueSet.get(), deep);
    }
    for (int id = 0; id < C_numPresetSlots; ++id)
    {
        if (presets[id] == nullptr)
        {
            // An empty source slot also empties the target's slot, so no earlier preset of the
            // target survives the clone.
            module->presets[id].reset();
            continue;
        }
        module->xcreateEmptyPreset((unsigned short) id);
        presets[id]->XobjectClone(module->presets[id].get(), deep);
    }
}

bool XCompilableComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XModuleConnectivityComponent::XloadXMLAttribute(element);
    if (element != nullptr)
        dspDeviceType = XXMLUtility::XatoiText(element->getStringAttribute("DSP_TYPE"));
    return true;
}

bool XCompilableComponent::XloadXML(juce::XmlElement* element)
{
    if (!XConnectivityComponent::XloadXML(element))
        return false;
    if (element == nullptr)
        return true;

    // Presets are read in a pass of their own, before the editing attributes. If one fails, the
    // method returns at once and the presets stored before it stay in their slots.
    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase(XModulePreset::C_elementName))
            continue;
        // The 0 is provisional: the place of the preset is chosen below from the ID it holds after
        // loading. When two elements carry the same ID, the later one replaces the earlier.
        auto preset = xmakePreset(0);
        if (!preset->XloadXML(child))
        {
            XLogger::Xlog(XLOG_ERROR, "XCompilableComponent->XloadXML: Error loading Preset data!");
            return false;
        }
        const unsigned short id = preset->presetID;
        // For device type 0 an element with ID 70 becomes the current-value set and is renumbered
        // to 1000. For another type, 70 is an ordinary slot. The test reads dspDeviceType, so the
        // DSP_TYPE attribute has to be loaded before this point.
        if (dspDeviceType == 0 && id == C_oldCurrentValuePresetID)
        {
            preset->presetID = C_currentValuePresetID;
            currentValueSet = std::move(preset);
        }
        else if (id == C_currentValuePresetID)
            currentValueSet = std::move(preset);
        else if (id < C_numPresetSlots)
            presets[id] = std::move(preset);
        else
        {
            XLogger::Xlog(XLOG_ERROR, "XCompilableComponent->XloadXML: Invalid Preset id:" + juce::String(id));
            return false;
        }
    }

    // A loaded set keeps its values and just has its shape recorded. Without one, a set of
    // defaults is built, which needs the definition to be attached already; otherwise the module
    // stays without current values.
    if (currentValueSet != nullptr)
        xsetCurrentValueSignature();
    else
        xreGenerateCurrentValueList(true, false, 0);

    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase(XComponentEditingAttributes::C_elementName))
            continue;
        const DormekObjectID id = child->hasAttribute("DEF_ID")
                                      ? XXMLUtility::XatoiText(child->getStringAttribute("DEF_ID"))
                                      : XBaseObject::C_noObjectID;
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, this, nullptr));
        // The cast can fail for an object of another type. Ownership passes to editingAttributes
        // only on success, and made must then let go or the object would be deleted twice; on
        // failure made still owns the object and deletes it.
        editingAttributes.reset(dynamic_cast<XComponentEditingAttributes*>(made.get()));
        if (editingAttributes != nullptr)
            made.release();
        if (editingAttributes == nullptr || !editingAttributes->XloadXMLAttribute(child))
        {
            XLogger::Xlog(XLOG_ERROR, "XCompilableComponent->XloadXML: Error loading Editing Attriubte!");
            editingAttributes.reset();
            return false;
        }
    }
    return true;
}

// Writes in a fixed sequence: base element, current values, slots in ascending order, editing
// attributes. The first failing write ends the method, so the stream may then hold part of the
// module.
bool XCompilableComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    if (!XConnectivityComponent::XupdateXML(stream, withContent, second, third))
        return false;
    if (!withContent)
        return true;
    if (currentValueSet != nullptr && !currentValueSet->XupdateXML(stream, true, second, third))
        return false;
    for (auto& preset : presets)
        if (preset != nullptr && !preset->XupdateXML(stream, true, second, third))
            return false;
    if (editingAttributes != nullptr && !editingAttributes->XupdateXML(stream, true, second, third))
        return false;
    return true;
}

bool XCompilableComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    // With device type 3 the text added is the tag, then 3, then the closing quote. It is skipped
    // when the base attributes could not be written.
    return XModuleConnectivityComponent::XupdateXMLAttribute(stream, second, third)
           && xwrite(stream, C_moduleDSPTypeTag + juce::String(dspDeviceType) + C_endQuote);
}

// Walks downstream depth first from this module, looking for start. With links B to C and C to A
// in place, a check for a new link from A to B begins at B with start A, passes C, reaches A and
// answers false, which every caller on the path hands straight back.
bool XCompilableComponent::XcheckLinkLoop(XComponent* start, bool flag, unsigned int stamp)
{
    // A module met again under the same stamp has been walked already, so it answers true; this
    // ends the walk on rings that don't contain start and visits shared branches once. The stamp
    // must differ from that of the previous check, and 0 won't do, since it is the initial value
    // of the field.
    if (loopCheckStamp == stamp)
        return true;
    loopCheckStamp = stamp;
    if (start == this)
        return false;
    for (auto* point : outputPoints)
    {
        if (point == nullptr)
            continue;
        // An output-type point is followed along its links. For a point of another type the walk
        // goes on in the component that owns the point, which lets it cross from one connectivity
        // component to another.
        if (point->ioBehavior == DORMEK_IO_OUTPUT)
        {
            for (auto* link : point->outputLinks)
                if (link != nullptr && link->dstComponent != nullptr
                    && !link->dstComponent->XcheckLinkLoop(start, flag, stamp))
                    return false;
        }
        else if (auto* owner = dynamic_cast<XConnectivityComponent*>(point->parent);
                 owner != nullptr && !owner->XcheckLinkLoop(start, flag, stamp))
            return false;
    }
    return true;
}

namespace
{
/** The parameter definition of a listed ID; a missing one is logged. */
XParameterDefinition* xlocateParameter(const XDSPModuleDefinition& dsp, signed char id)
{
    // IDs are listed as signed char, so those above 127 are stored as negative numbers: 200 is
    // held as -56, and the cast turns it back into 200.
    auto* parameter = dsp.XgetParameter((unsigned char) id);
    if (parameter == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::xreGenerateCurrentValueList: Not able to locate parameter "
                                  "Definition for ID:" + juce::String((int) (unsigned char) id));
    return parameter;
}

/** The cached value of the device's proxy of the identity, when the device has one. The proxy is
    held while its value is copied: a cleanup pass could delete it once the manager's lock is let go. */
bool xcopyLiveValue(unsigned long long deviceID, XDSPDormekParameterID& id, juce::var& value)
{
    auto* manager = XDSPProxyManager::XgetInstance();
    const auto deviceKey = (long long) deviceID;
    if (manager == nullptr || !manager->XhasDSPProxy(deviceKey, &id))
        return false;
    XDSPProxy* proxy = manager->XholdDSPProxyObject(deviceKey, &id);
    // The test for existence and the hold are two separate calls, so the proxy may be gone by the
    // second one. On each false return value is untouched, and the caller's default stands.
    if (proxy == nullptr)
        return false;
    value = proxy->XgetCachedValue();
    // Gives back the hold taken above. It must come after the copy and on every path that got a
    // proxy, or the proxy would stay counted as in use.
    proxy->XdecreaseUseCount();
    return true;
}
} // namespace

const juce::String& XCompilableComponent::XgetModuleDefinitionName()
{
    // The method returns a reference, so the empty string has to outlive the call; a plain local
    // would leave the reference dangling.
    static const juce::String empty;
    return empty;
}

//==================================================================================================
// Listeners and current values

void XCompilableComponent::XaddModuleListener(XModuleComponentListener* listener)
{
    if (listener != nullptr)
        moduleListeners.addIfNotAlreadyThere(listener);
}

void XCompilableComponent::XremoveModuleListener(XModuleComponentListener* listener)
{
    moduleListeners.removeAllInstancesOf(listener);
}

void XCompilableComponent::XnotifyCurrentValueUpdated(unsigned int key, bool all)
{
    for (int index = moduleListeners.size(); --index >= 0;)
    {
        // A listener may remove itself or others during its call, so the index is clamped to the
        // present size. With five listeners, if the call at index 4 removes three, the next index
        // 3 becomes 1, the last of the two left. If all have gone, the clamp gives -1 and the loop
        // ends.
        index = juce::jmin(index, moduleListeners.size() - 1);
        if (index < 0)
            break;
        moduleListeners.getUnchecked(index)->XcurrentValueUpdatedHandler(key, all);
    }
}

bool XCompilableComponent::XgetCurrentValue(unsigned int key, juce::var& value)
{
    auto* held = currentValueSet != nullptr ? currentValueSet->XfindValue(key) : nullptr;
    if (held == nullptr)
        return false;
    value = held->XgetValue();
    return true;
}

bool XCompilableComponent::XsetCurrentValue(unsigned int key, const juce::var& value)
{
    if (currentValueSet == nullptr)
        return false;
    // The store is given a local copy, so the caller's const value can't be changed through it.
    juce::var copy(value);
    return currentValueSet->XsetValue((int) key, copy);
}

bool XCompilableComponent::XsetCurrentValue(unsigned char modType, unsigned char channel, unsigned char aux,
                                            unsigned char paramID, juce::var& value)
{
    if (currentValueSet == nullptr)
        return false;
    currentValueSet->XsetValue(modType, channel, aux, paramID, value);
    XnotifyCurrentValueUpdated(XModuleValue::XmakeParamKey(modType, channel, aux, paramID), false);
    XpropagateParentModifiedState(true);
    return true;
}

void XCompilableComponent::XgetModuleParameterRange(unsigned char paramID, double& maximum, double& minimum,
                                                    int& rawMaximum, int& rawMinimum, juce::String& unit) const
{
    // The results are cleared before the lookup, so a caller sees zeros and an empty unit, not its
    // old contents, when the parameter is absent or isn't a DSP parameter.
    maximum = minimum = 0.0;
    rawMaximum = rawMinimum = 0;
    unit.clear();
    auto* dsp = XgetDSPModuleDefinition();
    auto* parameter = dsp != nullptr ? dynamic_cast<XDSPParameterDefinition*>(dsp->XgetParameter(paramID)) : nullptr;
    if (parameter == nullptr)
        return;
    // Raw values are whole numbers scaled by the precision. With precision 1 the scale is 10, so a
    // raw range of -600 to 120 gives -60.0 to 12.0.
    const double scale = std::pow(10.0, (double) parameter->precision);
    rawMaximum = parameter->maximum;
    rawMinimum = parameter->minimum;
    maximum = rawMaximum / scale;
    minimum = rawMinimum / scale;
    unit = parameter->unit;
}

void XCompilableComponent::XgetCurrentValueShape(int& channels, int& auxRange, int& parameterCount) const
{
    channels = juce::jmax(1, numInGroup);
    // An output group count of 1 or more takes the place of the aux count; the two are not
    // combined. With auxCount 5, numOutGroup 0 gives a range of 5 and numOutGroup 2 gives 2. The
    // outer jmax keeps one aux index when both are 0, so the build loops still run.
    auxRange = juce::jmax(1, numOutGroup >= 1 ? numOutGroup : auxCount);
    auto* dsp = XgetDSPModuleDefinition();
    parameterCount = dsp != nullptr ? dsp->parameterOrder.size() : 0;
}

// Offers each listed parameter to every channel and aux pair, lets the duplicate policy pick the
// pairs that become instances, and stores a value under each resulting key. An unchanged shape
// updates the existing set; a changed one builds a second set, moves surviving values into it and
// then swaps it in.
void XCompilableComponent::xreGenerateCurrentValueList(bool reset, bool fromProxies, unsigned long long deviceID)
{
    auto* dsp = XgetDSPModuleDefinition();
    if (dsp == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::xreGenerateCurrentValueList: Module definition not found");
        return;
    }
    int channels = 0, auxRange = 0, parameterCount = 0;
    XgetCurrentValueShape(channels, auxRange, parameterCount);
    // All three numbers must match, along with an existing set. The signature is therefore as
    // important as the set itself: if it were recorded wrongly, a set with outdated keys would be
    // kept.
    const bool inPlace = currentValueSet != nullptr && signatureInGroups == channels
                         && signatureOutGroups == auxRange && signatureParamCount == parameterCount;
    std::unique_ptr<XModulePreset> built = inPlace ? nullptr : xmakePreset(C_currentValuePresetID);
    const bool live = fromProxies && !reset && deviceID != 0;
    const bool setLive = fromProxies && deviceID != 0;
    XDSPDormekParameterID liveID;
    liveID.moduleDescription.moduleDefinitionName = dsp->name;
    liveID.dspType = (DormekDSPType) dspDeviceType;

    // The upper bound is inclusive, so channel 0 is offered as well as 1 to channels. With 2
    // channels and an aux range of 3, each parameter is offered 9 times, and XpolicyChannel
    // rejects the pairs that don't apply to its policy.
    for (int channel = 0; channel <= channels; ++channel)
    {
        for (int aux = 0; aux < auxRange; ++aux)
        {
            for (auto id : dsp->parameterOrder)
            {
                auto* parameter = xlocateParameter(*dsp, id);
                if (parameter == nullptr)
                    continue;
                if (parameter->nonCurrentValue)
                    continue;
                unsigned char channelByte = 0;
                if (!XParameterDefinition::XpolicyChannel(parameter->duplicatePolicy, channel, aux, channels,
                                                          channelByte))
                    continue;
                // The key uses the channel byte given by the policy, not the loop counter, since
                // the policy may place an instance under another channel.
                const unsigned int key = XModuleValue::XmakeParamKey(parameter->modType, (unsigned char) channelByte,
                                                                     (unsigned char) aux, (unsigned char) id);
                juce::var value = parameter->defaultValue;
                if (live && parameter->modType != 1)
                {
                    liveID.moduleDescription.devicePhysicalID = deviceID;
                    liveID.moduleDescription.modulePermID = componentID;
                    liveID.paramDescription.modType = parameter->modType;
                    liveID.paramDescription.channelID = (unsigned char) channelByte;
                    liveID.paramDescription.auxID = (unsigned char) aux;
                    liveID.paramDescription.paramID = (unsigned char) id;
                    liveID.processType = (XKaltorProcessType) XdetermineKaltorProcessType(parameter->valueType);
                    // One identity object is reused for all instances, so its key has to be
                    // regenerated after the fields are set and before the proxy is looked up;
                    // otherwise the lookup would use the key of an earlier instance.
                    liveID.XregenerateProxyKey();
                    xcopyLiveValue(deviceID, liveID, value);
                }
                if (inPlace)
                {
                    if (currentValueSet->XfindValue(key) == nullptr || reset || setLive)
                        currentValueSet->XsetValue((int) key, value);
                    continue;
                }
                // Taking the value moves its ownership out of the old set, so the same object
                // lives on in the new one. Values that no instance asks for stay behind and are
                // destroyed when the old set is replaced.
                auto kept = currentValueSet != nullptr ? currentValueSet->XtakeValue(key) : nullptr;
                if (kept != nullptr && reset)
                    kept->XsetValue(value);
                if (kept != nullptr)
                    built->XputValue(std::move(kept));
                else
                    built->XsetValue((int) key, value);
            }
        }
    }
    // Updating in place removes no keys and leaves the shape as recorded, so neither the signature
    // nor the presets need attention.
    if (inPlace)
        return;
    currentValueSet = std::move(built);
    signatureInGroups = channels;
    signatureOutGroups = auxRange;
    signatureParamCount = parameterCount;
    // Trimming has to wait until the new set is installed, because that set is the measure of
    // which preset values still belong to the module.
    for (auto& preset : presets)
        if (preset != nullptr)
            preset->XcleanupPresetValueSet(currentValueSet.get());
}

void XCompilableComponent::XapplyDefaultValueToModule()
{
    // The definition's defaults come first and the built-in ones are imported over them; in the
    // other order the reset would wipe the import. Listeners are told once, after both steps.
    xreGenerateCurrentValueList(true, false, 0);
    ximportDefinedDefaults();
    XnotifyCurrentValueUpdated(0, true);
    XpropagateParentModifiedState(true);
}

void XCompilableComponent::XresetNoPresetValueParamToModule(unsigned char channel)
{
    auto* dsp = XgetDSPModuleDefinition();
    if (dsp == nullptr || currentValueSet == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::xreGenerateCurrentValueList: Module definition not found");
    else
        for (auto id : dsp->parameterOrder)
        {
            auto* parameter = xlocateParameter(*dsp, id);
            if (parameter == nullptr)
                continue;
            // Two conditions must hold: presets don't carry the parameter, and its duplicate
            // policy is 2 or 5. Values that a preset recall can restore are left alone.
            if (!parameter->noPreset || (parameter->duplicatePolicy != 2 && parameter->duplicatePolicy != 5))
                continue;
            juce::var value = parameter->defaultValue;
            currentValueSet->XsetValue(parameter->modType, channel, 0, (unsigned char) id, value);
        }
    XnotifyCurrentValueUpdated(0, true);
    XpropagateParentModifiedState(true);
}

int XCompilableComponent::XcheckNumberOfLimitedPowerDSPParameter()
{
    auto* dsp = XgetDSPModuleDefinition();
    if (dsp == nullptr || currentValueSet == nullptr)
        return 0;
    const auto keys = currentValueSet->XgetKeys();
    int switchedOn = 0;
    for (auto id : dsp->parameterOrder)
    {
        auto* parameter = dynamic_cast<XDSPParameterDefinition*>(dsp->XgetParameter((unsigned char) id));
        if (parameter == nullptr || !parameter->limitedPower)
            continue;
        // The low byte of a key is the parameter ID, so the mask finds every channel and aux
        // instance of the parameter. One that is at 1 on three of eight channels adds 3 to the
        // count.
        for (auto key : keys)
            if ((key & 0xFFu) == (unsigned char) id && (int) currentValueSet->XfindValue(key)->XgetValue() == 1)
                ++switchedOn;
    }
    return switchedOn;
}

void XCompilableComponent::XfillModulePresetList(juce::Array<XModuleValue*>& list, unsigned short presetID,
                                                 const juce::String& ownerName)
{
    auto* dsp = XgetDSPModuleDefinition();
    if (presetID >= C_numPresetSlots || presets[presetID] == nullptr || dsp == nullptr)
        return;
    // The list receives pointers into the preset, so it must not be used after that preset is
    // replaced, emptied or trimmed.
    XDormekModuleValueComparator order;
    for (auto key : presets[presetID]->XgetKeys())
    {
        auto* value = dynamic_cast<XDormekModuleValue*>(presets[presetID]->XfindValue(key));
        auto* parameter = value != nullptr
                              ? dynamic_cast<XDSPParameterDefinition*>(dsp->XgetParameter(value->paramDescription.paramID))
                              : nullptr;
        if (parameter == nullptr)
            continue;
        // Display data is filled once per value and then reused, so a later call with another
        // ownerName doesn't change it while the flag stays set.
        if (!value->cached)
        {
            value->ownerName = ownerName;
            value->moduleName = name;
            value->displayChannel = value->paramDescription.channelID;
            // An aux index of -1 marks a module whose definition has no aux dimension, which keeps
            // it apart from a real index 0.
            value->displayAux = dsp->usesAux ? value->paramDescription.auxID : -1;
            value->parameterName = parameter->name;
            value->displayText = parameter->XconvertRawValueToDisplayString((int) value->XgetValue()) + parameter->unit;
            value->cached = true;
        }
        // The filter comes after the caching, so values of mod type 1 and those that presets don't
        // hold get display data too but are left out of the list.
        if (parameter->modType != 1 && !parameter->noPreset)
            list.addSorted(order, value);
    }
}

void XCompilableComponent::ximportDefinedDefaults()
{
    auto* dsp = XgetDSPModuleDefinition();
    if (dsp == nullptr || !dsp->definedParameters)
        return;
    // The resource name is built from the definition name: a definition called Gain looks for
    // Gain_Param_xml.
    juce::String resource = dsp->name + "_Param_xml";
    juce::String unused;
    XimportCurrentValueFromResource(resource, unused);
}

bool XCompilableComponent::XreConstructIOPointsFromDefinition()
{
    if (!XModuleConnectivityComponent::XreConstructIOPointsFromDefinition())
        return false;
    // The base has to rebuild the points first. With reset false, values whose keys survive the
    // new shape are kept, and missing ones start at their defaults.
    xreGenerateCurrentValueList(false, false, 0);
    ximportDefinedDefaults();
    return true;
}

//==================================================================================================
// Presets

const XDSPModuleDefinition* XCompilableComponent::XgetDSPModuleDefinition() const
{
    // Gives null both when no definition is attached and when it is of another kind, such as that
    // of a non-DSP module, so callers have to test the result.
    return dynamic_cast<const XDSPModuleDefinition*>(definition);
}

std::unique_ptr<XModulePreset> XCompilableComponent::xmakePreset(unsigned short id)
{
    auto preset = std::make_unique<XModulePreset>();
    preset->objectID = XModulePreset::C_presetObjectID;
    // Object ID and parent are in place before initialisation, while the GUI ID and preset ID are
    // set after it, so whatever initialisation leaves in those two is overwritten. The parent
    // pointer doesn't own the module.
    preset->parent = this;
    preset->XobjectInitialize();
    preset->guiObjectID = XBaseObject::C_noObjectID;
    preset->presetID = id;
    return preset;
}

void XCompilableComponent::xsetCurrentValueSignature()
{
    // These two formulas have to stay equal to those in XgetCurrentValueShape, or an unchanged
    // module would look reshaped and be rebuilt.
    signatureInGroups = juce::jmax(1, numInGroup);
    signatureOutGroups = juce::jmax(1, numOutGroup > 0 ? numOutGroup : auxCount);
    if (auto* dsp = XgetDSPModuleDefinition())
        signatureParamCount = dsp->parameters.size();
}

void XCompilableComponent::xcreateEmptyPreset(unsigned short id)
{
    if (id >= C_numPresetSlots)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::xcreateEmptyPreset: Invalid Preset ID:" + juce::String(id));
        return;
    }
    // The assignment destroys the preset that was in the slot, so pointers to it or to its values
    // become invalid.
    presets[id] = xmakePreset(id);
}

XModulePreset* XCompilableComponent::xobtainPreset(unsigned short id)
{
    // Slot 200 lies outside the array and has its own member, so it is handled first. Larger IDs,
    // including 1000 for the current values, are refused next, which leaves 0 to 199 as valid
    // indices below.
    if (id == C_extraPresetID)
    {
        if (extraPreset == nullptr)
            extraPreset = xmakePreset(id);
        return extraPreset.get();
    }
    if (id > C_extraPresetID)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::xobtainPreset: Invalid Preset ID:" + juce::String(id));
        return nullptr;
    }
    if (presets[id] == nullptr)
        xcreateEmptyPreset(id);
    return presets[id].get();
}

bool XCompilableComponent::XcopyPreset(unsigned short from, unsigned short to)
{
    if (to >= C_numPresetSlots)
        return false;
    // A source ID of 200 or more counts as missing, so the extra preset can't be copied from here;
    // such a call empties the destination and still returns true.
    XModulePreset* source = from < C_numPresetSlots ? presets[from].get() : nullptr;
    if (source == nullptr || source->XgetNumValues() == 0)
    {
        presets[to].reset();
        return true;
    }
    if (presets[to] == nullptr)
        xcreateEmptyPreset(to);
    presets[to]->XcopyPreset(source);
    return true;
}

bool XCompilableComponent::XsetCurrentValueToPreset(unsigned short id)
{
    auto* dsp = XgetDSPModuleDefinition();
    // This comes before the test for current values, so a module without a DSP definition, or one
    // that takes no presets, reports success even when it has no values.
    if (dsp == nullptr || dsp->noPreset)
        return true;
    if (currentValueSet == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::XsetCurrentValueToPreset: Current value does not exists!");
        return false;
    }
    if (id >= C_numPresetSlots)
    {
        xcreateEmptyPreset(id);
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::XsetCurrentValueToPreset: Error copying Preset ID:"
                                      + juce::String(id));
        return false;
    }
    if (presets[id] == nullptr)
        xcreateEmptyPreset(id);
    // The slot gets a copy, so later changes to the current values don't alter the stored preset.
    presets[id]->XcopyPreset(currentValueSet.get());
    return true;
}

bool XCompilableComponent::XsetCurrentValueToParamCopyBuffer()
{
    auto* dsp = XgetDSPModuleDefinition();
    if (dsp == nullptr || currentValueSet == nullptr)
        return false;
    // There is one buffer for the whole program, so each copy replaces the last. The checks above
    // come before the clearing, so a call that fails leaves the earlier contents usable.
    auto& buffer = XModuleParamCopyBuffer::XgetGlobal();
    buffer.XclearValues();
    buffer.definitionName = dsp->name;
    // The group counts are stored as they are, without the minimum of 1 used for the shape.
    buffer.numInGroup = numInGroup;
    buffer.numOutGroup = numOutGroup;
    buffer.auxCount = auxCount;
    buffer.XcopyPreset(currentValueSet.get());
    return true;
}
