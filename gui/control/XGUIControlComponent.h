#pragma once
// The base of every view of a control-panel widget (dials, sliders, buttons, LEDs, meters, preset
// buttons, text boxes). It binds the view to its widget model as one of the model's listeners,
// keeps a copy of the model's effective range, step and value for the derived view, and adds what
// all widget views share: the editing handle that covers the view in edit mode and takes dropped
// views, the selection handle, the white overlay over a widget that is offline or disabled online,
// the widget's pop-up menu (copy, delete and order in edit mode; presets and 3rd-party items on an
// offline design) and the drop of dragged views, which binds their parameters to this widget.
// Values go out only through the model's XupdateNetworkDSPValue and come in only through the
// model's notifications. Owned by its display; message thread only.

#include <functional>

#include "gui/toolkit/XModalDialog.h"
#include "gui/view/XControlSelectThumb.h"
#include "gui/view/XGUIDragableComponent.h"
#include "model/control/XControlComponentListener.h"

class XControlBaseComponent;
class XDragAndDropData;
class XProjectContainer;
class XProjectPreset;

class XGUIControlComponent : public XGUIDragableComponent,
                             public XControlComponentListener,
                             public XModalDialogResultListener,
                             public XControlSelectThumbHost
{
public:
    /** The hold value that means "no text drawn yet". */
    static constexpr double C_noHoldValue = 999999999.0;
    /** Pop-up item IDs. */
    enum
    {
        C_itemClearControl = 90,
        C_itemDelete = 40,
        C_itemCopy = 41,
        C_itemMoveToTop = 42,
        C_itemMoveToBack = 43,
        C_itemRemoveFromPreset = 95,
        C_itemCreate3rdParty = 96,
        C_itemChange3rdParty = 97,
        C_itemRemove3rdParty = 98,
        C_itemNativeString = 99,
        C_itemKaltorTarget = 100,
        C_itemKaltorPrecision = 101,
        C_itemFirstPreset = 200,
        C_itemLastPreset = 399,
        C_itemNewPreset = 401,
    };
    /** The property row that opens a detail configuration. */
    static constexpr DormekPropertyID C_detailConfigRow = (DormekPropertyID) 146;
    /** Most parameters one widget binds. */
    static constexpr int C_maxParameters = 32;

    /** The view framework bases for the model, no handles; a widget model gets this view as a
        listener (once). */
    explicit XGUIControlComponent(XComponent* model);
    /** Leaves the model's listener list and deletes the handles. */
    ~XGUIControlComponent() override;

    /** Range and value from the model, the sizable initialisation, label height 0, no hold value. */
    void XobjectInitialize() override;
    /** Handles of the current mode (edit handle; offline overlay for an unusable online widget),
        the model's data, the stored bounds. */
    void XinstantiateGUIChildObject() override;
    /** An unchanged mode does nothing (the flag is not stored either); control mode takes the edit
        handle away, edit mode shows it. The offline overlay is not touched. */
    void XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool supportDragAndDrop) override;
    /** The selection handle follows the state. */
    void XsetSelectState(bool selected) override;
    /** Control mode only: stores the flag and repaints when it changed. */
    void XsetPresetHighlightState(bool highlighted) override;
    /** The items of the mode and data mode; always true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** Maximum, minimum, step, value and read-only from the model, then the sizable view's. */
    void XobtainDataFromModel() override;

    void paint(juce::Graphics& g) override;
    /** Handles to the view's size; label height = font size x 1.5. */
    void resized() override;

    /** Nothing here; a hook for views that change their kind. */
    virtual void XretypeControlComponent();

    void XcontrolComponentOnlineStatusChangedHandler(XBaseObject* widget, bool usable) override;
    /** Repaints the whole view while it shows. */
    void XcontrolComponentValueChangedHandler(XBaseObject* widget) override;
    /** Acts only on the result of the dialog this view opened last (see xawaitDialogResult); a
        result of another dialog leaves the view waiting for its own. */
    void XmodalDialogResultCallback(int dialogID, int result) override;
    /** Registers for the result of the dialog with dialogID, which the view is about to show;
        the registration serves that one result. */
    void xawaitDialogResult(int dialogID);

    /** Brings the offline overlay (control mode), the edit handle (edit mode) and the selection
        handle (when selected) to the front, each when it exists. */
    virtual void xregenerateControlThumb();
    /** Whether the dragged views may be dropped on this widget. */
    bool xcheckDropOkay(XDragAndDropData* data) override;
    /** Binds the parameters of the dragged views to this widget; true when something was bound. */
    bool xperformDrop(XDragAndDropData* data) override;

    /** The widget model, or null for another model. */
    XControlBaseComponent* XgetControlModel() const;
    int XgetMaximum() const { return maximum; }
    int XgetMinimum() const { return minimum; }
    int XgetStep() const { return step; }
    int XgetValue() const { return value; }
    bool XisReadOnly() const { return readOnly; }
    int XgetLabelHeight() const { return labelHeight; }
    XControlSelectThumb* XgetOfflineOverlay() const { return offlineOverlay.get(); }
    XControlSelectThumb* XgetEditHandle() const { return editHandle.get(); }
    XControlSelectThumb* XgetSelectionHandle() const { return selectionHandle.get(); }
    /** The preset slots the pop-up offers: 70 for a Brivanta parameter, else 200. */
    int XgetPresetCount() const;

protected:
    /** Creates the handle if missing, sizes it, shows it, adds it and brings it to the front. */
    XControlSelectThumb* xshowHandle(std::unique_ptr<XControlSelectThumb>& handle, DormekControlThumbType kind);
    /** Takes the handle out of the children; the object is kept. */
    void xhideHandle(std::unique_ptr<XControlSelectThumb>& handle);
    /** The widget's design project, or null. */
    XProjectContainer* xfindProject() const;
    /** Sets the project's modified flag (when not set) and sends its change message. */
    static void xmarkProjectModified(XProjectContainer* project);
    /** Offers the detail-configuration row (146) after the model's rows; thirdPartyToo: also for a
        3rd-party parameter (not for the text box). */
    bool xloadDetailConfigRows(XPropertyDataList& list, bool first, bool second, bool thirdPartyToo);
    /** The model's edit first; row 146 opens the 3rd-party command dialog (a 3rd-party parameter,
        when thirdPartyToo) or the generic-protocol control dialog (a generic parameter). */
    bool xupdateDetailConfigRow(DormekPropertyID id, juce::var& value, bool thirdPartyToo);
    /** What the 3rd-party command dialog lets this view's widget do: read and write by default. */
    virtual void xthirdPartyAccess(bool& readAllowed, bool& writeAllowed) const
    {
        readAllowed = true;
        writeAllowed = true;
    }
    /** Views of physical or wall-panel controls offer "Clear Control" in edit mode. */
    virtual bool xoffersClearControl() const { return false; }
    /** "Clear Control" chosen: unbinds the widget (and resets what the view shows of it). */
    virtual void xclearControl() {}
    /** A button widget of a toggling (4, 5, 6, 8, 10) or momentary on/off (11, 12, 13) type. */
    static bool xisToggleOrMomentaryButton(const XControlBaseComponent& widget);
    /** A drag of control views whose models are all suitable (when a test is given) and all of
        one parameter kind with this widget's first parameter (or, without one, with the first
        dragged model's); an empty list passes. Other kinds of drag are refused. */
    bool xcheckDraggedControls(XDragAndDropData* data,
                               const std::function<bool(XControlBaseComponent&)>& suitable = nullptr) const;
    /** The preset carried by a preset drag, or null. */
    static XProjectPreset* xdraggedPreset(XDragAndDropData* data);
    /** Binds a preset recall ("CPU____0", module type 7, parameter 0 of the device's preset module)
        to a widget without parameters: it then goes to all devices with the preset's number as its
        value. False, with the widget unchanged, when it has a parameter or refuses the identity. */
    static bool xbindPresetRecall(XControlBaseComponent& widget, const XProjectPreset& preset);
    /** The number of views selected on the holding display (0 when none holds the view). */
    int xselectedCountOnDisplay() const;

    /** The number whose text a derived view drew last; C_noHoldValue for none. */
    double holdValue = C_noHoldValue;
    /** Text line height: the model's font size x 1.5, truncated. */
    int labelHeight = 0;
    bool readOnly = false;
    int maximum = 0;
    int minimum = 0;
    int step = 1;
    int value = 0;
    std::unique_ptr<XControlSelectThumb> offlineOverlay;
    std::unique_ptr<XControlSelectThumb> editHandle;
    std::unique_ptr<XControlSelectThumb> selectionHandle;
    /** The dialog whose result the view waits for; 0 for none. */
    int awaitedDialogID = 0;

private:
    void xbuildOfflinePopup(juce::PopupMenu& menu, XControlBaseComponent& widget);
    /** Binds the parameters of one dragged widget; -1 stop with false, 1 stop with true (limit
        reached), 0 go on; added tells whether any parameter was bound. */
    int xdropOne(XControlBaseComponent& target, XControlBaseComponent& dragged, bool& added);

    JUCE_DECLARE_NON_COPYABLE(XGUIControlComponent)
};

/** A combo box inside a widget view: Ctrl or Command presses select the view instead of opening
    the list. */
class XControlComboBox : public juce::ComboBox
{
public:
    XControlComboBox() = default;
    void mouseDown(const juce::MouseEvent& e) override;
    /** The view that holds the box; not owned. */
    XGUIComponent* owner = nullptr;
};
