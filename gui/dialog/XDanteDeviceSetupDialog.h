#pragma once
// The Dante setup dialog: the Dante side of one device in four tabs (identity and name, network
// interfaces, audio configuration, channels). It works on a project model of the Dante device,
// made by the dialog from a device found on the network or handed in by the Dante view, and binds
// only the screen of the current tab to it. One instance for the application, built on first use,
// re-bound by each opener and deleted at shut-down; it builds its four screens once and deletes
// them with itself. Message thread only, nothing locked.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "gui/toolkit/XBaseDialog.h"
#include "model/component/XComponent.h"

class XDanteConnectionDetailDevice;
class XDanteDeviceSetupScreen;
class XDanteDeviceSetupGeneralScreen;
class XDanteDeviceSetupNetworkScreen;
class XDanteDeviceSetupConfigScreen;
class XDanteDeviceSetupChannelScreen;
class XPhysicalDevice;
class XScrollWindow;

class XDanteDeviceSetupDialog : public XBaseDialog,
                                public juce::TabbedComponent,
                                public juce::Button::Listener,
                                public XComponentDestroyedListener
{
public:
    /** Deactivates the bound screen first, so that no model keeps a deleted screen in its lists;
        then the screens, their scroll windows and the own model go. */
    ~XDanteDeviceSetupDialog() override;

    /** The one instance, built on the first call; never null. */
    static XDanteDeviceSetupDialog* XgetInstance();
    /** Deletes the instance (application shut-down, tests). */
    static void XdeleteInstance();

    /** What the network view's tiles do: binds the instance to a model made for device (null
        gives a model without a device) and shows it modally titled "Dante Device Setup", Escape
        closing it, no result reported. */
    static void XopenForDevice(XPhysicalDevice* device);
    /** What the Dante view's tiles do: binds the instance to their own model (not owned; the
        dialog lets go of it when it is destroyed) and shows it as XopenForDevice does. */
    static void XopenForModel(XDanteConnectionDetailDevice* model);

    /** Makes the own model for device and activates the current tab's screen with it. */
    void XsetupPhysicalDevice(XPhysicalDevice* device);
    /** Binds a model that the caller owns; a null model only unbinds. */
    void XsetupDanteDevice(XDanteConnectionDetailDevice* model);

    void currentTabChanged(int newIndex, const juce::String& name) override;
    /** Done: deactivates the current screen, unbinds, deletes the own model, and ends the dialog
        window with 0 (or, outside a dialog window, tells the button listeners, last added first). */
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    /** Tabs, Done under them, each scroll window (w − 4, h − 79), each screen max(480, w − 24) wide. */
    void resized() override;
    /** A handed-in model is going: the dialog forgets it (its screen unbinds itself). */
    void XcomponentDestroyedHandler(XBaseObject* destroyed) override;

    /** The handed-in model, else the own model; null when unbound. */
    XDanteConnectionDetailDevice* XgetActiveModel() const;
    XDanteConnectionDetailDevice* XgetOwnModel() const { return ownModel.get(); }
    XPhysicalDevice* XgetPhysicalDevice() const { return physicalDevice; }
    /** The index of the tab whose screen is active; −1 for none. */
    int XgetRememberedTab() const { return rememberedTab; }
    /** The screen of tab index 0 to 3; null for any other index. */
    static XDanteDeviceSetupScreen* XscreenOfTab(int index);

    static constexpr int C_width = 600;
    static constexpr int C_height = 460;
    static constexpr int C_tabBarDepth = 25;
    static constexpr int C_narrowScreenWidth = 480;

    juce::TextButton doneButton;

    static XDanteDeviceSetupDialog* C_Singleton;
    static XDanteDeviceSetupGeneralScreen* C_generalScreen;
    static XDanteDeviceSetupNetworkScreen* C_networkScreen;
    static XDanteDeviceSetupConfigScreen* C_configScreen;
    static XDanteDeviceSetupChannelScreen* C_channelScreen;
    static XScrollWindow* C_generalScroll;
    static XScrollWindow* C_networkScroll;
    static XScrollWindow* C_configScroll;
    static XScrollWindow* C_channelScroll;

private:
    XDanteDeviceSetupDialog();

    /** Deactivates the screen of the remembered tab and forgets the tab. */
    void xdeactivateRemembered();
    /** Remembers the current tab and activates its screen with the active model. */
    void xactivateCurrent();
    /** Forgets the handed-in model and stops following its destruction. */
    void xforgetHandedInModel();
    static void xshowModal(XDanteDeviceSetupDialog* dialog);

    /** Not owned: the Dante view's model; the dialog follows its destruction. */
    XDanteConnectionDetailDevice* handedInModel = nullptr;
    /** Not owned, kept for reference only. */
    XPhysicalDevice* physicalDevice = nullptr;
    std::unique_ptr<XDanteConnectionDetailDevice> ownModel;
    int rememberedTab = -1;

    JUCE_DECLARE_NON_COPYABLE(XDanteDeviceSetupDialog)
};
