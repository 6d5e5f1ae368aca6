#pragma once
// The CAN controller of a Kaltor DSP device whose definition allows CAN panels: a named container
// of CAN panel pages, saved as a CAN_CONTROLLER element. It starts empty; its pages come from the
// designer or the device's document. Owned by its device model; message thread only, no locks.

#include "model/container/XNamedContainer.h"

class XCANControllerContainer : public XNamedContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130025;
    /** The one child element it loads: "CAN_PANEL". */
    static const juce::String C_allowedXMLNode[1];
    /** Object ID of the mini page designer each page opens in. */
    static constexpr DormekObjectID C_pageEditorObjectID = 220019;

    XCANControllerContainer();
    ~XCANControllerContainer() override = default;

    /** Kind 1 and one mini page designer per CAN page, in page order, appended to editors. True. */
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                             juce::Array<XBaseObject*>& editors) override;
    /** The designer of one of its CAN pages; null (logged) for anything else. */
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child) override;
    /** A CAN controller has no default page: null, logged. */
    XBaseObject* XcreateDefaultChild() override;
    /** The CAN_CONTROLLER element: attributes, pages and end tag. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XCANControllerContainer)
};
