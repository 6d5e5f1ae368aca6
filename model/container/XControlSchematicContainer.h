#pragma once
// The controller design of a design project: a drawing document of control-logic blocks and their
// links, saved as CTL_SCHEMATIC. It records the maximum IO buffer count and the IDs of the Lua
// drivers installed locally with the design, and lists the generic protocols its IO blocks use for
// the devices that push the compiled design. Owned by the project; message thread only, no locks.

#include <juce_core/juce_core.h>
#include "model/container/XDocumentContainer.h"

using DormekResultStatus = int;
class XDSPDormekNetlist;

class XControlSchematicContainer : public XDocumentContainer
{
public:
    /** The one child element the design loads: "COMPONENT". */
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_maxIOBufferTag;        // " MAX_IO_BUF=\""
    static const juce::String C_installedDriversTag;   // " INSTALLED_DRIVERS=\""
    /** The device project ID that components of the design answer. */
    static constexpr unsigned short C_designProjectID = 0xFFFE;
    /** Object ID of the design's editor, and the editing panel kind it is. */
    static constexpr DormekObjectID C_editorObjectID = 220017;
    static constexpr DormekEditingPanelType C_editorPanelKind = 4;
    static constexpr DormekSelectionPanelTreeItems C_treeKind = 3;

    XControlSchematicContainer();
    ~XControlSchematicContainer() override = default;

    /** Creates the design's editor (panel kind 4); false (logged) while no editor class exists. */
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                             juce::Array<XBaseObject*>& editors) override;
    /** The controller-design bit (256) of the paste mask. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** A control-logic block becomes a Kaltor block; then the document's add. */
    void XaddChild(XBaseObject* child) override;

    /** The attributes and children; no undo entries are recorded while reading. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The document attributes, MAX_IO_BUF (missing: 0) and INSTALLED_DRIVERS (split at blanks,
        tabs, line feeds and carriage returns; every piece read as an integer). Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The whole CTL_SCHEMATIC element. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The document attributes, MAX_IO_BUF always, INSTALLED_DRIVERS when there are drivers. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** 0xFFFE, whatever holds the design. */
    unsigned short XgetAssociatedDeviceProjectID() override { return C_designProjectID; }

    /** Appends the protocol ID of every IO block bound to a generic-protocol parameter, in child
        order, unless protocols holds it already; the list is not emptied first. */
    void XdetermineGenericProtocol(juce::Array<DormekObjectID>& protocols) const;
    /** Appends the installed driver IDs that drivers does not hold yet, in list order. */
    void XgetListOfLocallyInstalledLuaDriverID(juce::Array<unsigned int>& drivers) const;

    /** Writes the parameters of every control-logic block, in child order, as parameter targets
        into the Kaltor netlist of the device that runs the design (other children are skipped),
        counting on parameterCount and meterCount from their values. The two integers are not
        read. On the first block that fails: status 2, one text appended to message (the parameter
        or meter count when above 100, else internal error SCH0006) and false; the counters keep
        their values. True for a design without blocks, counters untouched. */
    bool XgenerateNetlistParam(unsigned int& parameterCount, unsigned int& meterCount, int, int,
                               XDSPDormekNetlist* netlist, DormekResultStatus& status, juce::String& message);

    int maxIOBuffer = 0;
    juce::Array<unsigned int> installedDrivers;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlSchematicContainer)
};
