#pragma once
// The common frame of the tabbed device setup dialogs: a tabbed component whose tabs each show one
// setup screen in a scroll window, a Done button under them, and the rule that only the screen of
// the current tab is bound to the device being set up. The dialog also follows that device's
// destruction and then lets go of it. One instance per dialog class, built on first use; message
// thread only, nothing locked.

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "model/device/XPhysicalDeviceStatusListener.h"

class XDeviceSetupScreen;
class XPhysicalDevice;

class XDeviceSetupTabbedDialog : public XBaseDialog,
                                 public juce::TabbedComponent,
                                 public juce::Button::Listener,
                                 public XPhysicalDeviceStatusListener
{
public:
    XDeviceSetupTabbedDialog();
    /** Lets go of the bound device; the derived dialog has deleted its screens by then. */
    ~XDeviceSetupTabbedDialog() override;

    /** With a device bound: deactivates the screen of the stored index, stores the new index and
        activates its screen with the device. Without one, nothing. */
    void currentTabChanged(int newIndex, const juce::String& name) override;
    /** Done: deactivates the current tab's screen, unbinds, and ends the dialog window with 0 (or,
        outside a dialog window, tells the button listeners, the last added first). */
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    /** Tabs, the Done button under them, each scroll window (w − 4, h − 79), each screen's width
        480 below a dialog width of 504, else w − 24. */
    void resized() override;
    /** The bound device goes: the current screen is deactivated and the dialog unbound. */
    void XdeviceDestroyedHandler(XComponent* component) override;

    XPhysicalDevice* XgetBoundDevice() const { return boundDevice; }
    /** The index of the tab whose screen is active; −1 for none. */
    int XgetActiveScreenIndex() const { return activeScreenIndex; }

    static constexpr int C_tabBarDepth = 25;
    static constexpr int C_narrowWidth = 504;
    static constexpr int C_narrowScreenWidth = 480;

    juce::TextButton doneButton;

protected:
    /** The screen shown by the tab of this index; null for any other index. */
    virtual XDeviceSetupScreen* xscreenOfTab(int index) const = 0;
    /** Every scroll window of the dialog with the screen it shows. */
    virtual std::vector<std::pair<XScrollWindow*, XDeviceSetupScreen*>> xscrollWindows() const = 0;

    /** The last step of a derived dialog's construction (the layout asks for its screens): the tab
        bar's depth and the dialog's bounds (0, 0, width, height). */
    void xsetTabBarAndSize(int width, int height);
    /** Binds device (null unbinds) and follows its destruction instead of the last one's. */
    void xbindDevice(XPhysicalDevice* device);
    void xactivateTab(int index);
    void xdeactivateTab(int index);
    /** Builds a screen's scroll window (a device screen or a Dante screen): the window views it
        and does not own it. */
    static XScrollWindow* xmakeScrollWindow(juce::Component* screen);
    /** Deletes a screen after its scroll window has let go of it, then the window; both
        pointers become null. */
    template <class S>
    static void xdeleteScreen(S*& screen, XScrollWindow*& scroll)
    {
        xreleaseScrollWindow(scroll);
        delete screen;
        screen = nullptr;
        delete scroll;
        scroll = nullptr;
    }
    static void xreleaseScrollWindow(XScrollWindow* scroll);
    /** Binds the single instance of Dialog to the device and shows it in a modal window titled
        "Device Setup" that Escape closes; nothing for a null device. */
    template <class Dialog>
    static void xopenInstanceFor(XPhysicalDevice* device)
    {
        if (device == nullptr)
            return;
        auto* dialog = Dialog::XgetInstance();
        dialog->XsetupDevice(device);
        xdisplayDeviceSetup(dialog);
    }
    static void xdisplayDeviceSetup(XDeviceSetupTabbedDialog* dialog);

    int activeScreenIndex = -1;

private:
    /** Not owned: the device tells the dialog before it goes (XdeviceDestroyedHandler). */
    XPhysicalDevice* boundDevice = nullptr;

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupTabbedDialog)
};
