// The widget's COMPONENT element: the base attributes, the resolved device range of the device
// form, the parameter and graph children, and the older forms still accepted on reading.

#include "model/control/XControlBaseComponent.h"
#include "model/control/XBlankSeparatedList.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "ids/XControlGraphID.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XGenericProtocolDefinition.h"
#include "object/XParameterDefinition.h"

namespace
{
const juce::String C_componentOpen("\n<COMPONENT");
const juce::String C_componentClose("\n</COMPONENT>");
const juce::String C_trueText("TRUE");
const juce::String C_falseText("FALSE");
const juce::String C_modDefNameAttr("MOD_DEF_NAME");
const juce::String C_devicePermIDAttr("DEVICE_PERM_ID");
const juce::String C_graphTypeAttr("GRAPH_TYPE");
const juce::String C_3rdPartyElement("3RD_PARTY_CONTROL");
/** GRAPH_TYPE of the loudspeaker graph of a console: fills the slots 0, 5 and 6. */
constexpr int C_loudspeakerGraphType = 100;
/** Definition IDs of the generic protocols. */
constexpr unsigned int C_genericProtocolFirstID = 2000000;
constexpr unsigned int C_genericProtocolEndID = 4000000;

/** The attribute name inside a tag constant (" NAME=\"" gives NAME). */
juce::String xname(const juce::String& tag)
{
    return XDSPParameterID::XattributeNameOfTag(tag);
}

bool xflag(const juce::XmlElement& element, const juce::String& tag)
{
    return element.getStringAttribute(xname(tag)) == C_trueText;
}

int xnumber(const juce::XmlElement& element, const juce::String& tag, int absent)
{
    const juce::String name = xname(tag);
    return element.hasAttribute(name) ? XXMLUtility::XatoiText(element.getStringAttribute(name)) : absent;
}

bool xwriteText(juce::FileOutputStream* stream, const juce::String& text)
{
    return stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool xwriteTagged(juce::FileOutputStream* stream, const juce::String& tag, const juce::String& value)
{
    return xwriteText(stream, tag + value + XBaseObject::C_endQuote);
}

bool xwriteNamed(juce::FileOutputStream* stream, const juce::String& name, const juce::String& value)
{
    return xwriteText(stream, XBaseObject::C_space + name + XBaseObject::C_equalQuote + value + XBaseObject::C_endQuote);
}
} // namespace

//==================================================================================================
// Attributes of the widget kinds

bool XControlBaseComponent::xreadFlagAttribute(const juce::XmlElement& element, const juce::String& tag)
{
    return xflag(element, tag);
}

int XControlBaseComponent::xreadIntAttribute(const juce::XmlElement& element, const juce::String& tag, int absent)
{
    return xnumber(element, tag, absent);
}

juce::String XControlBaseComponent::xreadTextAttribute(const juce::XmlElement& element, const juce::String& tag)
{
    return element.getStringAttribute(xname(tag));
}

bool XControlBaseComponent::xwriteAttribute(juce::FileOutputStream* stream, const juce::String& tag,
                                            const juce::String& value)
{
    return xwriteTagged(stream, tag, value);
}

//==================================================================================================
// Reading

bool XControlBaseComponent::XloadXML(juce::XmlElement* element)
{
    if (element == nullptr || !XSizableComponent::XloadXML(element))
        return false;

    bool cached = false;
    const juce::String* passes[] = { &XDSPDormekParameterID::C_elementTag, &XDSP3rdPartyParameterID::C_elementTag,
                                     &C_3rdPartyElement, &XDSPGenericParameterID::C_elementTag,
                                     &XDSPDalmiranteParameterID::C_elementTag };
    for (const juce::String* tag : passes)
        if (!xloadParameterChildren(*element, *tag, cached))
            return false;
    if (!xloadGraphIdentities(*element))
        return false;
    return xremapAllDSPProxy();
}

bool XControlBaseComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XExpandableComponent::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    const juce::XmlElement& e = *element;

    if (xflag(e, C_controlThirdPartyTag()) || xflag(e, C_control3rdPartyTag()))
        controlKind = DORMEK_CONTROL_3RD_PARTY;
    else if (xflag(e, C_controlGenericTag()))
        controlKind = DORMEK_CONTROL_GENERIC;
    else if (xflag(e, C_controlLuaDriverTag()))
        controlKind = DORMEK_CONTROL_LUA_DRIVER;
    else if (xflag(e, C_controlDalmiranteTag()))
        controlKind = DORMEK_CONTROL_DALMIRANTE;
    else
        controlKind = DORMEK_CONTROL_DSP;

    showUnit = e.getStringAttribute(xname(C_controlShowUnitTag())) != C_falseText;
    maxValue = xnumber(e, C_controlMaxTag(), C_unsetMax);
    minValue = xnumber(e, C_controlMinTag(), C_unsetMin);
    stepValue = xnumber(e, C_controlStepTag(), C_unsetStep);
    targetValue = xnumber(e, C_controlTargetTag(), C_unsetTarget);
    description = e.getStringAttribute(xname(C_controlDescriptionTag()));
    nonControllable = xflag(e, C_nonControlTag());
    onlineDisabled = xflag(e, C_onlineDisabledTag());
    useAux = xflag(e, C_controlUseAuxTag());
    alwaysOnline = xflag(e, C_controlAlwaysOnlineTag());
    networkDelay = xnumber(e, C_controlNetworkDelayTag(), -1);
    toAllDevices = xflag(e, C_controlToAllDeviceTag());
    if (toAllDevices)
    {
        // Pairs only while both lists have an entry: a surplus in either is dropped.
        const juce::StringArray devices = XBlankSeparatedList::Xsplit(e.getStringAttribute(xname(C_controlDeviceListTag())));
        const juce::StringArray types = XBlankSeparatedList::Xsplit(e.getStringAttribute(xname(C_controlDSPTypeListTag())));
        const int pairs = juce::jmin(devices.size(), types.size());
        for (int index = 0; index < pairs; ++index)
        {
            allDeviceIDs.add(XDSPParameterID::XreadDecimal(devices[index]));
            allDSPTypes.add((int) XDSPParameterID::XreadDecimal(types[index]));
        }
    }

    if (e.getStringAttribute(C_modDefNameAttr).isEmpty())
        return true;
    // Older form: the element's own attributes describe one Dormek parameter.
    auto* id = new XDSPDormekParameterID();
    if (!id->XloadDSPParamXML(element))
    {
        delete id;
        XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->XloadXMLAttribute: Error loading old version parameter ID "
                                  "from XML. XML read aborted!");
        return false;
    }
    xobtainDSPParameterCache(id);
    xbindLoadedIdentity(id);
    return true;
}

void XControlBaseComponent::xbindLoadedIdentity(XDSPParameterID* id)
{
    id->XregenerateProxyKey();
    const int key = id->XgenerateParamKey();
    parameterList.add(id);
    xenterKey(key);
}

bool XControlBaseComponent::xloadParameterChildren(juce::XmlElement& element, const juce::String& tag, bool& cached)
{
    const bool dormek = tag == XDSPDormekParameterID::C_elementTag;
    const bool thirdParty = tag == XDSP3rdPartyParameterID::C_elementTag || tag == C_3rdPartyElement;
    const bool generic = tag == XDSPGenericParameterID::C_elementTag;
    for (auto* child : element.getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase(tag))
            continue;
        XDSPParameterID* id = nullptr;
        if (dormek)
            id = new XDSPDormekParameterID();
        else if (thirdParty)
            id = new XDSP3rdPartyParameterID();
        else if (generic)
            id = new XDSPGenericParameterID();
        else
            id = new XDSPDalmiranteParameterID();

        if (!id->XloadDSPParamXML(child))
        {
            delete id;
            const char* what = dormek ? "parameter" : thirdParty ? "3rd party parameter" : generic ? "generic parameter"
                                                                                                 : "dalmirante parameter";
            XLogger::Xlog(XLOG_ERROR, juce::String("XControlBaseComponent->XloadXML: Error loading ") + what
                                          + " ID from XML. XML read aborted!");
            return false;
        }
        // The definition cache comes from the first identity read, in whichever pass.
        if (!cached)
        {
            xobtainDSPParameterCache(id);
            cached = true;
        }
        if (dormek && toAllDevices && !allDeviceIDs.isEmpty())
        {
            xexpandToAllDeviceDSPParameterList(static_cast<XDSPDormekParameterID*>(id));
            delete id;
            continue;
        }
        auto* genericID = generic ? static_cast<XDSPGenericParameterID*>(id) : nullptr;
        if (genericID != nullptr && genericID->paramDescName.isEmpty())
            genericID->paramDescName = description;
        xbindLoadedIdentity(id);
        if (genericID != nullptr && genericID->protocol >= C_genericProtocolFirstID
            && genericID->protocol < C_genericProtocolEndID)
        {
            auto* protocol = dynamic_cast<XGenericProtocolDefinition*>(
                XDefinitionLibraryManager::C_Singleton.XgetDefinition(genericID->protocol));
            if (protocol != nullptr)
                genericID->XsetValueTable(protocol->XgetLookupTable(genericID->writeMsgID, genericID->writeReplyID,
                                                                    genericID->readMsgID, genericID->readReplyID));
        }
    }
    return true;
}

bool XControlBaseComponent::xloadGraphIdentities(juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase(XControlGraphID::C_elementTag))
            continue;
        auto graph = std::make_unique<XControlGraphID>();
        graph->XloadControlGraphParamXML(child);
        const int type = (int) graph->graphType;
        if ((unsigned int) type >= (unsigned int) C_graphSlotCount)
            continue;
        if (graphIDs[type] == nullptr)
            graphIDs[type] = graph.release();
        else
            XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->XloadXML: Duplicate graph type definition ID:" + juce::String(type));
    }

    if (!element.hasAttribute(C_graphTypeAttr))
        return true;
    const int graphType = XXMLUtility::XatoiText(element.getStringAttribute(C_graphTypeAttr));
    if (graphType == -1)
        return true;
    const juce::String moduleName = element.getStringAttribute(C_modDefNameAttr);
    const auto moduleID = (unsigned short) XXMLUtility::XatoiText(element.getStringAttribute(C_devicePermIDAttr));
    auto makeGraph = [&](DormekControlGraphType preset) {
        auto graph = std::make_unique<XControlGraphID>();
        graph->graphType = preset;
        graph->XloadControlGraphParamXML(&element);
        graph->moduleDefinitionName = moduleName;
        graph->modulePermID = moduleID;
        return graph;
    };
    if (graphType == C_loudspeakerGraphType)
    {
        const DormekControlGraphType slots[] = { DORMEK_GRAPH_PEQ, DORMEK_GRAPH_HIGH_PASS, DORMEK_GRAPH_LOW_PASS };
        for (auto slot : slots)
            if (graphIDs[slot] != nullptr)
            {
                XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->XloadXML: Error loading BrvConsole LoudSpeaker Graph ID: "
                                          "Duplicate ID");
                return false;
            }
        for (auto slot : slots)
            graphIDs[slot] = makeGraph(slot).release();
        return true;
    }
    auto graph = makeGraph(DORMEK_GRAPH_PEQ);
    const int type = (int) graph->graphType;
    if ((unsigned int) type >= (unsigned int) C_graphSlotCount)
        return true;
    if (graphIDs[type] == nullptr)
        graphIDs[type] = graph.release();
    else
        XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->XloadXML: Duplicate BrvConsole graph type definition ID:"
                                      + juce::String(type));
    return true;
}

//==================================================================================================
// Writing

bool XControlBaseComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    if (stream == nullptr || !xwriteText(stream, C_componentOpen))
        return false;
    if (!XSizableComponent::XupdateXML(stream, withContent, second, third))
        return false;
    // In to-all-devices mode the first identity is the template of all the others.
    const int written = toAllDevices ? juce::jmin(1, parameterList.size()) : parameterList.size();
    for (int index = 0; index < written; ++index)
    {
        XDSPParameterID* id = parameterList.getUnchecked(index);
        if (id != nullptr && !id->XupdateDSPParamXML(stream))
            return false;
    }
    for (auto* graph : graphIDs)
        if (graph != nullptr && !graph->XupdateControlGraphParamXML(stream))
            return false;
    return xwriteText(stream, C_componentClose);
}

bool XControlBaseComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XExpandableComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    auto flag = [stream](const juce::String& tag, bool value) { return !value || xwriteTagged(stream, tag, C_trueText); };
    auto number = [stream](const juce::String& tag, int value, int unset) {
        return value == unset || xwriteTagged(stream, tag, juce::String(value));
    };
    if (!flag(C_controlThirdPartyTag(), controlKind == DORMEK_CONTROL_3RD_PARTY)
        || !flag(C_controlGenericTag(), controlKind == DORMEK_CONTROL_GENERIC)
        || !flag(C_controlLuaDriverTag(), controlKind == DORMEK_CONTROL_LUA_DRIVER)
        || !flag(C_controlDalmiranteTag(), controlKind == DORMEK_CONTROL_DALMIRANTE))
        return false;
    if (!showUnit && !xwriteTagged(stream, C_controlShowUnitTag(), C_falseText))
        return false;
    if (!number(C_controlMaxTag(), maxValue, C_unsetMax) || !number(C_controlMinTag(), minValue, C_unsetMin)
        || !number(C_controlStepTag(), stepValue, C_unsetStep) || !number(C_controlTargetTag(), targetValue, C_unsetTarget))
        return false;
    if (description.isNotEmpty()
        && !xwriteTagged(stream, C_controlDescriptionTag(), XXMLUtility::XconvertTextForXML(description)))
        return false;
    if (!flag(C_nonControlTag(), nonControllable) || !flag(C_onlineDisabledTag(), onlineDisabled)
        || !flag(C_controlUseAuxTag(), useAux) || !flag(C_controlAlwaysOnlineTag(), alwaysOnline)
        || !number(C_controlNetworkDelayTag(), networkDelay, -1) || !flag(C_controlToAllDeviceTag(), toAllDevices))
        return false;
    if (toAllDevices)
    {
        // Pairwise, so that both values always hold the same number of entries.
        const int pairs = juce::jmin(allDeviceIDs.size(), allDSPTypes.size());
        juce::StringArray devices, types;
        for (int index = 0; index < pairs; ++index)
        {
            devices.add(juce::String((juce::uint64) allDeviceIDs.getUnchecked(index)));
            types.add(juce::String(allDSPTypes.getUnchecked(index)));
        }
        if (!xwriteTagged(stream, C_controlDeviceListTag(), devices.joinIntoString(" "))
            || !xwriteTagged(stream, C_controlDSPTypeListTag(), types.joinIntoString(" ")))
            return false;
    }
    if (deviceForm && (controlKind == DORMEK_CONTROL_DSP || controlKind == DORMEK_CONTROL_DALMIRANTE)
        && cachedParameterDefinition != nullptr)
        return xupdateDeviceFormXML(stream);
    return true;
}

bool XControlBaseComponent::xupdateDeviceFormXML(juce::FileOutputStream* stream)
{
    const XParameterDefinition& definition = *cachedParameterDefinition;
    const int deviceMax = juce::jmin(maxValue, definition.maximum);
    const int deviceMin = juce::jmax(minValue, definition.minimum);
    const int deviceStep = stepValue == C_unsetStep ? definition.step : juce::jmax(stepValue, definition.step);
    if (!xwriteNamed(stream, "D_MAX", juce::String(deviceMax)) || !xwriteNamed(stream, "D_MIN", juce::String(deviceMin))
        || !xwriteNamed(stream, "D_STEP", juce::String(deviceStep))
        || !xwriteNamed(stream, "UNIT", XXMLUtility::XconvertTextForXML(definition.unit))
        || !xwriteNamed(stream, "PRECISION", juce::String((unsigned int) definition.precision)))
        return false;
    if (!definition.mapString)
        return true;
    if (!xwriteNamed(stream, "MAP_STR", C_trueText))
        return false;
    if (deviceStep <= 0)
    {
        // A step that does not advance would never reach the top of the range.
        XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->XupdateXMLAttribute: Value texts not written, step "
                                      + juce::String(deviceStep));
        return true;
    }
    for (juce::int64 value = deviceMin; value <= deviceMax; value += deviceStep)
    {
        const juce::String text = XgetDSPDisplayStirngFromDisplayRawValue((int) value);
        if (!xwriteNamed(stream, "STR_" + juce::String(value), XXMLUtility::XconvertTextForXML(text)))
            return false;
    }
    return true;
}
