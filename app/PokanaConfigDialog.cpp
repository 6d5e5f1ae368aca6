#include "app/PokanaConfigDialog.h"
#include "app/PokanaTouchLook.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "gui/dialog/XSaveFailedNotice.h"
#include "gui/toolkit/PokanaLookAndFeel.h"
#include "ids/XDeviceID.h"

PokanaConfigDialog* PokanaConfigDialog::C_Singleton = nullptr;
XScrollWindow* PokanaConfigDialog::C_configScroll = nullptr;
PokanaConfigScreen* PokanaConfigDialog::C_configScreen = nullptr;
XScrollWindow* PokanaConfigDialog::C_configAdvanceScroll = nullptr;
PokanaConfigAdvanceScreen* PokanaConfigDialog::C_configAdvanceScreen = nullptr;
PokanaConfigHelpScreen* PokanaConfigDialog::C_helpScreen = nullptr;

namespace
{
// Data: the help of each advanced setting, by action 8 to 11: title and text label entries.
struct XHelpText
{
    DormekDialogScreenAction action;
    int title;
    int text;
};
const XHelpText C_helpTexts[] = {
    { XSCREEN_ACTION_HELP_OFFLINE, 265, 670 },
    { XSCREEN_ACTION_HELP_RESYNC, 273, 671 },
    { XSCREEN_ACTION_HELP_POLLING, 534, 672 },
    { XSCREEN_ACTION_HELP_READ_MODE, 667, 673 },
};

XScrollWindow* makeScroll(juce::Component* screen)
{
    auto* scroll = new XScrollWindow();
    scroll->setScrollBarsShown(true, false, false, false);
    scroll->XsetScrollBarThickness(15);
    scroll->getVerticalScrollBar().setLookAndFeel(XSystemSetting::C_Singleton.dadazLookAndFeel.get());
    scroll->setViewedComponent(screen, false);
    return scroll;
}

/** Row selection of an interval in seconds: the first item whose bound the value stays under, or
    −1 (keep the row as it is) above the last bound. */
int intervalItem(int value, const int* bounds, int count, int lastInclusive)
{
    for (int i = 0; i < count; ++i)
        if (value < bounds[i])
            return i;
    return value <= lastInclusive ? count : -1;
}
} // namespace

PokanaConfigDialog* PokanaConfigDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new PokanaConfigDialog();
    return C_Singleton;
}

void PokanaConfigDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

PokanaConfigDialog::PokanaConfigDialog()
{
    PokanaTouchLook::XapplyLabelLook(notice, PokanaTouchLook::medium, PokanaTouchLook::C_green,
                                     juce::Justification::centredTop);
    notice.setText(XLiteral::XgetText(25), juce::dontSendNotification);
    addAndMakeVisible(notice);
    const std::pair<juce::TextButton*, int> buttons[] = { { &basicButton, 665 }, { &advancedButton, 666 },
                                                          { &okButton, 943 }, { &cancelButton, 80 } };
    for (auto& [button, entry] : buttons)
    {
        button->setButtonText(XLabelText::XgetText(entry));
        PokanaTouchLook::XapplyTouchLook(*button);
        button->addListener(this);
        addChildComponent(button);
    }
    advancedButton.setVisible(true);
    okButton.setVisible(true);
    cancelButton.setVisible(true);

    C_configScreen = new PokanaConfigScreen();
    C_configAdvanceScreen = new PokanaConfigAdvanceScreen();
    C_helpScreen = new PokanaConfigHelpScreen();
    C_configScroll = makeScroll(C_configScreen);
    C_configAdvanceScroll = makeScroll(C_configAdvanceScreen);
    addAndMakeVisible(C_configScroll);
    addChildComponent(C_configAdvanceScroll);
    addChildComponent(C_helpScreen);
    C_configScreen->XaddScreenListener(this);
    C_configAdvanceScreen->XaddScreenListener(this);
    C_helpScreen->XaddScreenListener(this);
    setSize(480, 260);
}

PokanaConfigDialog::~PokanaConfigDialog()
{
    for (auto* scroll : { C_configScroll, C_configAdvanceScroll })
        if (scroll != nullptr)
            scroll->setViewedComponent(nullptr, false);
    delete C_configScroll;
    delete C_configAdvanceScroll;
    delete C_configScreen;
    delete C_configAdvanceScreen;
    delete C_helpScreen;
    C_configScroll = C_configAdvanceScroll = nullptr;
    C_configScreen = nullptr;
    C_configAdvanceScreen = nullptr;
    C_helpScreen = nullptr;
}

void PokanaConfigDialog::XloadDialogData()
{
    auto& s = XSystemSetting::C_Singleton;
    auto& basic = *C_configScreen;
    basic.languageList.clear(juce::dontSendNotification);
    for (int i = 0; i < XSystemSetting::C_languageCount; ++i)
        if (i != 4 || XOem::C_CurrentOEM == 0)
            basic.languageList.addItem(XSystemSetting::C_languageName[i], i + 1);
    basic.languageList.setSelectedId(s.language + 1, juce::dontSendNotification);
    {
        const juce::ScopedLock identity(s.systemDeviceLock);
        basic.deviceName.setText(s.systemDevice != nullptr ? s.systemDevice->name : juce::String(),
                                 juce::dontSendNotification);
    }
    juce::StringArray addresses;
    XUtility::XgetSystemFilteredIPAddressList(addresses);
    basic.ipList.clear(juce::dontSendNotification);
    for (int i = 0; i < addresses.size(); ++i)
        basic.ipList.addItem(addresses[i], i + 1);
    const int found = addresses.indexOf(s.lastUsedIP);
    if (found >= 0)
        basic.ipList.setSelectedId(found + 1, juce::dontSendNotification);
    else if (s.lastUsedIP.isNotEmpty())
    {
        basic.ipList.addItem(s.lastUsedIP, addresses.size() + 1);
        basic.ipList.setSelectedId(addresses.size() + 1, juce::dontSendNotification);
    }
    basic.macAddress.setText(s.lastUsedMAC, juce::dontSendNotification);

    auto& advanced = *C_configAdvanceScreen;
    const auto select = [](juce::ComboBox& list, int item) {
        if (item >= 0)
            list.setSelectedItemIndex(item, juce::dontSendNotification);
    };
    static const int offlineBounds[] = { 4, 7 };
    static const int periodBounds[] = { 1, 6, 11, 31, 61, 121 };
    select(advanced.lists[PokanaConfigAdvanceScreen::C_offlineRow], intervalItem(s.offlineTolerance, offlineBounds, 2, 12));
    select(advanced.lists[PokanaConfigAdvanceScreen::C_resyncRow], intervalItem(s.dspPeriodicRead, periodBounds, 6, 300));
    select(advanced.lists[PokanaConfigAdvanceScreen::C_pollingRow],
           intervalItem(s.dsp3rdPartyPeriodicRead, periodBounds, 6, 300));
    select(advanced.lists[PokanaConfigAdvanceScreen::C_readModeRow], s.fullParamRead ? 1 : 0);
}

void PokanaConfigDialog::xswitchTo(bool basic)
{
    basicShown = basic;
    C_configScroll->setVisible(basic);
    C_configAdvanceScroll->setVisible(!basic);
    basicButton.setVisible(!basic);
    advancedButton.setVisible(basic);
    screenIndex = basic ? 0 : 1;
    resized();
}

void PokanaConfigDialog::buttonClicked(juce::Button* button)
{
    if (button == &advancedButton)
    {
        if (basicShown)
            xswitchTo(false);
    }
    else if (button == &basicButton)
    {
        if (!basicShown)
            xswitchTo(true);
    }
    else if (button == &okButton)
    {
        xswitchTo(true);
        if (!xstoreSettings())
            XSaveFailedNotice::XshowSettingsSaveFailed();
        XreportDialogResult(*this, 1);
    }
    else if (button == &cancelButton)
    {
        xswitchTo(true);
        XreportDialogResult(*this, 0);
    }
}

bool PokanaConfigDialog::xstoreSettings()
{
    auto& s = XSystemSetting::C_Singleton;
    auto& basic = *C_configScreen;
    auto& advanced = *C_configAdvanceScreen;
    if (const int id = basic.languageList.getSelectedId(); id > 0)
        s.language = id - 1;
    if (const auto ip = basic.ipList.getText(); ip != s.lastUsedIP)
        s.lastUsedIP = ip;
    if (const int id = advanced.lists[PokanaConfigAdvanceScreen::C_offlineRow].getSelectedId(); id >= 1 && id <= 3)
        s.offlineTolerance = PokanaConfigAdvanceScreen::C_offlineToranceTime[id - 1];
    if (const int id = advanced.lists[PokanaConfigAdvanceScreen::C_resyncRow].getSelectedId(); id >= 1 && id <= 7)
        s.dspPeriodicRead = PokanaConfigAdvanceScreen::C_periodic3rdPartyDataSyncTime[id - 1];
    if (const int id = advanced.lists[PokanaConfigAdvanceScreen::C_pollingRow].getSelectedId(); id >= 1 && id <= 7)
        s.dsp3rdPartyPeriodicRead = PokanaConfigAdvanceScreen::C_periodic3rdPartyDataSyncTime[id - 1];
    s.fullParamRead = advanced.lists[PokanaConfigAdvanceScreen::C_readModeRow].getSelectedId() == 2;
    return XSystemSetting::XsaveSystemXML();
}

void PokanaConfigDialog::XdialogScreenActionHandler(DormekDialogScreenAction action)
{
    if (action == XSCREEN_ACTION_LEAVE_HELP)
    {
        XshowScreens(true, false, false);
        return;
    }
    for (const auto& help : C_helpTexts)
        if (help.action == action)
        {
            C_helpScreen->title.setText(XLabelText::XgetText(help.title), juce::dontSendNotification);
            C_helpScreen->text.setText(XLabelText::XgetText(help.text), juce::dontSendNotification);
            XshowScreens(false, true, false);
            return;
        }
}

void PokanaConfigDialog::XshowScreens(bool showSettings, bool showHelp, bool unused)
{
    juce::ignoreUnused(unused);
    auto* current = basicShown ? C_configScroll : C_configAdvanceScroll;
    auto& currentButton = basicShown ? advancedButton : basicButton;
    for (juce::Component* c : { (juce::Component*) current, (juce::Component*) &currentButton,
                                (juce::Component*) &okButton, (juce::Component*) &cancelButton,
                                (juce::Component*) &notice })
        c->setVisible(showSettings);
    C_helpScreen->setVisible(showHelp);
    screenIndex = showHelp ? 2 : (basicShown ? 0 : 1);
    resized();
}

void PokanaConfigDialog::resized()
{
    if (C_configScreen == nullptr)
        return;
    const int w = getWidth(), h = getHeight();
    const bool landscape = h < w;
    int below = 0;
    if (screenIndex == 2)
    {
        C_helpScreen->setSize(w, C_helpScreen->getHeight());
        C_helpScreen->xrepositionScreenElement(h, 0, below);
        C_helpScreen->setTopLeftPosition(0, 0);
        return;
    }
    const int reserved = landscape ? 0 : 170;
    int belowAdvanced = 0;
    C_configScreen->xrepositionScreenElement(h, reserved, below);
    C_configAdvanceScreen->xrepositionScreenElement(h, reserved, belowAdvanced);
    below = juce::jmin(below, belowAdvanced);

    const int settingsWidth = landscape ? 13 * w / 20 : w;
    for (auto* scroll : { C_configScroll, C_configAdvanceScroll })
        scroll->setSize(settingsWidth, landscape ? h : h - below);
    C_configScreen->setSize(settingsWidth - 15, C_configScreen->getHeight());
    C_configAdvanceScreen->setSize(settingsWidth - 15, C_configAdvanceScreen->getHeight());

    auto& switchButton = basicShown ? advancedButton : basicButton;
    if (landscape)
    {
        const int right = 7 * w / 20;
        const int b = (int) (0.9 * right);
        const int x = (right - b) / 2 + settingsWidth;
        const int y = (h - 255) / 2;
        switchButton.setBounds(x, y, b, 55);
        okButton.setBounds(x, y + 70, b, 55);
        cancelButton.setBounds(x, y + 140, b, 55);
        notice.setBounds(x, y + 215, b, 60);
    }
    else
    {
        const int c = juce::jmin((int) (0.9 * w), 350);
        const int half = (int) (0.48 * c);
        const int x = (w - c) / 2, y = h - below;
        switchButton.setBounds(x, y, c, 55);
        okButton.setBounds(x, y + 65, half, 55);
        cancelButton.setBounds(x + c - half, y + 65, half, 55);
        notice.setBounds(x, y + 130, c, 60);
    }
}
