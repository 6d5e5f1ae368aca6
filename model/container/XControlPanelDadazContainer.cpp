/*
 * Builds an 800 x 430 page kind on the common page base, handing its one-entry size tables to
 * xsetPageSizes and its element name to xupdateElementXML.
 */
#include "model/container/XControlPanelDadazContainer.h"

const juce::String XControlPanelDadazContainer::C_elementName("DADAZ_PANEL");
const juce::String XControlPanelDadazContainer::C_allowSizeNames[1] = { "800 x 430" };
const int XControlPanelDadazContainer::C_allowWidthList[1] = { 800 };
const int XControlPanelDadazContainer::C_allowHeightList[1] = { 430 };

XControlPanelDadazContainer::XControlPanelDadazContainer()
{
    xsetPageSizes(1, C_allowSizeNames, C_allowWidthList, C_allowHeightList);
}

bool XControlPanelDadazContainer::XallowComponentPaste(unsigned int kindMask)
{
    // Bit 3 is worth 8, so a mask of 12 allows the paste and one of 4 does not.
    return (kindMask & (1u << 3)) != 0;
}

bool XControlPanelDadazContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xupdateElementXML(stream, C_elementName, withContent, second, third);
}
