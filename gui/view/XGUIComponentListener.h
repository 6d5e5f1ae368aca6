#pragma once
// What a view asks of the display that shows it (select, move, resize, delete, copy, paste,
// z-order, presets, Dante). The selectable display implements it and the editing canvas extends it.
// Every XBaseObject* argument is the asking view unless noted. Message thread only. The operations
// do nothing here, so a listener overrides what it handles; answers default to "no".

#include <juce_core/juce_core.h>

class XBaseObject;

/** The view-specific actions a device view may ask its editor to carry out. */
enum DormekGUIAction
{
    XGUI_ACTION_OPEN_WEB_SERVER = 0,
    XGUI_ACTION_OPEN_SCHEDULER = 1,
    XGUI_ACTION_OPEN_CONTROLLER_DESIGN = 2,
    XGUI_ACTION_OPEN_CONTROL_DEVICE = 3,
    XGUI_ACTION_OPEN_CONTROL_DEVICE_UNDER_DSP = 4,
    XGUI_ACTION_OPEN_CAN_CONTROLLER = 5,
};

class XGUIComponentListener
{
public:
    virtual ~XGUIComponentListener() = default;

    virtual void XguiAutoSelectNewlyCreatedComponentRequestHandler(bool on) {}
    virtual void XguiContainerMultiObjectUndo(bool start) {}
    virtual void XguiStartSelectRequestHandler() {}
    virtual void XguiEndSelectRequestHandler() {}
    virtual void XguiComponentDeSelectRequestHandler(XBaseObject* view) {}
    virtual void XguiComponentSingleSelectRequestHandler(XBaseObject* view) {}
    virtual void XguiComponentMultipleSelectRequestHandler(XBaseObject* view) {}
    virtual void XguiComponentToggleSelectRequestHandler(XBaseObject* view) {}
    virtual void XguiIODeSelectRequestHandler(XBaseObject* point) {}
    virtual void XguiIOSingleSelectRequestHandler(XBaseObject* point) {}
    virtual void XguiIOMultipleSelectRequestHandler(XBaseObject* point) {}
    virtual void XguiIOToggleSelectRequestHandler(XBaseObject* point) {}
    virtual void XguiLinkDeSelectRequestHandler(XBaseObject* link) {}
    virtual void XguiLinkSingleSelectRequestHandler(XBaseObject* link) {}
    virtual void XguiLinkMultipleSelectRequestHandler(XBaseObject* link) {}
    virtual void XguiLinkToggleSelectRequestHandler(XBaseObject* link) {}
    virtual void XguiLinkStartEndSelectRequestHandler(XBaseObject* link) {}
    virtual void XguiLinkStartEndDeSelectRequestHandler(XBaseObject* link) {}
    virtual void XguiComponentDoubleClickRequestHandler(XBaseObject* view) {}
    virtual void XguiComponentSpecialActionRequestHandler(XBaseObject* view, DormekGUIAction action) {}
    virtual void XguiComponentDestroyChildEditorRequestHandler(XBaseObject* view) {}
    /** Whether a child editor of the view is open. */
    virtual void XguiComponentCheckChildEditorOpenedHandler(XBaseObject* view, bool& opened) { opened = false; }
    virtual void XguiComponentClearSelectionHandler(XBaseObject* view) {}
    virtual void XguiComponentClearIOSelectionHandler(XBaseObject* point) {}
    virtual void XguiComponentClearLinkSelectionHandler(XBaseObject* link) {}
    virtual void XguiComponentDanteConnectionRequestHandler(XBaseObject* point, int a, int b) {}
    /** The point found for (a, b), or null. */
    virtual void XguiComponentDanteLocateIOObjectRequestHandler(XBaseObject* point, int a, int b, XBaseObject*& found)
    {
        found = nullptr;
    }
    virtual void XguiComponentParentContainerRepaintRequestHandler() {}
    /** Appends every selected component view that views does not hold yet. */
    virtual void XguiComponentParentSelectedComponentRequestHandler(juce::Array<XBaseObject*>& views) {}
    virtual void XguiComponentGainFocusRequestHandler() {}
    virtual void XguiComponentStartMoveResizeRequestHandler() {}
    virtual void XguiComponentEndMoveResizeRequestHandler() {}
    /** dx, dy: pointer distance from the press; dw, dh: change of size; whole pixels. */
    virtual void XguiComponentDragRequestHandler(int dx, int dy, int dw, int dh) {}
    virtual void XguiComponentDeleteRequestHandler() {}
    virtual void XguiComponentCopyRequestHandler() {}
    virtual void XguiComponentPasteRequestHandler() {}
    virtual void XguiComponentMoveToTopRequestHandler() {}
    virtual void XguiComponentMoveToBackRequestHandler() {}
    virtual void XguiComponentCopyValueToPresetRequestHandler(unsigned short presetID) {}
    virtual void XguiComponentRemovePresetRequestHandler(unsigned short presetID) {}
};
