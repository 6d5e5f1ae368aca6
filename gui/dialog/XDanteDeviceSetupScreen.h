#pragma once
// The base of the four screens that show the Dante side of one device: a component bound, while
// its tab is current, to a project model of the Dante device (XDanteConnectionDetailDevice) that
// mirrors a device found on the network. Built once and owned by the dialog that hosts it; message
// thread only (the model's change messages and notifications arrive there), so nothing is locked.

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/component/XComponent.h"

class XDanteConnectionDetailDevice;
class XPhysicalDevice;

class XDanteDeviceSetupScreen : public XComponentDestroyedListener,
                                public juce::Component,
                                public juce::ChangeListener,
                                public juce::Button::Listener
{
public:
    XDanteDeviceSetupScreen() = default;
    /** Leaves a model still bound, so that no model keeps a destroyed screen in its lists. */
    ~XDanteDeviceSetupScreen() override;

    /** The bound model is going: the screen unbinds itself, whatever object is reported. */
    void XcomponentDestroyedHandler(XBaseObject* destroyed) override;

    /** Binds the screen to model (not null) and fills it; standalone is true in the Dante setup
        dialog and false where the Dante module is set up as part of its device. */
    virtual void XactivateScreen(XDanteConnectionDetailDevice* model, bool standalone) = 0;
    /** Leaves the bound model's lists and forgets it; nothing when none is bound. */
    virtual void XdeActivateScreen() = 0;

    XDanteConnectionDetailDevice* XgetBoundModel() const { return boundModel; }

    // ------------------------------------------------------------ helpers of the derived screens
    /** The physical device mapped into the bound model; null without a model or a device. */
    XPhysicalDevice* XgetDevice() const;
    /** The bound device when it has a Dante side (a Dante proxy, or a pure Dante device), else
        null: requests go only to such a device. */
    XPhysicalDevice* XgetDanteDevice() const;

protected:
    /** Steps 1 and 2 of every activation: leaves a model bound before (its notification list
        through xleaveNotifications), binds model, joins its destroyed-listener list and its change
        broadcaster. */
    void xbindModel(XDanteConnectionDetailDevice* model);
    /** Leaves the notification list, the change broadcaster and the destroyed-listener list of
        the bound model and forgets it; nothing without one. */
    void xunbindModel();
    /** Leaves the bound model's detail- or connection-listener list. */
    virtual void xleaveNotifications(XDanteConnectionDetailDevice& model) = 0;

    /** Not owned: the model tells the screen before it goes (XcomponentDestroyedHandler). */
    XDanteConnectionDetailDevice* boundModel = nullptr;

    /** The shared painting of a screen: a group box and its title, a caption at x 75. */
    static void xpaintGroup(juce::Graphics& g, int width, int top, int height, const juce::String& title);
    static void xpaintCaption(juce::Graphics& g, const juce::String& text, int y);
    /** Adds c as a visible child, or removes it. */
    void xshowChild(juce::Component& c, bool shown);

private:
    /** Set while the bound model reports its destruction. */
    bool modelGoing = false;

    JUCE_DECLARE_NON_COPYABLE(XDanteDeviceSetupScreen)
};
