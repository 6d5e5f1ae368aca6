/*
 * Adds a bus ID, a resource name and the CAN_PANEL element name to the general control panel page.
 * Loading and saving run the base page's part first and then the two extra attributes, so both
 * directions must name the same attributes. The property list is the base's with one row taken
 * out, and compiling succeeds without doing anything.
 */
#include "model/container/XControlPanelCANContainer.h"

#include "core/XXMLUtility.h"
#include "model/container/XPanelResourcePage.h"
#include "object/XPropertyDataList.h"

const juce::String XControlPanelCANContainer::C_allowedXMLNode[1] = { "COMPONENT" };
const juce::String XControlPanelCANContainer::C_elementName("CAN_PANEL");
const juce::String XControlPanelCANContainer::C_canBusIDTag(" BUS_ID=\"");
const juce::String XControlPanelCANContainer::C_panelResourceTag(" RESOURCE=\"");

XControlPanelCANContainer::XControlPanelCANContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

bool XControlPanelCANContainer::XloadContainerXMLFromResource(const char* name)
{
    return XPanelResourcePage::XloadPageFromResource(*this, "XControlPanelCANContainer", C_elementName, name);
}

bool XControlPanelCANContainer::XallowComponentPaste(unsigned int kindMask)
{
    // Bit 5 has the value 32, so a mask of 40 (32 + 8) is accepted and a mask of 24 (16 + 8) is
    // refused.
    return (kindMask & (1u << 5)) != 0;
}

bool XControlPanelCANContainer::XloadXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    XControlPanelContainer::XloadXMLAttribute(element);
    // The cast keeps the low 8 bits: BUS_ID 255 stays 255, while 300 becomes 44.
    busID = (juce::uint8) XXMLUtility::XatoiText(element->getStringAttribute("BUS_ID"));
    resourceName = element->getStringAttribute("RESOURCE");
    return true;
}

bool XControlPanelCANContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    // The shared helper writes the start tag, the base page's content and the end tag around this
    // class's attributes.
    return xupdateElementXML(stream, C_elementName, withContent, second, third);
}

bool XControlPanelCANContainer::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    // The resource name comes from a file like any text: escaped, so the document stays well-formed.
    return XControlPanelContainer::XupdateXMLAttribute(stream, second, third)
           && xwrite(stream, C_canBusIDTag + juce::String((unsigned int) busID) + C_endQuote)
           && xwrite(stream, C_panelResourceTag + XXMLUtility::XconvertTextForXML(resourceName) + C_endQuote);
}

bool XControlPanelCANContainer::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlPanelContainer::XloadPropertyAttributes(list, first, second);
    // The base call adds row 70, so the removal has to come after it.
    list.XremovePropertyData(70);
    return true;
}

bool XControlPanelCANContainer::XcompileCANPanel(juce::HashMap<short, juce::int64>&, juce::HashMap<short, juce::int64>&,
                                                 juce::HashMap<short, XDeviceGenericParameterID*>&,
                                                 juce::HashMap<short, DormekDSPType>&, DormekResultStatus&,
                                                 juce::String&)
{
    return true;
}
