/*
 * Limits the inherited XML loader to COMPONENT children and wraps the inherited output in the same
 * element name that the resource loader is given.
 */
#include "model/container/PokanaLEDPanelContainer.h"

#include "model/container/XPanelResourcePage.h"

const juce::String PokanaLEDPanelContainer::C_allowedXMLNode[1] = { "COMPONENT" };
const juce::String PokanaLEDPanelContainer::C_elementName("DADAZ_LED_PANEL");

PokanaLEDPanelContainer::PokanaLEDPanelContainer()
{
    // The base keeps a pointer to the static array, and the count must equal its length.
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
    treeKind = C_treeKind;
}

bool PokanaLEDPanelContainer::XloadContainerXMLFromResource(const char* name)
{
    return XPanelResourcePage::XloadPageFromResource(*this, "PokanaLEDPanelContainer", C_elementName, name);
}

bool PokanaLEDPanelContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    // The && chain stops at the first failure, so no end tag follows failed content.
    return xwrite(stream, "\n<" + C_elementName)
           && XControlPanelContainer::XupdateXML(stream, withContent, second, third)
           && xwrite(stream, "\n</" + C_elementName + ">");
}
