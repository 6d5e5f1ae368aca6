#pragma once
// The host window of an editor: the editing canvas never opens or closes another editor itself, it
// asks its host through this interface (double-clicks, special actions of device views, deleted
// children, size changes, drags over the canvas). A host adds itself to an editor's list and takes
// itself out before it goes. Called on the message thread, synchronously, from the last registered
// listener to the first.

#include <juce_core/juce_core.h>

class XAWDSPModuleComponent;
class XBaseContainer;
class XBaseDevice;
class XCTLModuleComponent;
class XCompilableComponent;
class XDSPModuleComponent;
class XDSPPhysicalIOCardComponent;

/** How a container's editor is opened: 0 as a document of its own, 1 as a part of a device (web
    server pages, CAN controller, a control device under a DSP device). */
enum DormekContainerComponentType
{
    XCONTAINER_DOCUMENT = 0,
    XCONTAINER_DEVICE_PART = 1,
};

class XEditorListener
{
public:
    /** The ID of the project scheduler and of the controller design in open requests. */
    static constexpr unsigned short C_schedulerEditorID = 0xFFFF;
    static constexpr unsigned short C_controllerDesignEditorID = 0xFFFE;

    virtual ~XEditorListener() = default;

    /** Open the editor of a container (a child container, or one that belongs to a device or to
        the project). id is the child ID of the object concerned, or one of the two IDs above. */
    virtual void XeditorOpenContainerEditorRequest(unsigned short id, DormekContainerComponentType type,
                                                   XBaseContainer* container, int flag) = 0;
    virtual void XeditorCloseContainerEditorRequest(unsigned short id, XBaseContainer* container) = 0;
    virtual void XeditorOpenModuleEditorRequest(unsigned short id, XDSPModuleComponent* module) = 0;
    virtual void XeditorOpenAWModuleEditorRequest(unsigned short id, XAWDSPModuleComponent* module) = 0;
    /** The system module of a device with a fixed schematic; name is the device's name. */
    virtual void XeditorOpenSystemModuleEditorRequest(unsigned short id, XBaseDevice* device, juce::String& name,
                                                      XCompilableComponent* module) = 0;
    /** An I/O card block; name is its definition's NAME (empty without one); first and second are
        the card's CPU and system modules. */
    virtual void XeditorOpenIOCardEditorRequest(unsigned short id, juce::String& name,
                                                XDSPPhysicalIOCardComponent* card, XCompilableComponent* first,
                                                XCompilableComponent* second) = 0;
    /** The editor of a DSP or control-logic module is to be closed. */
    virtual void XeditorCloseModuleEditorRequest(unsigned short id) = 0;
    /** Sets opened when the module's editor is open; left alone otherwise. */
    virtual void XeditorCheckChildEditorOpenedRequest(unsigned short id, bool& opened) = 0;
    virtual void XeditorOpenCTLModuleEditorRequest(unsigned short id, XCTLModuleComponent* module) = 0;
    /** A network-audio or generic device is to be opened or closed. */
    virtual void XeditorOpenDeviceEditorRequest(unsigned short id, XBaseDevice* device) = 0;
    virtual void XeditorCloseDeviceEditorRequest(unsigned short id, XBaseDevice* device) = 0;
    /** The canvas deleted the child with this ID from its container. */
    virtual void XeditorChildDeletedRequest(unsigned short id) = 0;
    /** The edited container changed its size. */
    virtual void XeditorSizeChangedRequest(int width, int height) = 0;
    /** Something is dragged over the canvas, at (x, y) in canvas coordinates. */
    virtual void XeditorDragMoveRequest(int x, int y) = 0;
};
