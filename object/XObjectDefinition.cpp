#include "object/XObjectDefinition.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

// ------------------------------------------------------------------------------------------------
// Shared readers

juce::String XObjectDefinition::XreadText(const juce::XmlElement& element, const juce::String& attribute)
{
    // getStringAttribute walks the attributes in document order, so the first of a name counts.
    return element.getStringAttribute(attribute);
}

int XObjectDefinition::XreadInteger(const juce::XmlElement& element, const juce::String& attribute)
{
    return XXMLUtility::XatoiText(element.getStringAttribute(attribute));
}

bool XObjectDefinition::XreadFlag(const juce::XmlElement& element, const juce::String& attribute)
{
    return element.getStringAttribute(attribute) == "TRUE";
}

bool XObjectDefinition::XhasTag(const juce::XmlElement& element, const char* tag)
{
    return element.getTagName().equalsIgnoreCase(tag);
}

bool XObjectDefinition::XisNameSafeForFileName(const juce::String& text)
{
    if (text.isEmpty() || text == "." || text.contains(".."))
        return false;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool XObjectDefinition::xwriteAttribute(juce::FileOutputStream* stream, const char* attribute,
                                        const juce::String& value)
{
    return XXMLUtility::XappendText(stream, XXMLUtility::C_sspace + attribute + XXMLUtility::C_sequal
                                                + XXMLUtility::C_squot + value + XXMLUtility::C_squot);
}

// ------------------------------------------------------------------------------------------------
// XObjectDefinition

unsigned int XObjectDefinition::XloadXML(juce::XmlElement* element)
{
    if (element == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectDeifnition->XloadXML: XML element is null. Definition Skipped!");
        return 0;
    }
    definitionID = (unsigned int) XreadInteger(*element, "ID");
    if (definitionID == 0 && !zeroIDAllowed)
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectDeifnition->XloadXML: Cannot find definition ID. Definition Skipped!");
        return 0;
    }
    hidden = XreadFlag(*element, "HIDDEN");
    name = XreadText(*element, "NAME");
    description = XreadText(*element, "DESC");
    category1 = XreadText(*element, "CAT1");
    category2 = XreadText(*element, "CAT2");
    return definitionID;
}

bool XObjectDefinition::XupdateXML(juce::FileOutputStream* stream)
{
    return xwriteAttribute(stream, "ID", juce::String(definitionID))
           && xwriteAttribute(stream, "NAME", XXMLUtility::XconvertTextForXML(name))
           && xwriteAttribute(stream, "DESC", XXMLUtility::XconvertTextForXML(description))
           && xwriteAttribute(stream, "CAT1", XXMLUtility::XconvertTextForXML(category1))
           && xwriteAttribute(stream, "CAT2", XXMLUtility::XconvertTextForXML(category2));
}

void XObjectDefinition::XcloneObject(XObjectDefinition* target)
{
    if (target == nullptr)
        return;
    target->definitionID = definitionID;
    target->name = name;
    target->description = description;
    target->zeroIDAllowed = zeroIDAllowed;
    target->hidden = hidden;
    target->category1 = category1;
    target->category2 = category2;
}

void XObjectDefinition::XinitDefinitionForLuaDriver()
{
    category1 = "Custom Defined";
    category2 = "Others";
    hidden = false;
}

void XObjectDefinition::XupdateDefinitionForLuaDriverSave()
{
}

// ------------------------------------------------------------------------------------------------
// XManufacturerDefinition

unsigned int XManufacturerDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int id = XObjectDefinition::XloadXML(element);
    if (id != 0)
    {
        manufacturer = XreadText(*element, "MANUFACTURER");
        oem = XreadText(*element, "OEM");
        region = XreadText(*element, "REGION");
    }
    return id;
}

bool XManufacturerDefinition::XupdateXML(juce::FileOutputStream* stream)
{
    return XObjectDefinition::XupdateXML(stream)
           && xwriteAttribute(stream, "MANUFACTURER", XXMLUtility::XconvertTextForXML(manufacturer))
           && xwriteAttribute(stream, "OEM", XXMLUtility::XconvertTextForXML(oem))
           && xwriteAttribute(stream, "REGION", XXMLUtility::XconvertTextForXML(region));
}

void XManufacturerDefinition::XcloneObject(XObjectDefinition* target)
{
    XObjectDefinition::XcloneObject(target);
    if (auto* maker = dynamic_cast<XManufacturerDefinition*>(target))
    {
        maker->manufacturer = manufacturer;
        maker->oem = oem;
        maker->region = region;
    }
}

void XManufacturerDefinition::XinitDefinitionForLuaDriver()
{
    XObjectDefinition::XinitDefinitionForLuaDriver();
    manufacturer = "User Defined";
}

// ------------------------------------------------------------------------------------------------
// XDragableDefinition

unsigned int XDragableDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int id = XManufacturerDefinition::XloadXML(element);
    if (id != 0)
    {
        image = XreadText(*element, "IMAGE");
        dragCursor = XreadText(*element, "DRAG_CUR");
        dragType = XreadText(*element, "DRAG_TYPE");
        displayOrder = XreadInteger(*element, "DISPLAY_ORDER");
        limited = XreadFlag(*element, "LIMITED_OBJ");
        totalLimit = XreadInteger(*element, "TOTAL_LIMIT");
    }
    return id;
}
