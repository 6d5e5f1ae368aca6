#include "model/container/XControlSchematicContainer.h"
#include "model/component/XCompileFailure.h"
#include "model/ctl/XCTLCompilableComponent.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "ids/XDSPGenericParameterID.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

namespace
{
constexpr int C_parameterCountText = 65;
constexpr int C_meterCountText = 66;
constexpr int C_reachedMaximumText = 164;
/** The count above which a failure is reported as the parameter or meter count, and the maximum
    the message names. */
constexpr unsigned int C_reportedMaximum = 100;
} // namespace

const juce::String XControlSchematicContainer::C_allowedXMLNode[1] = { "COMPONENT" };
const juce::String XControlSchematicContainer::C_maxIOBufferTag(" MAX_IO_BUF=\"");
const juce::String XControlSchematicContainer::C_installedDriversTag(" INSTALLED_DRIVERS=\"");

XControlSchematicContainer::XControlSchematicContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
    treeKind = C_treeKind;
    autoGrow = true;
}

bool XControlSchematicContainer::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                                                     juce::Array<XBaseObject*>& editors)
{
    kind = C_editorPanelKind;
    XBaseObject* editor = XBaseObject::XcreateObject(C_editorObjectID, parent, XgetContainerObject());
    if (editor == nullptr)
        return false;
    editor->guiObjectID = C_noObjectID;
    editors.add(editor);
    return true;
}

bool XControlSchematicContainer::XallowComponentPaste(unsigned int kindMask)
{
    return (kindMask & (1u << 8)) != 0;
}

void XControlSchematicContainer::XaddChild(XBaseObject* child)
{
    if (auto* block = dynamic_cast<XCTLModuleComponent*>(child))
        block->dspDeviceType = 1;
    XDocumentContainer::XaddChild(child);
}

bool XControlSchematicContainer::XloadXML(juce::XmlElement* element)
{
    loading = true;
    bool loaded = XloadXMLAttribute(element);
    if (loaded)
        loaded = XloadContainerXML(element);
    loading = false;
    return loaded;
}

bool XControlSchematicContainer::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XDocumentContainer::XloadXMLAttribute(element))
        return false;
    maxIOBuffer = XXMLUtility::XatoiText(element->getStringAttribute("MAX_IO_BUF"));
    installedDrivers.clearQuick();
    installedDrivers.minimiseStorageOverheads();
    const juce::String text = element->getStringAttribute("INSTALLED_DRIVERS");
    if (text.isEmpty())
        return true;
    // Every separator ends a piece, so two in a row give an empty piece, read as 0.
    int start = 0;
    for (int i = 0; i <= text.length(); ++i)
        if (i == text.length() || juce::String(" \n\r\t").containsChar(text[i]))
        {
            installedDrivers.add((unsigned int) XXMLUtility::XatoiText(text.substring(start, i)));
            start = i + 1;
        }
    return true;
}

bool XControlSchematicContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xwrite(stream, "\n<CTL_SCHEMATIC") && XBaseObject::XupdateXML(stream, false, second, third)
           && XupdateContainerXML(stream, withContent, second, third) && xwrite(stream, "\n</CTL_SCHEMATIC>");
}

bool XControlSchematicContainer::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XDocumentContainer::XupdateXMLAttribute(stream, second, third)
        || !xwrite(stream, C_maxIOBufferTag + juce::String(maxIOBuffer) + C_endQuote))
        return false;
    if (installedDrivers.isEmpty())
        return true;
    juce::StringArray ids;
    for (unsigned int id : installedDrivers)
        ids.add(juce::String(id));
    return xwrite(stream, C_installedDriversTag + ids.joinIntoString(" ") + C_endQuote);
}

void XControlSchematicContainer::XdetermineGenericProtocol(juce::Array<DormekObjectID>& protocols) const
{
    for (auto* child : children)
        if (auto* block = dynamic_cast<XCTLIOModuleComponent*>(child))
            if (auto* parameter = dynamic_cast<XDSPGenericParameterID*>(block->boundParameter.get()))
                protocols.addIfNotAlreadyThere((DormekObjectID) parameter->protocol);
}

void XControlSchematicContainer::XgetListOfLocallyInstalledLuaDriverID(juce::Array<unsigned int>& drivers) const
{
    for (unsigned int id : installedDrivers)
        drivers.addIfNotAlreadyThere(id);
}

bool XControlSchematicContainer::XgenerateNetlistParam(unsigned int& parameterCount, unsigned int& meterCount, int,
                                                       int, XDSPDormekNetlist* netlist, DormekResultStatus& status,
                                                       juce::String& message)
{
    for (auto* child : children)
    {
        auto* block = dynamic_cast<XCTLCompilableComponent*>(child);
        if (block == nullptr || block->XwriteNetlistParam(parameterCount, meterCount, netlist))
            continue;
        const juce::String maximum = XLiteral::XgetText(C_reachedMaximumText) + juce::String(C_reportedMaximum) + "\n";
        if (parameterCount > C_reportedMaximum)
        {
            XLogger::Xlog(XLOG_ERROR, "XControlSchematicContainer::XgenerateNetlistParam: Parameter count exceed system "
                                      "limit. Count is:" + juce::String(parameterCount));
            message += XLiteral::XgetText(C_parameterCountText) + juce::String(parameterCount) + "\n" + maximum;
        }
        else if (meterCount > C_reportedMaximum)
        {
            XLogger::Xlog(XLOG_ERROR, "XControlSchematicContainer::XgenerateNetlistParam: Meter count exceed system "
                                      "limit. Count is:" + juce::String(meterCount));
            message += XLiteral::XgetText(C_meterCountText) + juce::String(meterCount) + "\n" + maximum;
        }
        else
        {
            XLogger::Xlog(XLOG_ERROR, "XControlSchematicContainer::XgenerateNetlistParam: Unknown compile error!");
            message += XinternalErrorText("SCH0006");
        }
        status = 2;
        return false;
    }
    return true;
}
