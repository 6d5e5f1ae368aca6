/*
 * Adapts the general control panel page to a wall controller: it sets the accepted child tag and
 * wraps the saved page in its own element, the same name the resource loader looks for.
 */
#include "model/container/XPlavoPanelContainer.h"

#include "model/container/XPanelResourcePage.h"
#include "object/XPropertyDataList.h"

const juce::String XPlavoPanelContainer::C_allowedXMLNode[1] = { "COMPONENT" };
const juce::String XPlavoPanelContainer::C_elementName("PLAVO_PANEL");

XPlavoPanelContainer::XPlavoPanelContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
    treeKind = C_treeKind;
}

bool XPlavoPanelContainer::XloadContainerXMLFromResource(const char* name)
{
    return XPanelResourcePage::XloadPageFromResource(*this, "XPlavoPanelContainer", C_elementName, name);
}

bool XPlavoPanelContainer::XallowComponentPaste(unsigned int kindMask)
{
    // Bit 9 has the value 512, so a mask of 513 is accepted and 511 is not.
    return (kindMask & (1u << 9)) != 0;
}

bool XPlavoPanelContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xwrite(stream, "\n<" + C_elementName) && XControlPanelContainer::XupdateXML(stream, withContent, second, third)
           && xwrite(stream, "\n</" + C_elementName + ">");
}

bool XPlavoPanelContainer::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // The base fills the list first; only rows that are already there can be taken out.
    XControlPanelContainer::XloadPropertyAttributes(list, first, second);
    for (DormekPropertyID hidden : { 70, 152, 153 })
        list.XremovePropertyData(hidden);
    return true;
}
