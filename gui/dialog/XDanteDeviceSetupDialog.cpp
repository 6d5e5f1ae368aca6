/*
 * Runs a single tabbed dialog whose four screens share one Dante detail model, either handed in by
 * the caller or made here for a physical device. Opening it first picks the model and then
 * activates the screen of the current tab; switching tabs moves the binding from the old screen to
 * the new one. rememberedTab records which screen was bound last, with -1 for none. Whichever way
 * a model is replaced or given up by the dialog, the bound screen is deactivated before the model
 * is released.
 */
#include "gui/dialog/XDanteDeviceSetupDialog.h"

#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/dialog/XDanteDeviceSetupChannelScreen.h"
#include "gui/dialog/XDanteDeviceSetupConfigScreen.h"
#include "gui/dialog/XDanteDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDanteDeviceSetupNetworkScreen.h"
#include "gui/toolkit/XModalDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "object/XBaseObject.h"

// The screens and scroll windows are class-wide pointers that the constructor fills and the
// destructor hands over for deletion. A second dialog object would overwrite them, so instances
// should come from XgetInstance.
XDanteDeviceSetupDialog* XDanteDeviceSetupDialog::C_Singleton = nullptr;
XDanteDeviceSetupGeneralScreen* XDanteDeviceSetupDialog::C_generalScreen = nullptr;
XDanteDeviceSetupNetworkScreen* XDanteDeviceSetupDialog::C_networkScreen = nullptr;
XDanteDeviceSetupConfigScreen* XDanteDeviceSetupDialog::C_configScreen = nullptr;
XDanteDeviceSetupChannelScreen* XDanteDeviceSetupDialog::C_channelScreen = nullptr;
XScrollWindow* XDanteDeviceSetupDialog::C_generalScroll = nullptr;
XScrollWindow* XDanteDeviceSetupDialog::C_networkScroll = nullptr;
XScrollWindow* XDanteDeviceSetupDialog::C_configScroll = nullptr;
XScrollWindow* XDanteDeviceSetupDialog::C_channelScroll = nullptr;

namespace
{
/** The object ID of the Dante connection-detail model. */
constexpr DormekObjectID C_detailModelID = 702000;

XScrollWindow* xmakeScroll(juce::Component& screen)
{
    auto* scroll = new XScrollWindow();
    // The false leaves ownership of the screen with the dialog, which deletes screen and scroll
    // window as a pair in its destructor.
    scroll->setViewedComponent(&screen, false);
    return scroll;
}
} // namespace

XDanteDeviceSetupDialog::XDanteDeviceSetupDialog() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop)
{
    doneButton.setButtonText(XLabelText::XgetText(219));
    doneButton.addListener(this);
    addAndMakeVisible(doneButton);
    C_generalScreen = new XDanteDeviceSetupGeneralScreen();
    C_generalScroll = xmakeScroll(*C_generalScreen);
    C_networkScreen = new XDanteDeviceSetupNetworkScreen();
    C_networkScroll = xmakeScroll(*C_networkScreen);
    C_configScreen = new XDanteDeviceSetupConfigScreen();
    C_configScroll = xmakeScroll(*C_configScreen);
    C_channelScreen = new XDanteDeviceSetupChannelScreen();
    C_channelScroll = xmakeScroll(*C_channelScreen);
    // The dialog deletes the scroll windows itself: the tabs never own them.
    const auto colour = XGUIConstant::C_dialogScreenBackgroundColour;
    // The order of these calls fixes the tab indices, and XscreenOfTab must list the screens in
    // the same order.
    addTab(XLabelText::XgetText(186), colour, C_generalScroll, false);
    addTab(XLabelText::XgetText(187), colour, C_networkScroll, false);
    addTab(XLabelText::XgetText(354), colour, C_configScroll, false);
    addTab(XLabelText::XgetText(190), colour, C_channelScroll, false);
    setTabBarDepth(C_tabBarDepth);
    setBounds(0, 0, C_width, C_height);
}

XDanteDeviceSetupDialog::~XDanteDeviceSetupDialog()
{
    // The window may have been closed without Done: the current screen is still bound.
    xdeactivateRemembered();
    // Covers the other tabs as well, so that no screen is still bound when the models are let go
    // below.
    for (int i = 0; i < 4; ++i)
        if (auto* screen = XscreenOfTab(i))
            screen->XdeActivateScreen();
    xforgetHandedInModel();
    physicalDevice = nullptr;
    doneButton.removeListener(this);
    // The tabs refer to the scroll windows as their content, so they are cleared before those
    // windows are deleted.
    clearTabs();
    XConsoleDialogFrame::XdeleteScreen(C_generalScreen, C_generalScroll);
    XConsoleDialogFrame::XdeleteScreen(C_networkScreen, C_networkScroll);
    XConsoleDialogFrame::XdeleteScreen(C_configScreen, C_configScroll);
    XConsoleDialogFrame::XdeleteScreen(C_channelScreen, C_channelScroll);
    ownModel.reset();
}

XDanteDeviceSetupDialog* XDanteDeviceSetupDialog::XgetInstance()
{
    // Made on first use and kept after Done, so later openings find the same screens and the same
    // current tab. XdeleteInstance ends its life, and the next call here builds a new one.
    if (C_Singleton == nullptr)
        C_Singleton = new XDanteDeviceSetupDialog();
    return C_Singleton;
}

void XDanteDeviceSetupDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

void XDanteDeviceSetupDialog::xshowModal(XDanteDeviceSetupDialog* dialog)
{
    XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(185), true, false, 0);
}

void XDanteDeviceSetupDialog::XopenForDevice(XPhysicalDevice* device)
{
    auto* dialog = XgetInstance();
    dialog->XsetupPhysicalDevice(device);
    xshowModal(dialog);
}

void XDanteDeviceSetupDialog::XopenForModel(XDanteConnectionDetailDevice* model)
{
    // No model means no dialog at all, in contrast to XopenForDevice, which passes its device on
    // unchecked.
    if (model == nullptr)
        return;
    auto* dialog = XgetInstance();
    dialog->XsetupDanteDevice(model);
    xshowModal(dialog);
}

XDanteDeviceSetupScreen* XDanteDeviceSetupDialog::XscreenOfTab(int index)
{
    switch (index)
    {
        case 0: return C_generalScreen;
        case 1: return C_networkScreen;
        case 2: return C_configScreen;
        case 3: return C_channelScreen;
        // Also covers -1, so callers can pass rememberedTab or a cleared tab index and simply test
        // the result.
        default: return nullptr;
    }
}

XDanteConnectionDetailDevice* XDanteDeviceSetupDialog::XgetActiveModel() const
{
    // The two setup methods keep at most one of the models: XsetupPhysicalDevice forgets the one
    // handed in, and XsetupDanteDevice resets the dialog's own.
    return handedInModel != nullptr ? handedInModel : ownModel.get();
}

void XDanteDeviceSetupDialog::xdeactivateRemembered()
{
    if (auto* screen = XscreenOfTab(rememberedTab))
        screen->XdeActivateScreen();
    rememberedTab = -1;
}

void XDanteDeviceSetupDialog::xactivateCurrent()
{
    // Recorded even without a model, in which case no screen is activated.
    rememberedTab = getCurrentTabIndex();
    auto* model = XgetActiveModel();
    if (auto* screen = XscreenOfTab(rememberedTab))
        if (model != nullptr)
            screen->XactivateScreen(model, true);
}

void XDanteDeviceSetupDialog::xforgetHandedInModel()
{
    // The model belongs to the caller and may outlive this dialog, so the registration has to be
    // withdrawn before the pointer is cleared.
    if (handedInModel != nullptr)
        handedInModel->XremoveDestroyedListener(this);
    handedInModel = nullptr;
}

void XDanteDeviceSetupDialog::XsetupPhysicalDevice(XPhysicalDevice* device)
{
    // The screen still bound leaves its model before the next one is bound, so no edit stays
    // marked and the device's values are shown again.
    xdeactivateRemembered();
    xforgetHandedInModel();
    physicalDevice = device;
    std::unique_ptr<XDanteConnectionDetailDevice> made(
        dynamic_cast<XDanteConnectionDetailDevice*>(XBaseObject::XcreateObject(C_detailModelID, nullptr, device)));
    // After a failure ownModel becomes null below, and xactivateCurrent then leaves the screens
    // unbound.
    if (made == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XDanteDeviceSetupDialog::XsetupPhysicalDevice: cannot make the Dante model");
    ownModel = std::move(made); // the previous own model goes; a screen bound to it unbinds itself
    xactivateCurrent();
    resized();
}

void XDanteDeviceSetupDialog::XsetupDanteDevice(XDanteConnectionDetailDevice* model)
{
    // Same order as in XsetupPhysicalDevice: the bound screen lets go first, because its model may
    // be the one that ownModel.reset() deletes further down.
    xdeactivateRemembered();
    xforgetHandedInModel();
    handedInModel = model;
    if (model != nullptr)
        model->XaddDestroyedListener(this);
    physicalDevice = nullptr;
    ownModel.reset();
    // A null model leaves the dialog empty, with no screen bound and neither kind of model held.
    if (model == nullptr)
        return;
    xactivateCurrent();
    resized();
}

void XDanteDeviceSetupDialog::XcomponentDestroyedHandler(XBaseObject* destroyed)
{
    if (handedInModel == nullptr || destroyed != static_cast<XBaseObject*>(handedInModel))
        return;
    // The bound screen hears of it too and unbinds itself; the dialog only forgets the model.
    handedInModel = nullptr;
    rememberedTab = -1;
}

void XDanteDeviceSetupDialog::currentTabChanged(int newIndex, const juce::String&)
{
    auto* model = XgetActiveModel();
    // JUCE selects the first tab as it is added, so this is already called from the constructor,
    // before there is a model.
    if (model == nullptr)
        return;
    // The tab bar already reports the new index at this point, so the screen to leave has to come
    // from rememberedTab. Going from tab 0 to tab 3 unbinds the general screen before the channel
    // screen binds the same model.
    if (auto* screen = XscreenOfTab(rememberedTab))
        screen->XdeActivateScreen();
    rememberedTab = newIndex;
    if (auto* screen = XscreenOfTab(newIndex))
        screen->XactivateScreen(model, true);
}

void XDanteDeviceSetupDialog::buttonClicked(juce::Button* button)
{
    if (button != &doneButton)
        return;
    // The screen is unbound while its model still exists; the model is released after that, and
    // the result is reported last. The dialog object itself stays for the next opening.
    if (auto* screen = XscreenOfTab(getCurrentTabIndex()))
        screen->XdeActivateScreen();
    rememberedTab = -1;
    xforgetHandedInModel();
    physicalDevice = nullptr;
    ownModel.reset();
    XreportDialogResult(*this, 0);
}

void XDanteDeviceSetupDialog::paint(juce::Graphics& g)
{
    juce::TabbedComponent::paint(g);
    g.setColour(juce::Colours::grey);
    g.drawRect(getLocalBounds(), 1);
}

void XDanteDeviceSetupDialog::resized()
{
    juce::TabbedComponent::resized();
    const int w = getWidth(), h = getHeight();
    doneButton.setBounds((w - 74) / 2, h - 44, 70, 30);
    // Screens are 20 pixels narrower than their scroll windows, but not narrower than
    // C_narrowScreenWidth, below which the scroll window shows just a part of them.
    const int screenWidth = juce::jmax(C_narrowScreenWidth, w - 24);
    for (auto* scroll : { C_generalScroll, C_networkScroll, C_configScroll, C_channelScroll })
        if (scroll != nullptr)
            scroll->setSize(w - 4, h - 79);
    for (int i = 0; i < 4; ++i)
        if (auto* screen = XscreenOfTab(i))
            screen->setSize(screenWidth, screen->getHeight());
}
