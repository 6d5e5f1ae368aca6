#include "model/container/XControlPanelPCContainer.h"

const juce::String XControlPanelPCContainer::C_elementName("PC_PANEL");

bool XControlPanelPCContainer::XallowComponentPaste(unsigned int kindMask)
{
    return (kindMask & (1u << 4)) != 0;
}

bool XControlPanelPCContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xupdateElementXML(stream, C_elementName, withContent, second, third);
}
