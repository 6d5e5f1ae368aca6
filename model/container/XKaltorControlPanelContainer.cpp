#include "model/container/XKaltorControlPanelContainer.h"


const juce::String XKaltorControlPanelContainer::C_allowSizeNames[C_sizeCount] = {
    "Pokana50 Landscape", "Pokana80 Landscape", "Pokana50 Portrait", "Pokana80 Portrait", "360 x 640",
    "800 x 480",          "1024 x 620",         "1024 x 768",        "1920 x 1080",       "1366 x 768"
};
const int XKaltorControlPanelContainer::C_allowWidthList[C_sizeCount] = { 699, 963, 395, 601, 360,
                                                                          800, 1024, 1024, 1920, 1366 };
const int XKaltorControlPanelContainer::C_allowHeightList[C_sizeCount] = { 395, 601, 699, 963, 640,
                                                                           480, 620, 768, 1080, 768 };

XKaltorControlPanelContainer::XKaltorControlPanelContainer()
{
    xsetPageSizes(C_sizeCount, C_allowSizeNames, C_allowWidthList, C_allowHeightList);
}

bool XKaltorControlPanelContainer::XallowComponentPaste(unsigned int kindMask)
{
    return (kindMask & (1u << 7)) != 0;
}

bool XKaltorControlPanelContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second,
                                              bool third)
{
    return xwrite(stream, "\n<KALTOR_PANEL") && XControlPanelContainer::XupdateXML(stream, withContent, second, third)
           && xwrite(stream, "\n</KALTOR_PANEL>");
}

bool XKaltorControlPanelContainer::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlPanelContainer::XloadPropertyAttributes(list, first, second);
    xaddBackgroundRows(list, first, second);
    return true;
}

bool XKaltorControlPanelContainer::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    return XControlPanelContainer::XupdatePropertyAttributes(id, value) || xapplyBackgroundRow(id, value);
}
