#include "model/component/XNamedComponent.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XWebText.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XComponentContainer.h"
#include "model/component/XMessageBox.h"
#include "object/XUniqueName.h"

const juce::String XNamedComponent::C_compNameTag(" NAME=\"");

namespace
{
constexpr int C_emptyNameMessage = 90;
constexpr int C_usedNameMessage = 155;
} // namespace

XNamedComponent::XNamedComponent() = default;

XNamedComponent::~XNamedComponent() = default;

void XNamedComponent::XobjectInitialize()
{
    name = "Name";
    XSizableComponent::XobjectInitialize();
}

void XNamedComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XSizableComponent::XobjectClone(target, deep);
    auto* named = dynamic_cast<XNamedComponent*>(target);
    if (named == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XNamedComponent::XobjectClone: Invalid object type!");
        return;
    }
    named->name = name;
}

bool XNamedComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XSizableComponent::XloadXMLAttribute(element))
        return false;
    name = element->getStringAttribute("NAME");
    return true;
}

bool XNamedComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XSizableComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    if (name.isEmpty())
        return true;
    return xwrite(stream, C_compNameTag + XXMLUtility::XconvertTextForXML(name) + C_endQuote);
}

bool XNamedComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XSizableComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(1, !(first && second) || nonEditable, juce::var(name));
    return true;
}

bool XNamedComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XSizableComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id != 1)
        return false;
    const juce::String text = value.toString();
    if (text == name)
        return false;
    if (text.isEmpty())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_emptyNameMessage));
        return false;
    }
    if (!XreplaceName(text))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_usedNameMessage));
        return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}

bool XNamedComponent::XreplaceName(const juce::String& newName)
{
    if (newName == name)
        return true;
    auto* container = dynamic_cast<XComponentContainer*>(parent);
    if (container == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XNamedComponent::XreplaceName: Error container is null");
        return false;
    }
    if (XUniqueName* names = container->XgetUniqueNameRegistry())
    {
        if (names->XisNameUsed(newName))
        {
            XLogger::Xlog(XLOG_ERROR, "XNamedComponent::XreplaceName: Cannot use name :" + newName + " in container");
            return false;
        }
        names->XaddName(newName);
        if (!names->XisNameUsed(name))
        {
            // The rename is refused: the new name must not stay reserved for a name nobody carries.
            names->XreleaseName(newName);
            XLogger::Xlog(XLOG_ERROR, "XNamedComponent::XreplaceName: Cannot release name :" + name + " in container");
            return false;
        }
        names->XreleaseName(name);
    }
    name = newName;
    return true;
}

void XNamedComponent::XsetName(const juce::String& newName)
{
    name = newName;
}

bool XNamedComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                         juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    XSizableComponent::XprintDXFAttribute(stream, origin, size, handle, colour);
    if (stream == nullptr || origin == nullptr)
        return true;
    if (auto* container = xownContainer())
        if (container->XisDXFSheet())
            return true;
    const juce::Point<int> anchor(origin->x + x + 3, origin->y - y - 2);
    XDxfDocWriter::XwriteFillRectangle(stream, handle, anchor, width - 6, 15, 4, XcolourForDXF(componentColour));
    XDxfDocWriter::XwriteString(stream, handle, name, anchor, width - 6, 15, (float) (fontSize / 2),
                                DXF_ALIGN_MIDDLE_CENTRE, XcolourForDXF(textColour));
    return true;
}

void XNamedComponent::XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list,
                                   bool advanceNumber, int& rowNumber, int& rowCount)
{
    if (row == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XNamedComponent::XfillBOMList: null bomData");
        return;
    }
    row->name = &name;
    XSizableComponent::XfillBOMList(row, addRow, added, list, advanceNumber, rowNumber, rowCount);
}

bool XNamedComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                        juce::HashMap<int, juce::HashMap<int, int>*>& parameters, int& first,
                                        int& second)
{
    if (!XSizableComponent::XgenerateWebFiles(html, script, parameters, first, second))
        return false;
    xwrite(script, "objLabel:\"" + XWebText::XescapeScriptText(XUtility::XconvertLabelStringToWebLabelString(name))
                       + "\",\n");
    return true;
}
