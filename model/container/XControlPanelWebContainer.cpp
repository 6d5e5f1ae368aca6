#include "model/container/XControlPanelWebContainer.h"

#include "core/XXMLUtility.h"

const juce::String XControlPanelWebContainer::C_elementName("WEB_PANEL");
const juce::String XControlPanelWebContainer::C_panelTypeTag(" PANEL_TYPE=\"");

bool XControlPanelWebContainer::XallowComponentPaste(unsigned int kindMask)
{
    return (kindMask & (1u << 6)) != 0;
}

bool XControlPanelWebContainer::XloadXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    XControlPanelContainer::XloadXMLAttribute(element);
    if (!element->hasAttribute("PANEL_TYPE"))
    {
        XsetPanelType(C_plainPanel);
        return true;
    }
    panelType = XXMLUtility::XatoiText(element->getStringAttribute("PANEL_TYPE"));
    if (panelType == C_plainPanel || panelType == C_dalmirantePanel)
        XsetPanelType(panelType);
    return true;
}

bool XControlPanelWebContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xupdateElementXML(stream, C_elementName, withContent, second, third);
}

bool XControlPanelWebContainer::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XControlPanelContainer::XupdateXMLAttribute(stream, second, third))
        return false;
    return panelType == C_plainPanel || xwrite(stream, C_panelTypeTag + juce::String(panelType) + C_endQuote);
}

void XControlPanelWebContainer::XsetPanelType(int type)
{
    panelType = type;
    treeKind = type == C_dalmirantePanel ? C_dalmiranteTreeKind : C_plainTreeKind;
}
