/*
 * Keeps a list of named entries, each tied to one DSP parameter, and checks requests to add or
 * rename them. Both checks look an entry up by its parameter through xfindEntry, which they call
 * with a non-null pointer. XaddControlParameterOkay answers a question and adds nothing itself,
 * whereas renaming carries out the change through XreplaceName. Entries load and save the
 * parameter's attributes together with their own.
 */
#include "model/container/XProjectThirdPartyControlContainer.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/container/XSortedInsert.h"

// ------------------------------------------------------------------------------------ entry

const juce::String XProjectThirdPartyControlComponent::C_precisionTag(" PRECISION=\"");

void XProjectThirdPartyControlComponent::XobjectInitialize()
{
    XNamedComponent::XobjectInitialize();
    precision = 0;
}

void XProjectThirdPartyControlComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XNamedComponent::XobjectClone(target, deep);
    auto* entry = dynamic_cast<XProjectThirdPartyControlComponent*>(target);
    if (entry == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectThirdPartyControlComponent::XobjectClone: Invalid object type!");
        return;
    }
    // Called on the target with this entry's parameter as the source; the other way round it would
    // overwrite the original.
    entry->parameter.XcopyFromIDObject(&parameter);
    entry->precision = precision;
}

bool XProjectThirdPartyControlComponent::XloadXML(juce::XmlElement* element)
{
    return XSizableComponent::XloadXML(element);
}

bool XProjectThirdPartyControlComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XNamedComponent::XloadXMLAttribute(element);
    // Stops before the element is used: a null element counts as loaded and skips the reading of
    // parameter and precision.
    if (element == nullptr)
        return true;
    parameter.XloadDSPParamXMLAttribute(element);
    precision = XXMLUtility::XatoiText(element->getStringAttribute("PRECISION"));
    return true;
}

bool XProjectThirdPartyControlComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second,
                                                    bool third)
{
    return xwrite(stream, "\n<THIRD_PARTY_CONTROL_OBJECT") && XBaseObject::XupdateXML(stream, false, second, third)
           && xwrite(stream, "\n</THIRD_PARTY_CONTROL_OBJECT>");
}

bool XProjectThirdPartyControlComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XNamedComponent::XupdateXMLAttribute(stream, second, third)
           && xwrite(stream, C_precisionTag + juce::String(precision) + C_endQuote)
           && parameter.XupdateDSPParamXMLAttribute(stream);
}

// ------------------------------------------------------------------------------------ list

const juce::String XProjectThirdPartyControlContainer::C_allowedXMLNode[1] = { "THIRD_PARTY_CONTROL_OBJECT" };

XProjectThirdPartyControlContainer::XProjectThirdPartyControlContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

bool XProjectThirdPartyControlContainer::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                                                             juce::Array<XBaseObject*>& editors)
{
    kind = C_editorPanelKind;
    XBaseObject* editor = XBaseObject::XcreateObject(C_editorObjectID, parent, XgetContainerObject());
    if (editor == nullptr)
        return false;
    editors.add(editor);
    return true;
}

bool XProjectThirdPartyControlContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second,
                                                    bool third)
{
    return xwrite(stream, "\n<THIRD_PARTY_CONTROL") && XBaseObject::XupdateXML(stream, false, second, third)
           && XupdateContainerXML(stream, withContent, second, third) && xwrite(stream, "\n</THIRD_PARTY_CONTROL>");
}

XProjectThirdPartyControlComponent* XProjectThirdPartyControlContainer::xfindEntry(XDSPDormekParameterID* parameter) const
{
    for (XBaseObject* child : children)
        if (auto* entry = dynamic_cast<XProjectThirdPartyControlComponent*>(child))
            if (entry->parameter.XisTheSame(parameter))
                return entry;
    return nullptr;
}

bool XProjectThirdPartyControlContainer::XaddControlParameterOkay(XDSPDormekParameterID* parameter,
                                                                  juce::String& errorText)
{
    // The null test has to stand first, because the type is asked through the pointer. Null and
    // type 1 give the same message.
    if (parameter == nullptr || parameter->XgetDSPModType() == 1)
    {
        errorText = XLiteral::XgetText(C_notSupportedMessage);
        return false;
    }
    if (xfindEntry(parameter) != nullptr)
    {
        errorText = XLiteral::XgetText(C_alreadyExistsMessage);
        return false;
    }
    return true;
}

bool XProjectThirdPartyControlContainer::XrenameControlObjectName(XDSPDormekParameterID* parameter,
                                                                  const juce::String& newName, juce::String& errorText)
{
    // A null parameter skips the search and ends in the same "not found" answer as a parameter
    // that is not listed.
    XProjectThirdPartyControlComponent* entry = parameter != nullptr ? xfindEntry(parameter) : nullptr;
    if (entry == nullptr)
    {
        errorText = XLiteral::XgetText(C_notFoundMessage);
        return false;
    }
    if (newName.isEmpty())
    {
        errorText = XLiteral::XgetText(C_emptyNameMessage);
        return false;
    }
    // Has to come before the registry test, which would find the entry's own name and refuse it.
    // Renaming "Gain" to "Gain" returns true here without calling XreplaceName.
    if (newName == entry->name)
        return true;
    // The registry still holds the entry's own name: a change of letter case alone is refused too.
    if (XUniqueName* names = XgetUniqueNameRegistry(); names != nullptr && names->XisNameUsed(newName))
    {
        // The registry pointer may be null; the name is then not checked for uniqueness and goes
        // straight to XreplaceName.
        errorText = XLiteral::XgetText(C_nameUsedMessage);
        return false;
    }
    // A false from here leaves errorText untouched, unlike the refusals above.
    return entry->XreplaceName(newName);
}

void XProjectThirdPartyControlContainer::Xfill3rdPartyControlList(juce::Array<XProjectThirdPartyControlComponent*>& list,
                                                                  bool byName)
{
    auto compare = [byName](XProjectThirdPartyControlComponent* a, XProjectThirdPartyControlComponent* b) {
        // String::compare already yields an order, so its result is set against 0, while the
        // device IDs are compared with each other. Entries with the same device ID therefore count
        // as equal in that mode.
        return byName ? XcompareOrder(a->name.compare(b->name), 0)
                      : XcompareOrder(a->parameter.XgetDeviceProjectPermID(), b->parameter.XgetDeviceProjectPermID());
    };
    // The list is added to, not cleared, and receives pointers to entries that stay children of
    // this container. Entries already in it must be sorted by the same key for the insertion to
    // find the right place.
    for (XBaseObject* child : children)
        if (auto* entry = dynamic_cast<XProjectThirdPartyControlComponent*>(child))
            XinsertSorted(list, entry, compare);
}
