#pragma once
// The on-screen page of a model container (a control-panel page, a schematic, a project): one view
// per model child made by the object factory and kept as the display's own child, laid out from
// the models and following the container as children come and go. It keeps the selection of its
// views, draws a rubber band (or, in swipe mode, turns a press and release into a swipe request),
// turns Ctrl or Command with the wheel into zoom requests, and reports to its owners through
// XSelectableDisplayListener. The base of the page display and of the editing canvas, which fill
// the operations left empty here. Owns its views; the model container is not owned and must
// outlive the display. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/toolkit/XMouseMoveEventFilter.h"
#include "gui/view/XGUIComponentListener.h"
#include "gui/view/XGUISizableComponent.h"
#include "model/container/XBaseContainer.h"

class XControlBaseComponent;
class XGUIIO;
class XGUILink;

/** The direction the pointer moved between press and release: 0 up, 1 down, 2 left, 3 right. */
enum DormekSwipeType
{
    XSWIPE_UP = 0,
    XSWIPE_DOWN = 1,
    XSWIPE_LEFT = 2,
    XSWIPE_RIGHT = 3,
};

/** The owner of a display, told on the message thread, last registered first. */
class XSelectableDisplayListener
{
public:
    virtual ~XSelectableDisplayListener() = default;
    /** The display became the one the user works in. */
    virtual void XdisplaySelectedRequest(XBaseContainer* display) = 0;
    /** Values of the selection were copied into or removed from the preset. */
    virtual void XdisplayPresetModifiedRequest(unsigned short presetID) = 0;
    virtual void XdisplaySwipeRequest(DormekSwipeType swipe) = 0;
    /** One wheel step with Ctrl or Command: +0.01 or -0.01. */
    virtual void XdisplayZoomChangeRequest(float step) = 0;
};

/** The rubber band: a rectangle outline with the band's last x, y, width and height (width and
    height negative while it is drawn up or left). */
class XGUIRectangle : public juce::DrawableRectangle
{
public:
    XGUIRectangle();
    /** Sets the band to the parallelogram (a, b), (a + c, b), (a, b + d); the path is rebuilt only
        when a corner changed. */
    void XsetBand(int a, int b, int c, int d);
    int bandX = 0, bandY = 0, bandWidth = 0, bandHeight = 0;
};

class XSelectableDisplay : public XBaseContainer,
                           public XComponent,
                           public XGUIComponentListener,
                           public XMouseFilterEventListener,
                           public XContainerListener,
                           public juce::Component,
                           public juce::Button::Listener,
                           public juce::DragAndDropContainer
{
public:
    /** The name of a display whose model container has none. */
    static const juce::String C_emptyName;

    /** Registers with the model container (null: an inert display) and copies its size. */
    explicit XSelectableDisplay(XBaseContainer* modelContainer);
    /** Leaves the model container and the mouse-move filter; the views go with the container part. */
    ~XSelectableDisplay() override;

    /** Creates the views of the model children in ascending display order; a gap in the orders is
        skipped (one log line names the first missing order), not a stop. */
    virtual void XinstantiateContainerGUIComponent();
    virtual void XsetGUIContainerMode(DormekGUIOperatingMode mode);
    virtual void XsetSupportDragAndDrop(bool support);
    virtual bool XprepareDisplayPopup(juce::PopupMenu* menu);
    virtual void XperformDisplayPopupAction(int itemID);

    void XsetContainerSize(int w, int h) override;
    /** Takes a sizable view into the display (owned) and shows it on top; anything else is
        refused with a log line. */
    void XaddChild(XBaseObject* object) override;
    /** Takes a sizable view off the display and deletes it; anything else is refused. */
    void XremoveChild(XBaseObject* object) override;
    using XBaseContainer::XremoveChild;

    void XchildAddedHandler(XBaseObject* child) override;
    void XchildRemovedHandler(XBaseObject* child) override;
    void XcontainerSizeChangedHandler(int w, int h) override;
    void XcontainerBackgroundChangedHandler(juce::String& colourName, juce::String& imageName) override;
    void XcontainerUndoOperationStart() override;
    void XcontainerUndoOperationEnd() override;

    void XmouseFilterEventHandler(DormekMouseEventType type, int a, int b, int c, int d) override;

    // Requests of the views.
    void XguiAutoSelectNewlyCreatedComponentRequestHandler(bool on) override;
    void XguiContainerMultiObjectUndo(bool start) override;
    void XguiComponentDeSelectRequestHandler(XBaseObject* view) override;
    void XguiComponentSingleSelectRequestHandler(XBaseObject* view) override;
    void XguiComponentMultipleSelectRequestHandler(XBaseObject* view) override;
    void XguiComponentToggleSelectRequestHandler(XBaseObject* view) override;
    void XguiIODeSelectRequestHandler(XBaseObject* point) override;
    void XguiIOSingleSelectRequestHandler(XBaseObject* point) override;
    void XguiIOMultipleSelectRequestHandler(XBaseObject* point) override;
    void XguiIOToggleSelectRequestHandler(XBaseObject* point) override;
    void XguiLinkDeSelectRequestHandler(XBaseObject* link) override;
    void XguiLinkSingleSelectRequestHandler(XBaseObject* link) override;
    void XguiLinkMultipleSelectRequestHandler(XBaseObject* link) override;
    void XguiLinkToggleSelectRequestHandler(XBaseObject* link) override;
    /** A link view one of whose end points is selected, kept for the editing canvas. */
    void XguiLinkStartEndSelectRequestHandler(XBaseObject* link) override;
    void XguiLinkStartEndDeSelectRequestHandler(XBaseObject* link) override;
    void XguiComponentClearSelectionHandler(XBaseObject* view) override;
    void XguiComponentClearIOSelectionHandler(XBaseObject* point) override;
    void XguiComponentClearLinkSelectionHandler(XBaseObject* link) override;
    void XguiComponentParentContainerRepaintRequestHandler() override;
    void XguiComponentParentSelectedComponentRequestHandler(juce::Array<XBaseObject*>& views) override;
    void XguiComponentGainFocusRequestHandler() override;
    /** Copies the current values of the selected views into preset presetID of their modules,
        then tells the owners (also with nothing selected). A control's values go into slots 0 to
        200 alike; a larger ID is refused with a log line. */
    void XguiComponentCopyValueToPresetRequestHandler(unsigned short presetID) override;
    /** Removes the selected views' values from preset presetID (0 to 199; slot 200 is left as it
        is) and deletes a preset left empty, then tells the owners. */
    void XguiComponentRemovePresetRequestHandler(unsigned short presetID) override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void buttonClicked(juce::Button*) override {}

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Tells every display listener that this display is the selected one. */
    void xsetDisplaySelected();
    /** Deselects everything and removes from the model container every child that has a view,
        which deletes the views. It empties the model: call it only on a model being discarded. */
    void XclearAllComponents();
    /** Deselects the component, point and link views and empties the link end-point list. */
    void xdeSelectAll();
    /** The model container's name, or C_emptyName. */
    juce::String XgetDisplayName() const;

    static void XpopupMenuCallback(int result, XSelectableDisplay* display);

    XBaseContainer* XgetModelContainer() const { return modelContainer; }
    const juce::Array<XGUISizableComponent*>& XgetComponentSelection() const { return componentSelection; }
    const juce::Array<XGUIIO*>& XgetPointSelection() const { return pointSelection; }
    const juce::Array<XGUILink*>& XgetLinkSelection() const { return linkSelection; }
    const juce::Array<XGUILink*>& XgetLinkEndPoints() const { return linkEndPoints; }
    const XGUIRectangle& XgetRubberBand() const { return rubberBand; }

    /** Set by the owner (the touch panel on every page): press and release make swipe requests. */
    bool swipeMode = false;
    /** The owners; not owned. An owner adds and removes itself. */
    juce::ListenerList<XSelectableDisplayListener> displayListeners;

protected:
    /** The view of a model child made by the factory, or null (no view ID, unknown ID, or an
        object that is not a view, which is deleted). */
    XGUIComponent* xcreateView(XBaseObject* child);
    /** Selects the views the rubber band from press to press + (dx, dy) hits. */
    void xselectByRectangle(int dx, int dy);
    /** The widget model of a view whose values belong to a DSP module of the design: a widget of
        kind 1 or 5 in offline data mode with an attached module. Null for any other view. Any view
        class on such a model counts; the control view class narrows this once it exists. */
    static XControlBaseComponent* xofflineControlModel(XGUISizableComponent* view);
    /** Stores the module's current value under each bound key of the widget into preset presetID,
        creating the preset when the first value comes; keys without a current value are skipped,
        and a widget whose parameter takes no presets stores nothing. */
    static void xcopyControlValuesToPreset(XControlBaseComponent& widget, unsigned short presetID);
    /** Takes the widget's bound keys out of preset presetID (0 to 199) and deletes the preset
        once it holds no value. */
    static void xremoveControlValuesFromPreset(XControlBaseComponent& widget, unsigned short presetID);

    template <class View>
    void xdeSelectIn(juce::Array<View*>& list, XBaseObject* object, const char* failure);
    template <class View>
    void xsingleSelectIn(juce::Array<View*>& list, XBaseObject* object);
    template <class View>
    void xmultipleSelectIn(juce::Array<View*>& list, XBaseObject* object, const char* failure);
    template <class View>
    void xtoggleSelectIn(juce::Array<View*>& list, XBaseObject* object, const char* failure);

    XBaseContainer* modelContainer = nullptr;
    DormekGUIOperatingMode operatingMode = XGUI_EDIT_MODE;
    bool pageFrame = false;
    bool supportDragAndDrop = true;
    bool autoSelectNewViews = false;
    juce::Array<XGUISizableComponent*> componentSelection;
    juce::Array<XGUIIO*> pointSelection;
    juce::Array<XGUILink*> linkSelection;
    /** Link views one of whose end points is selected; nothing is called on them here. */
    juce::Array<XGUILink*> linkEndPoints;
    bool tiledBackground = false;
    bool darkTiles = false;
    bool plainBackground = false;
    juce::Colour backgroundColour;
    XGUIRectangle rubberBand;
    juce::Point<int> pressPoint;
    /** Registered with the mouse-move filter between a press and its release. */
    bool pressInProgress = false;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(XSelectableDisplay)
    JUCE_DECLARE_NON_COPYABLE(XSelectableDisplay)
};
