#pragma once
// The root of every view: the picture of one model component in an editor canvas or on a
// control-panel page. A view is made by the object factory from its model's view object ID, hears
// of its model's changes and destruction, holds the operating mode and the three highlight states,
// and reports every user request to the displays in its listener list. It is no window component
// itself: the branches below it add one. The view never owns its model; a destroyed model leaves
// the view without one until its display removes it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include "model/component/XComponent.h"
#include "gui/view/XGUIComponentListener.h"

/** 0: edit mode (presses select, move and resize); 1: control mode (presses operate the control). */
enum DormekGUIOperatingMode
{
    XGUI_EDIT_MODE = 0,
    XGUI_CONTROL_MODE = 1,
};

/** The kind of a handle (thumb) of a view. */
enum DormekThumbType
{
    XTHUMB_TOP_LEFT = 0,
    XTHUMB_TOP_RIGHT = 1,
    XTHUMB_BOTTOM_LEFT = 2,
    XTHUMB_BOTTOM_RIGHT = 3,
    XTHUMB_HORIZONTAL = 4,
    XTHUMB_VERTICAL = 5,
    XTHUMB_FREE_MOVE = 6,
    // The grips of a dial view (XControlSliderThumb).
    XTHUMB_VERTICAL_SLIDER = 7,
    XTHUMB_HORIZONTAL_SLIDER = 8,
    XTHUMB_ROUND_KNOB = 9,
    XTHUMB_LEVEL_BAR = 10,
    XTHUMB_COMPACT_BAR = 11,
    XTHUMB_UP_ARROW = 12,
    XTHUMB_DOWN_ARROW = 13,
    XTHUMB_STEP_1X = 14,
    XTHUMB_STEP_5X = 15,
    XTHUMB_STEP_10X = 16,
    XTHUMB_POINTER = 17,
    XTHUMB_CUSTOM_VERTICAL_SLIDER = 18,
    XTHUMB_CUSTOM_HORIZONTAL_SLIDER = 19,
    XTHUMB_CUSTOM_ROUND_KNOB = 20,
};

/** What happened on a thumb: 0 press, 1 release, 2 drag. */
enum DormekThumbAction
{
    XTHUMB_PRESS = 0,
    XTHUMB_RELEASE = 1,
    XTHUMB_DRAG = 2,
};

class XGUIComponent : public XBaseObject, public XComponentDestroyedListener, public juce::ChangeListener
{
public:
    /** The pop-up items that ask the display to delete, copy or re-stack the view. */
    static constexpr int C_menuDelete = 40;
    static constexpr int C_menuCopy = 41;
    static constexpr int C_menuMoveToTop = 42;
    static constexpr int C_menuMoveToBack = 43;

    /** Binds the view to the model (which may be null): it joins the model's destroyed listeners
        and change listeners. The factory passes the model as its data argument. */
    explicit XGUIComponent(XComponent* model);
    /** Leaves the model's lists (when it still has a model) and empties its own listener list. */
    ~XGUIComponent() override;

    /** Edit mode with drag and drop, no container, nothing selected or highlighted, the model's
        component ID, then the root's initialisation. */
    void XobjectInitialize() override;
    /** Views are never cloned: one log line. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The model's property rows; with no model true and no rows. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Applies the edit to the model; false with no model. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    virtual void XtriggerContainerAutoSelectNewComponent(bool on) = 0;
    virtual void XtriggerContainerMultiObjectUndo(bool start) = 0;
    virtual void XtriggerContainerSelect() = 0;
    virtual void XtriggerContainerToggleSelect() = 0;
    virtual void XtriggerContainerStartMultipleSelect() = 0;
    virtual void XtriggerContainerMulitpleSelect() = 0;
    virtual void XtriggerContainerEndMultipleSelect() = 0;
    virtual void XtriggerContainerDeSelect() = 0;
    /** The view has been added to its display: read the model, take the bounds, add child views. */
    virtual void XinstantiateGUIChildObject() = 0;
    /** The reverse, before the view is removed. */
    virtual void XunInstantiateGUIChildObject() = 0;
    /** Re-apply bounds and repaint after the model changed. */
    virtual void XrefreshGUIObject() = 0;
    /** The component part of the display that shows the view; null here. */
    virtual XComponent* XgetGUIContainerComponent();
    /** Stores the mode and whether drag and drop (and the editing menu items) are offered. */
    virtual void XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool supportDragAndDrop);
    virtual void XsetSelectState(bool selected);
    virtual void XsetPresetHighlightState(bool highlighted);
    virtual void Xset3rdPartyControlHighlightState(bool highlighted);
    /** Widens the bounding box and growth limits by the view's rectangle and size limits. */
    virtual void XcalculateBoundingBox(int& minX, int& minY, int& maxX, int& maxY, int& growW, int& growH,
                                       int& shrinkW, int& shrinkH);
    /** Rubber-band test; a view that is hit asks to join the multiple selection and answers true. */
    virtual bool XcheckMultipleSelect(int left, int top, int right, int bottom, bool fullyInside);
    virtual void XstartMoveResize();
    virtual void XendMoveResize();
    virtual void XdragMoveResize(int dx, int dy, int dw, int dh, bool apply);
    virtual void XperformThumbAction(DormekThumbType kind, DormekThumbAction action, double dx, double dy, int index);
    /** Fills the view's pop-up menu; true when there is something to show. Nothing here. */
    virtual bool XpreparePopup(juce::PopupMenu* menu);
    /** A chosen pop-up item: 0 (dismissed) is ignored, any ID no class handles is logged. */
    virtual void XperformPopupAction(int itemID);
    /** Writes the view's edits into the model. */
    virtual void XupdateToDataModel();
    /** Reads the model into the view. */
    virtual void XobtainDataFromModel();
    /** Cuts every connection to other views before the view goes away. */
    virtual void XdisconnectGUIComponent();

    /** The bound model is being destroyed: the view forgets it and stays. */
    void XcomponentDestroyedHandler(XBaseObject* destroyed) override;
    /** The model changed: re-read it and refresh. */
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    XComponent* XgetModel() const { return model; }
    DormekGUIOperatingMode XgetGUIOperatingMode() const { return operatingMode; }
    bool XgetSupportDragAndDrop() const { return supportDragAndDrop; }
    bool XgetSelectState() const { return selectState; }
    bool XgetPresetHighlightState() const { return presetHighlight; }
    bool Xget3rdPartyControlHighlightState() const { return thirdPartyControlHighlight; }

    /** The displays told of the view's requests, last added first; not owned. Public so that a
        display adds itself; it takes itself out again before it lets the view go. */
    juce::ListenerList<XGUIComponentListener> listeners;

protected:
    /** Not owned; null once the model reported its destruction. */
    XComponent* model = nullptr;
    DormekGUIOperatingMode operatingMode = XGUI_EDIT_MODE;
    bool supportDragAndDrop = true;
    /** The display as its component part, once a subclass looked it up; not owned. */
    XComponent* container = nullptr;
    bool selectState = false;
    bool presetHighlight = false;
    bool thirdPartyControlHighlight = false;
    /** The view's picture (cached drawings, icons); empty here. */
    juce::Image image;
    int imageWidth = 0;
    int imageHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XGUIComponent)
};
