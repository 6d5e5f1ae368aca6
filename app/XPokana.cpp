#include "app/XPokana.h"
#include "app/XDisplayEventWake.h"
#include "app/XSleepingTooltipWindow.h"
#include "app/PokanaPasswordDialog.h"
#include "gui/control/XControlDisplay.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIPicture.h"
#include "model/device/XKaltorControlDevice.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"

const juce::String XPokana::C_nullIPAddress = "0.0.0.0";
const char* const XPokana::C_panelFileName = "ControlPanelConfig.xml";
const char* const XPokana::C_unfinishedUploadsFolderName = "UnfinishedUploads";
const char* const XPokana::C_noNetworkMac = "00-00-00-00-00-66";

namespace
{
constexpr int C_shutdownLiteral = 21;
constexpr int C_noPanelLabel = 1001;
constexpr int C_pageSizeLabel = 647;
constexpr juce::uint32 C_titleColour = 0xFF5DAF33;
constexpr juce::uint32 C_shutdownBackground = 0x99000000;

/** The splash logo's height for its width (the logo's proportions). */
int logoHeightFor(int width) { return width * 123 / 527; }
} // namespace

XPokanaWarning::XPokanaWarning(const juce::String& text)
{
    message.setText(text, juce::dontSendNotification);
    message.setJustificationType(juce::Justification::centred);
    message.setColour(juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible(message);
    addAndMakeVisible(okButton);
    okButton.onClick = [this] {
        // Taken away after the click has been handled.
        juce::Component::SafePointer<juce::Component> self(this);
        juce::MessageManager::callAsync([self] {
            if (self != nullptr)
                if (auto* parent = self->getParentComponent())
                    parent->removeChildComponent(self.getComponent());
        });
    };
}

void XPokanaWarning::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFFF0F0F0));
    g.setColour(juce::Colours::darkgrey);
    g.drawRect(getLocalBounds(), 2);
}

void XPokanaWarning::resized()
{
    auto area = getLocalBounds().reduced(12);
    okButton.setBounds(area.removeFromBottom(36).withSizeKeepingCentre(100, 36));
    message.setBounds(area);
}

XPokana::XPokana()
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    auto& s = XSystemSetting::C_Singleton;
    identifyLabel.setColour(juce::Label::backgroundColourId, juce::Colour(C_identifyColour).withAlpha((juce::uint8) 0x80));
    periodicIntervalMs = xsettingMilliseconds(s.dsp3rdPartyPeriodicRead, "DSP_3RD_PARTY_PERIODIC_READ");
    const bool savedSize = s.lastControlWidth != 0 && s.lastControlHeight != 0;
    setSize(savedSize ? s.lastControlWidth : 800, savedSize ? s.lastControlHeight : 480);
    tooltipWindow = std::make_unique<XSleepingTooltipWindow>(*this);
    s.networkUnavailable = false;
}

XPokana::~XPokana()
{
    stopTimer();
    // The page displays go first; then the network, each service thread within 10000 ms, and the
    // design. The application's shutdown deletes the singletons afterwards.
    xdismissActiveDialog();
    if (auto* dialog = PokanaPasswordDialog::C_Singleton)
        dialog->XremoveDialogButtonListener(this);
    if (menuBar != nullptr)
        menuBar->XremoveListener(this);
    xdiscardPages();
    XGUIPicture::XstopWorker();
    xstopNetworkServices();
    XcleanupLEDProxyList();
    controlDevice.reset();
    // The copies held for pasting go with the main component.
    XBaseEditor::XclearCopyBuffer();
}

void XPokana::XcheckAndPrepareToExitApplication()
{
    messageLabel.setColour(juce::Label::backgroundColourId, juce::Colour(C_shutdownBackground));
    messageLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    messageLabel.setFont(juce::Font(25.0f, juce::Font::plain));
    messageLabel.setText(XLiteral::XgetText(C_shutdownLiteral), juce::dontSendNotification);
    messageLabel.setJustificationType(juce::Justification::centred);
    messageLabel.setBounds(0, 0, getWidth(), getHeight());
    messageLabel.setVisible(true);
    addAndMakeVisible(messageLabel);
    messageLabel.toFront(false);
}

void XPokana::XClearAllGroupDeviceRequest()
{
    XLogger::Xlog(XLOG_ERROR, "XPokana::XClearAllGroupDeviceRequest: Unexpected call.");
}

void XPokana::XUpdateGroupDeviceRequest(unsigned long long*, int)
{
    XLogger::Xlog(XLOG_ERROR, "XPokana::XUpdateGroupDeviceRequest: Unexpected call.");
}

void XPokana::XProcessUpdateTCPCommandTarget(int, DormekKaltorCommandID, unsigned char*, unsigned int, unsigned char*,
                                             unsigned int)
{
    XLogger::Xlog(XLOG_ERROR, "XPokana::XProcessUpdateTCPCommandTarget: Unexpected call.");
}

// ---------------------------------------------------------------- drawing and layout

void XPokana::paintOverChildren(juce::Graphics&)
{
    // A paint may have read events off the display's connection along with its replies.
    XDisplayEventWake::XnotePaint();
}

void XPokana::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::Colours::black);
    if (splashShown)
    {
        const int logoWidth = (int) (juce::jmin(w, h) * 0.5);
        const int logoHeight = logoHeightFor(logoWidth);
        if (splashLogo.isValid())
            g.drawImage(splashLogo, (w - logoWidth) / 2, (h - logoHeight - 55) / 2, logoWidth, logoHeight, 0, 0,
                        splashLogo.getWidth(), splashLogo.getHeight());
        const double titleFactor = w <= h ? 0.28 : 0.37;
        const double versionFactor = w <= h ? 0.9 : 0.67;
        g.setColour(juce::Colour(C_titleColour));
        g.setFont(20.0f);
        g.drawText(XSystemSetting::C_Singleton.applicationTitle.isNotEmpty() ? XSystemSetting::C_Singleton.applicationTitle
                                                                             : juce::String("ZMO Dozad"),
                   (w - 350) / 2, (int) (h * titleFactor + logoHeight), 350, 25,
                   juce::Justification::centredTop, true);
        g.setColour(juce::Colours::white);
        g.setFont(15.0f);
        g.drawText("V " + XSystemSetting::C_Singleton.softwareVersion, (w - 350) / 2, (int) (h * versionFactor), 350,
                   25, juce::Justification::centredTop, true);
        return;
    }
    if (dialogShown || !panelLoadFailed)
        return;

    const int logoWidth = (int) (w * 0.28);
    const int logoY = w <= h ? (int) (h * 0.09) : (int) (h * 0.12);
    if (splashLogo.isValid())
        g.drawImage(splashLogo, (w - logoWidth) / 2, logoY, logoWidth, logoHeightFor(logoWidth), 0, 0,
                    splashLogo.getWidth(), splashLogo.getHeight());
    g.setColour(juce::Colours::white);
    g.setFont(28.0f);
    const int textY = (int) (h * 0.05) + (int) (h * 0.32) + (w <= h ? 80 : 56);
    g.drawFittedText(XLabelText::XgetText(C_noPanelLabel), 0, textY, w, 60, juce::Justification::centredTop, 3);
}

void XPokana::xfitPageDisplay(XControlDisplay& display)
{
    const int w = getWidth(), h = getHeight();
    const int pageW = display.XgetContainerWidth(), pageH = display.XgetContainerHeight();
    if (pageW <= 0 || pageH <= 0 || w <= 0 || h <= 0)
    {
        display.setTransform({});
        display.setBounds(0, 0, w, h);
        return;
    }
    const double scale = juce::jmin((double) w / pageW, (double) h / pageH);
    display.setTransform(juce::AffineTransform::scale((float) scale));
    display.setBounds(0, 0, (int) (w / scale), (int) (h / scale));
}

void XPokana::resized()
{
    const int w = getWidth(), h = getHeight();
    menuBarHeight = h >= 1100 ? 150 : 100;
    if (menuBar != nullptr)
    {
        menuBar->barHeight = menuBarHeight;
        menuBar->pageWidth = w;
        menuBar->pageHeight = h;
        menuBar->infoText = XLabelText::XgetText(C_pageSizeLabel) + juce::String(w) + " x " + juce::String(h);
        menuBar->setBounds(0, h - menuBarHeight, w, menuBarHeight);
    }
    for (auto* display : pageDisplays)
        xfitPageDisplay(*display);
    identifyLabel.setBounds(0, 0, w, h);
    messageLabel.setBounds(0, 0, w, h);
    if (activeDialog != nullptr)
        activeDialog->setBounds(0, 0, w, h);

    auto& s = XSystemSetting::C_Singleton;
    if (s.lastControlWidth == w && s.lastControlHeight == h)
        return;
    s.lastControlWidth = w;
    s.lastControlHeight = h;
    XSystemSetting::XsaveSystemXML();
}

void XPokana::mouseDown(const juce::MouseEvent&)
{
    // A press on the background, outside any page, shows the menu bar as an upward swipe does.
    XdisplaySwipeRequest(XSWIPE_UP);
}

void XPokana::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Changes of the LED value proxies: shown once the panel's LED pages are loaded.
}
