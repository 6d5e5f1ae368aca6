/*
 * Holds the CAN panel pages of a controller, opens each in a designer of its own and saves them
 * inside one CAN_CONTROLLER element. The constructor limits loading to CAN_PANEL children, and
 * both editor methods take only XControlPanelCANContainer pages, so other children are passed over
 * or refused. The child list itself belongs to the base container.
 */
#include "model/container/XCANControllerContainer.h"

#include "core/XLogger.h"
#include "model/container/XControlPanelCANContainer.h"

const juce::String XCANControllerContainer::C_allowedXMLNode[1] = { "CAN_PANEL" };

XCANControllerContainer::XCANControllerContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

bool XCANControllerContainer::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                                                  juce::Array<XBaseObject*>& editors)
{
    kind = 1;
    // A page whose designer cannot be created is left out, and the result stays true even for an
    // empty controller.
    for (XBaseObject* child : children)
        if (auto* page = dynamic_cast<XControlPanelCANContainer*>(child))
            if (XBaseObject* editor = XBaseObject::XcreateObject(C_pageEditorObjectID, parent, page))
                editors.add(editor);
    return true;
}

XBaseObject* XCANControllerContainer::XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child)
{
    auto* page = dynamic_cast<XControlPanelCANContainer*>(child);
    if (page == nullptr || !children.contains(child))
    {
        XLogger::Xlog(XLOG_ERROR, "XCANControllerContainer->XcreateObjectEditorForChild: Child not found!");
        return nullptr;
    }
    return XBaseObject::XcreateObject(C_pageEditorObjectID, parent, page);
}

XBaseObject* XCANControllerContainer::XcreateDefaultChild()
{
    XLogger::Xlog(XLOG_ERROR, "XCANControllerContainer::XcreateDefaultChild: CAN Controller does not support create default child");
    return nullptr;
}

bool XCANControllerContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    // The base writes with content off because XupdateContainerXML writes the pages; the chain
    // stops at the first failed write.
    return xwrite(stream, "\n<CAN_CONTROLLER") && XBaseObject::XupdateXML(stream, false, second, third)
           && XupdateContainerXML(stream, withContent, second, third) && xwrite(stream, "\n</CAN_CONTROLLER>");
}
