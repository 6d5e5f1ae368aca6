/*
 * Builds a page kind with ten selectable sizes on the common page base. Its property list is the
 * base's rows plus the background rows, less four rows it hides; a changed value goes to the base
 * first and then to the background handler.
 */
#include "model/container/XControlPanelLuaContainer.h"

#include "object/XPropertyDataList.h"

const juce::String XControlPanelLuaContainer::C_elementName("LUA_PANEL");
// The three tables are read by the same index, so their order must match: entry 2, "Pokana50
// Portrait", is 369 x 656, entry 0 with its sides swapped.
const juce::String XControlPanelLuaContainer::C_allowSizeNames[C_sizeCount] = {
    "Pokana50 Landscape", "Pokana80 Landscape", "Pokana50 Portrait", "Pokana80 Portrait", "360 x 640",
    "800 x 480",          "1024 x 620",         "1024 x 768",        "1920 x 1080",       "1366 x 768"
};
const int XControlPanelLuaContainer::C_allowWidthList[C_sizeCount] = { 656, 963, 369, 601, 360,
                                                                       800, 1024, 1024, 1920, 1366 };
const int XControlPanelLuaContainer::C_allowHeightList[C_sizeCount] = { 369, 601, 656, 963, 640,
                                                                        480, 620, 768, 1080, 768 };

XControlPanelLuaContainer::XControlPanelLuaContainer()
{
    // The base constructor has already run, so this replaces the tree kind set there.
    treeKind = C_treeKind;
    xsetPageSizes(C_sizeCount, C_allowSizeNames, C_allowWidthList, C_allowHeightList);
}

bool XControlPanelLuaContainer::XallowComponentPaste(unsigned int kindMask)
{
    return (kindMask & (1u << 7)) != 0;
}

bool XControlPanelLuaContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xupdateElementXML(stream, C_elementName, withContent, second, third);
}

bool XControlPanelLuaContainer::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlPanelContainer::XloadPropertyAttributes(list, first, second);
    xaddBackgroundRows(list, first, second);
    // Removal must follow the base call that adds these rows; row 209 is not hidden.
    for (DormekPropertyID hidden : { 70, 152, 153, 201 })
        list.XremovePropertyData(hidden);
    return true;
}

bool XControlPanelLuaContainer::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The background handler runs only when the base returns false for the row.
    return XControlPanelContainer::XupdatePropertyAttributes(id, value) || xapplyBackgroundRow(id, value);
}
