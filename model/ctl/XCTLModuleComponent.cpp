#include "model/ctl/XCTLModuleComponent.h"
#include <sys/time.h>
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XGenericProtocolDefinition.h"
#include "object/XObjectDefinition.h"

const juce::String XCTLModuleComponent::C_compileModIDTag(" COMPILED_ID=\"");
const juce::MemoryBlock XCTLModuleComponent::C_emptyMemoryBlock;

namespace
{
constexpr DormekObjectID C_editingAttributesObjectID = 231000;
const juce::String C_componentStart("\n<COMPONENT");
const juce::String C_componentEnd("\n</COMPONENT>");
const juce::String C_3rdPartyElement("3RD_PARTY_CONTROL");

XDSPParameterID* xmakeDormek() { return new XDSPDormekParameterID(); }
XDSPParameterID* xmake3rdParty() { return new XDSP3rdPartyParameterID(); }
XDSPParameterID* xmakeGeneric() { return new XDSPGenericParameterID(); }

/** An empty identity of the kind of id (Dormek DSP, 3rd-party, generic), or null for another kind. */
std::unique_ptr<XDSPParameterID> xemptyOfKind(XDSPParameterID* id)
{
    if (dynamic_cast<XDSPDormekParameterID*>(id) != nullptr)
        return std::make_unique<XDSPDormekParameterID>();
    if (dynamic_cast<XDSP3rdPartyParameterID*>(id) != nullptr)
        return std::make_unique<XDSP3rdPartyParameterID>();
    if (dynamic_cast<XDSPGenericParameterID*>(id) != nullptr)
        return std::make_unique<XDSPGenericParameterID>();
    return nullptr;
}

std::unique_ptr<XDSPParameterID> xcopyOf(XDSPParameterID* id)
{
    auto copy = xemptyOfKind(id);
    if (copy != nullptr)
    {
        copy->XcopyFromIDObject(id);
        copy->XregenerateProxyKey();
    }
    return copy;
}
} // namespace

juce::int64 XCTLModuleComponent::XgetTimeOfDayMilliseconds()
{
    timeval now {};
    gettimeofday(&now, nullptr);
    return (juce::int64) now.tv_sec * 1000 + (juce::int64) now.tv_usec / 1000;
}

XCTLModuleComponent::XCTLModuleComponent() = default;

XCTLModuleComponent::~XCTLModuleComponent() = default;

//==================================================================================================
// Design time

void XCTLModuleComponent::XobjectInitialize()
{
    compiledID = 0;
    boundParameter.reset();
    updatePending = false;
    XCompilableComponent::XobjectInitialize();
    // The points only: a new block holds no current values until it is loaded or rebuilt.
    XModuleConnectivityComponent::XreConstructIOPointsFromDefinition();
    XsetAllowedPointTags(XComponentVocabulary::C_CTLAllowedInputIO, XComponentVocabulary::C_CTLAllowedOutputIO,
                         XComponentVocabulary::C_CTLAllowedInputOutputIO, XComponentVocabulary::C_CTLPointListLength);
    pasteMask |= C_controllerDesignPasteBit;
}

void XCTLModuleComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XCompilableComponent::XobjectClone(target, deep);
    auto* block = dynamic_cast<XCTLModuleComponent*>(target);
    if (block == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLModuleComponent::XobjectClone: Invalid object type!");
        return;
    }
    block->compiledID = compiledID;
    if (boundParameter != nullptr)
        block->boundParameter = xcopyOf(boundParameter.get());
}

bool XCTLModuleComponent::xloadIdentities(juce::XmlElement& element, const juce::String& tag,
                                          XDSPParameterID* (*make)(), const char* failure)
{
    for (auto* child : element.getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase(tag))
            continue;
        std::unique_ptr<XDSPParameterID> id(make());
        if (!id->XloadDSPParamXML(child))
        {
            XLogger::Xlog(XLOG_ERROR, failure);
            return false;
        }
        if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(id.get()))
        {
            auto* protocol = dynamic_cast<XGenericProtocolDefinition*>(
                XDefinitionLibraryManager::C_Singleton.XgetDefinition(generic->protocol));
            if (protocol != nullptr)
                generic->XsetValueTable(protocol->XgetLookupTable(generic->writeMsgID, generic->writeReplyID,
                                                                  generic->readMsgID, generic->readReplyID));
        }
        boundParameter = std::move(id);
    }
    return true;
}

bool XCTLModuleComponent::XloadXML(juce::XmlElement* element)
{
    if (!XCompilableComponent::XloadXML(element))
        return false;
    if (element == nullptr)
        return true;
    static const char* const C_dormekFailure =
        "XCTLModuleComponent->XloadXML: Error loading parameter ID from XML. XML read aborted!";
    static const char* const C_3rdPartyFailure =
        "XCTLModuleComponent->XloadXML: Error loading 3rd party parameter ID from XML. XML read aborted!";
    static const char* const C_genericFailure =
        "XCTLModuleComponent->XloadXML: Error loading generic parameter ID from XML. XML read aborted!";
    return xloadIdentities(*element, XDSPDormekParameterID::C_elementTag, &xmakeDormek, C_dormekFailure)
           && xloadIdentities(*element, XDSP3rdPartyParameterID::C_elementTag, &xmake3rdParty, C_3rdPartyFailure)
           && xloadIdentities(*element, C_3rdPartyElement, &xmake3rdParty, C_3rdPartyFailure)
           && xloadIdentities(*element, XDSPGenericParameterID::C_elementTag, &xmakeGeneric, C_genericFailure);
}

bool XCTLModuleComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XCompilableComponent::XloadXMLAttribute(element);
    if (element != nullptr)
        compiledID = (unsigned short) XXMLUtility::XatoiText(element->getStringAttribute("COMPILED_ID"));
    return true;
}

bool XCTLModuleComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    if (!xwrite(stream, C_componentStart) || !XConnectivityComponent::XupdateXML(stream, withContent, second, third))
        return false;
    if (withContent)
    {
        if (currentValueSet != nullptr && !currentValueSet->XupdateXML(stream, true, second, third))
            return false;
        for (auto& preset : presets)
            if (preset != nullptr && !preset->XupdateXML(stream, true, second, third))
                return false;
        if (editingAttributes != nullptr && !editingAttributes->XupdateXML(stream, true, second, third))
            return false;
    }
    if (boundParameter != nullptr && !boundParameter->XupdateDSPParamXML(stream))
        return false;
    return xwrite(stream, C_componentEnd);
}

bool XCTLModuleComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XCompilableComponent::XupdateXMLAttribute(stream, second, third)
           && xwrite(stream, C_compileModIDTag + juce::String((unsigned int) compiledID) + C_endQuote);
}

const juce::String& XCTLModuleComponent::XgetModuleDefinitionName()
{
    static const juce::String empty;
    return definition != nullptr ? definition->name : empty;
}

int XCTLModuleComponent::XdetermineKaltorProcessType(DormekValueDataType)
{
    return C_processType;
}

XComponentEditingAttributes* XCTLModuleComponent::XcreateEditingAttributes()
{
    if (editingAttributes == nullptr)
    {
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(C_editingAttributesObjectID, this, nullptr));
        if (auto* attributes = dynamic_cast<XComponentEditingAttributes*>(made.get()))
        {
            made.release();
            attributes->guiObjectID = XBaseObject::C_noObjectID;
            editingAttributes.reset(attributes);
        }
    }
    return editingAttributes.get();
}

bool XCTLModuleComponent::XaddDSPParameter(XDSPParameterID* id)
{
    if (boundParameter != nullptr || id == nullptr)
        return false;
    auto copy = xcopyOf(id);
    if (copy == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLModuleComponent::XaddDSPParameter: Invalid parameter ID type!");
        return false;
    }
    boundParameter = std::move(copy);
    XpropagateParentModifiedState(true);
    return true;
}

//==================================================================================================
// Run time

void XCTLModuleComponent::XinitializeProcessControl()
{
    XrequestProcess();
}

bool XCTLModuleComponent::XneedToProcessModule(bool*)
{
    return false;
}

void XCTLModuleComponent::XprocessControlModule(juce::var**, bool*, bool*, int, juce::Array<juce::String*>&,
                                                juce::StringArray&)
{
    const juce::ScopedLock pass(processLock);
    xfinishPass();
}

void XCTLModuleComponent::XupdateModuleParamFromNetwork(unsigned char, unsigned char, unsigned char, juce::String&)
{
    XrequestProcess();
}

void XCTLModuleComponent::XrequestProcess()
{
    const juce::ScopedLock hold(processLock);
    updatePending = true;
}

void XCTLModuleComponent::xfinishPass()
{
    const juce::ScopedLock hold(processLock);
    updatePending = false;
}

juce::String XCTLModuleComponent::xcontrolString(unsigned char modType, unsigned char channel, unsigned char aux,
                                                 unsigned char parameter)
{
    return XDSPDormekParameterID::XgenerateProtocolTargetString(KALTOR_PROCESS_CTL, XgetModuleDefinitionName(),
                                                                componentID, modType, channel, aux, parameter);
}

juce::String* XCTLModuleComponent::xaddTarget(juce::OwnedArray<juce::String>& targets, unsigned char modType,
                                              unsigned char channel, unsigned char parameter)
{
    return targets.add(new juce::String(xcontrolString(modType, channel, 0, parameter)));
}

juce::var XCTLModuleComponent::xcurrentValue(unsigned char modType, unsigned char channel, unsigned char aux,
                                             unsigned char parameter)
{
    juce::var value;
    if (currentValueSet != nullptr)
        currentValueSet->XgetValue(modType, channel, aux, parameter, value);
    return value;
}

bool XCTLModuleComponent::xacceptChannel(unsigned char channel, int count, bool allowModule, const char* where)
{
    if (channel < count || (allowModule && channel == C_moduleChannel))
        return true;
    if (!channelRejectLogged)
    {
        channelRejectLogged = true;
        XLogger::Xlog(XLOG_ERROR, juce::String(where) + ": Invalid channel " + juce::String((int) channel)
                                      + " ignored");
    }
    return false;
}

void XCTLModuleComponent::xreport(juce::Array<juce::String*>& targets, juce::StringArray& values,
                                  juce::String* target, const juce::String& text)
{
    targets.add(target);
    values.add(text);
}

const juce::String& XCTLModuleComponent::xboolText(bool state)
{
    return state ? XUtility::C_string1 : XUtility::C_string0;
}
