#pragma once
// A page of a Lua device driver's user interface, saved as a LUA_PANEL element: ten screen sizes,
// and its background colour and picture edited in the property sheet; no password or logout.
// Owned by its Lua driver container; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class XControlPanelLuaContainer : public XControlPanelContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130027;
    static constexpr DormekSelectionPanelTreeItems C_treeKind = 6;
    static const juce::String C_elementName; // LUA_PANEL
    /** The screens a driver page may have; entry 0 (656 x 369) is a new page's size. */
    static constexpr int C_sizeCount = 10;
    static const juce::String C_allowSizeNames[C_sizeCount];
    static const int C_allowWidthList[C_sizeCount];
    static const int C_allowHeightList[C_sizeCount];

    /** The page's construction, then tree kind 6, the ten sizes and the size of the first. */
    XControlPanelLuaContainer();
    ~XControlPanelLuaContainer() override = default;

    /** Bit 7 of the copied object's mask of target containers. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The LUA_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The page's rows and 154, 155 (background), without 70, 152, 153 and 201. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The page's rows, then 154 and 155. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlPanelLuaContainer)
};
