#pragma once
// A Lua device driver as the designer edits it: the driver definition (identity, parameters and
// script), held by value, and the pages of its user interface as children. Written as a
// DRIVER_DEF and a LUA_INTERFACE_DEF element side by side (the caller writes the element around
// them) and read back from the element that holds both. Loading never runs the script. Owned by
// its document; message thread only, no locks.

#include "model/container/XNamedContainer.h"
#include "object/XLuaDeviceDriverDefinition.h"

class XLuaDriverContainer : public XNamedContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130026;
    /** The one child element the interface holds: "LUA_PANEL". */
    static const juce::String C_allowedXMLNode[1];
    /** Object IDs of the driver, script and page designers. */
    static constexpr DormekObjectID C_driverEditorObjectID = 220021;
    static constexpr DormekObjectID C_scriptEditorObjectID = 220020;
    static constexpr DormekObjectID C_pageEditorObjectID = 220008;
    /** Property row of the available UI names. */
    static constexpr DormekPropertyID C_availableNamesRow = 203;

    XLuaDriverContainer();
    ~XLuaDriverContainer() override = default;

    /** The base container's copy of size and pages, then (into a driver container) the definition. */
    void XcontainerClone(XBaseContainer* target) override;
    /** Kind 1; editors emptied, then the driver designer, the script designer and one page
        designer per page (those the factory makes). True. */
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                             juce::Array<XBaseObject*>& editors) override;
    /** The page designer of one of its Lua pages; null (logged) for anything else. */
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child) override;
    /** A new Lua page named "Page 1", added as a child. */
    XBaseObject* XcreateDefaultChild() override;
    /** From the element that holds both halves: the first DRIVER_DEF/DEFINITION that loads, then
        the first LUA_INTERFACE_DEF whose attributes and pages load (names in any letter case). False,
        logged, when either is missing; a successful load leaves nothing modified. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The DRIVER_DEF element around the definition, then the LUA_INTERFACE_DEF element with the
        container's attributes and pages; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The named rows and the available UI names (203), without name, position, size, colour and
        font-size rows. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;

    /** Each stores a new text into the definition and marks the container modified; an equal text
        changes nothing. */
    void XsetDriverDescription(juce::String& text);
    void XsetDriverVersion(juce::String& text);
    void XsetDriverCat2(juce::String& text);
    void XsetDriverAuthor(juce::String& text);

    XLuaDeviceDriverDefinition driverDefinition;
    juce::String availableUINames;

private:
    void xsetDefinitionText(juce::String& field, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE(XLuaDriverContainer)
};
