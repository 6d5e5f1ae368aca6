#include "model/container/XKaltorControlPanelContainer.h"

#include "core/XUtility.h"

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
    pageSizeCount = C_sizeCount;
    pageSizeNames = C_allowSizeNames;
    pageSizeWidths = C_allowWidthList;
    pageSizeHeights = C_allowHeightList;
    XBaseContainer::width = C_allowWidthList[0];
    XBaseContainer::height = C_allowHeightList[0];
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
    const bool readOnly = !(first && second) || nonEditable;
    list.XaddPropertyData(154, readOnly, juce::var(backgroundColour));
    list.XaddPropertyData(155, readOnly, juce::var(backgroundImageName));
    return true;
}

bool XKaltorControlPanelContainer::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XControlPanelContainer::XupdatePropertyAttributes(id, value))
        return true;
    if (id == 155)
    {
        backgroundImageName = value.toString();
        imageReload = backgroundImageName.isNotEmpty();
        if (!imageReload)
            backgroundImageData.reset();
    }
    else if (id == 154)
    {
        backgroundColour = value.toString();
        if (backgroundColour == XUtility::C_defaultColourName)
            backgroundColour.clear();
    }
    else
    {
        return false;
    }
    XnotifyBackgroundChanged();
    XpropagateParentModifiedState(true);
    return true;
}
