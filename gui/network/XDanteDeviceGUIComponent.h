#pragma once
// The project card of a Dante device model: the ordinary device card plus, in its pop-up, the
// mapping of the model onto a Dante device found on the network with the same numbers of network
// audio inputs and outputs, and the control IP address set through the device IP-mapping dialog.
// XDanteConnectionDetailDeviceGUIComponent is the common base of the Dante view's tiles, detail
// views and strips: it follows its model's changes and asks its display to repaint. Made by the
// object factory on its model; owned by its display. Message thread only.

#include "gui/network/XDeviceGUIComponent.h"
#include "gui/toolkit/XModalDialog.h"

class XGenericParameterIDDescription;

class XDanteDeviceGUIComponent : public XDeviceGUIComponent, public XModalDialogResultListener
{
public:
    /** Pop-up item of the control IP setting. */
    static constexpr int C_menuControlIP = 999;
    /** Dialog ID of the control IP dialog. */
    static constexpr int C_controlIPDialogID = 100;
    /** Width of the control IP dialog. */
    static constexpr int C_controlIPDialogWidth = 640;

    explicit XDanteDeviceGUIComponent(XComponent* model);
    /** Leaves the dialog result listeners, and the dialog's screen forgets the descriptions the
        card lent it. */
    ~XDanteDeviceGUIComponent() override;

    /** "Map Physical Device ..." with the Dante mapping and control IP sub-menus the model
        supports, then the card's items (none of the Dante items in control mode); true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** The control IP dialog closed: applies its address (see the card's rules). */
    void XmodalDialogResultCallback(int dialogID, int result) override;
    void paint(juce::Graphics& g) override;

    /** Opens the control IP dialog with the model's current control address. */
    void XopenControlIPDialog();

private:
    /** The Dante devices whose numbers of inputs and outputs match the model's network audio
        points, and one item per device still known, or the disabled "No Device Available.". */
    void xaddDanteMappingItems(juce::PopupMenu& menu, XBaseDevice& device);

    /** The model's descriptions lent to the dialog while it is open (the model owns them). */
    juce::Array<XGenericParameterIDDescription*> dialogDescriptions;

    JUCE_DECLARE_NON_COPYABLE(XDanteDeviceGUIComponent)
};

/** The base of the Dante view's classes: a model change re-reads the model, refreshes the view and
    asks the display to repaint. Never made by itself. */
class XDanteConnectionDetailDeviceGUIComponent : public XDanteDeviceGUIComponent
{
public:
    explicit XDanteConnectionDetailDeviceGUIComponent(XComponent* model) : XDanteDeviceGUIComponent(model) {}
    ~XDanteConnectionDetailDeviceGUIComponent() override = default;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    /** The view's own box, set by the container that arranges the Dante views (within the size
        limits). */
    void XplaceView(juce::Rectangle<int> box);

protected:
    /** Asks every view listener, the last added first, to repaint the display. */
    void xrequestContainerRepaint();
};
