/*
 * Decides which rows of identity, security and download controls a device gets, stacks them from
 * the top down and runs what their buttons ask for. XactivateScreen fills rowShown and rowTop, and
 * resized and paint work from those arrays, so a new row has to be handled in all three. Renaming
 * runs around editingName, with the name field listening only while an edit is open. The log
 * download runs around logRequested: one press asks the device to prepare the archive, the timer
 * watches for it, and a later press saves it. The three downloads share xchooseSaveFile and look
 * the device up again once a file is chosen.
 */
#include "gui/dialog/XDeviceSetupGeneralScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XTooltips.h"
#include "core/XUtility.h"
#include "gui/toolkit/XFileChooser.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "net/XKaltorMessage.h"
#include "net/XKaltorService.h"
#include "net/XKaltorSystemTargetID.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorDeviceProxy.h"

namespace
{
/** Asks for a file to save into and hands the choice on; the folder of a confirmed choice becomes
    the last-used folder. Nothing happens for a cancelled chooser or a screen gone meanwhile. */
void xchooseSaveFile(juce::Component* screen, const juce::String& title, const juce::String& pattern,
                     std::function<void(const juce::File&)> use)
{
    // The settings singleton is set up on first use, so this has to precede the read of
    // lastBrowsedFolder in the chooser call below.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    // A SafePointer turns null when the component is deleted, so the callback can tell whether the
    // screen outlived the chooser.
    juce::Component::SafePointer<juce::Component> alive(screen);
    XFileChooser::XchooseFile(XFileChooser::XMode::XsaveFile, title, XSystemSetting::C_Singleton.lastBrowsedFolder,
                              pattern, [alive, use = std::move(use)](const juce::File& chosen) {
                                  // A cancelled chooser hands over an empty File; leaving here
                                  // keeps the last-used folder as it was.
                                  if (chosen == juce::File() || chosen.getFullPathName().isEmpty())
                                      return;
                                  // Stored before the screen is checked, so the folder is
                                  // remembered even when the screen has been deleted and nothing
                                  // is saved.
                                  XSystemSetting::C_Singleton.lastBrowsedFolder = chosen.getParentDirectory();
                                  // The callers' callbacks dereference their own SafePointer to
                                  // the same screen without a test. They may do so because use
                                  // runs straight after this check; calling it from anywhere else
                                  // would need a test in each callback.
                                  if (alive != nullptr)
                                      use(chosen);
                              });
}

// Null both for a device without such a proxy and for a proxy without a cached definition. The
// callers therefore test the result before they read a capability such as setPassword or
// remoteReset.
XKaltorDeviceDefinition* xdefinitionOf(XPhysicalDevice* device)
{
    auto* family = XDeviceSetupScreen::XbrivantaProxyOf(device);
    return family != nullptr ? family->XgetDeviceDefinitionCache() : nullptr;
}
} // namespace

// Sets texts and listeners but adds no child: XactivateScreen decides for the bound device which
// buttons are put on the screen. The name field gets no listener here, because it listens only
// during an edit.
XDeviceSetupGeneralScreen::XDeviceSetupGeneralScreen()
{
    nameEditor.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    nameCancelButton.setButtonText(XLabelText::XgetText(80));
    modifyButton.setButtonText(XLabelText::XgetText(220));
    clearPasswordButton.setButtonText(XLabelText::XgetText(222));
    changePasswordButton.setButtonText(XLabelText::XgetText(223));
    diagnosticButton.setButtonText(XLabelText::XgetText(786));
    diagnosticButton.setTooltip(XTooltips::XgetTooltip(178));
    backupButton.setButtonText(XLabelText::XgetText(822));
    backupButton.setTooltip(XTooltips::XgetTooltip(186));
    logButton.setButtonText(XLabelText::XgetText(991));
    logButton.setTooltip(XTooltips::XgetTooltip(234));
    rebootButton.setButtonText(XLabelText::XgetText(218));
    for (auto* button : { &nameCancelButton, &modifyButton, &clearPasswordButton, &changePasswordButton,
                          &diagnosticButton, &backupButton, &logButton, &rebootButton })
        button->addListener(this);
}

// The base version of XdeActivateScreen is named explicitly, so the rename and log button resets
// of this class's own version are skipped while the screen is going away. Removing a listener that
// was not registered does nothing in JUCE, so no edit has to be open.
XDeviceSetupGeneralScreen::~XDeviceSetupGeneralScreen()
{
    stopTimer();
    nameEditor.removeListener(this);
    XDeviceSetupScreen::XdeActivateScreen();
}

juce::String XDeviceSetupGeneralScreen::xdeviceName() const
{
    return boundDevice != nullptr && boundDevice->proxy != nullptr ? boundDevice->proxy->XgetDeviceName()
                                                                   : juce::String();
}

// Can be called again for another device without a deactivation in between: it stops the poll,
// forgets a pending log request, closes an open edit and rebuilds the child list from nothing. The
// base call comes first because xdeviceName reads boundDevice, not the argument.
void XDeviceSetupGeneralScreen::XactivateScreen(XPhysicalDevice* device)
{
    XDeviceSetupScreen::XactivateScreen(device);
    stopTimer();
    logRequested = false;
    xresetLogButton();

    // Each cast yields null for a device of another family, and for a null device, so the row
    // conditions below can be plain null tests. Without a family proxy the password counts as not
    // valid.
    auto* brivanta = dynamic_cast<XBrivantaPhysicalDevice*>(device);
    auto* family = XbrivantaProxyOf(device);
    auto* definition = xdefinitionOf(device);
    auto* dspDevice = dynamic_cast<XKaltorDSPPhysicalDevice*>(device);
    auto* dspProxy = device != nullptr ? dynamic_cast<XKaltorDSPDeviceProxy*>(device->proxy) : nullptr;
    const bool passwordValid = family != nullptr && family->XisDevicePasswordValid();

    for (auto& shown : rowShown)
        shown = false;
    // Name and identity need just a device. The password is required for the backup and the reboot
    // but not for the diagnostic report, and the log row depends on the device class alone. Being
    // offline hides no row; it disables buttons instead.
    rowShown[C_nameRow] = rowShown[C_identityRow] = device != nullptr;
    rowShown[C_securityRow] = brivanta != nullptr && definition != nullptr && definition->setPassword;
    rowShown[C_backupRow] = dspDevice != nullptr && dspProxy != nullptr && dspProxy->projectBackupAvailable.load()
                            && passwordValid;
    rowShown[C_diagnosticRow] = dspDevice != nullptr && dspProxy != nullptr
                                && dspProxy->diagnosticResultAvailable.load();
    rowShown[C_logRow] = dspDevice != nullptr || dynamic_cast<XQVLBrynaPhysicalDevice*>(device) != nullptr;
    rowShown[C_resetRow] = brivanta != nullptr && definition != nullptr && definition->remoteReset && passwordValid;

    const bool online = XisDeviceOnline(device);
    // Takes the buttons off the screen without deleting them, as they are members. What the new
    // device needs is added again below, and a Cancel button left over from an open rename
    // disappears with the rest.
    removeAllChildren();

    // Name row.
    int y = 10;
    rowTop[C_nameRow] = y;
    nameEditor.setText(xdeviceName(), false);
    XsetFieldEnabled(nameEditor, false);
    editingName = false;
    nameEditor.removeListener(this);
    modifyButton.setButtonText(XLabelText::XgetText(220));
    modifyButton.setEnabled(brivanta != nullptr && online && passwordValid);
    if (device != nullptr)
    {
        addAndMakeVisible(nameEditor);
        addAndMakeVisible(modifyButton);
    }
    y = 75;

    // Identity block.
    rowTop[C_identityRow] = y;
    // Without a serial number the identity box loses one 25 pixel line, 130 becoming 105. With y
    // at 75 the next row then starts at 190 instead of 215. paint uses the same serialShown to
    // move the remaining lines up.
    serialShown = device != nullptr && device->XgetDeviceSerialNumber().isNotEmpty();
    identityHeight = serialShown ? 130 : 105;
    y += identityHeight + 10;

    hasPassword = family != nullptr && family->XisDeviceHasPassword();
    if (rowShown[C_securityRow])
    {
        rowTop[C_securityRow] = y;
        // Text 223 is the button's usual label; a device that has no password yet gets 224
        // instead. Clearing is offered only when there is a password to clear.
        changePasswordButton.setButtonText(XLabelText::XgetText(hasPassword ? 223 : 224));
        changePasswordButton.setEnabled(online);
        clearPasswordButton.setEnabled(online && hasPassword);
        addAndMakeVisible(changePasswordButton);
        addAndMakeVisible(clearPasswordButton);
        // A row box is 55 high in paint, and 10 more separate it from the next one.
        y += 65;
    }
    // A hidden row's buttons are also disabled, so nothing reaches them.
    const auto place = [&](XRow row, juce::Button& button) {
        button.setEnabled(rowShown[row] && online);
        if (!rowShown[row])
            return;
        rowTop[row] = y;
        addAndMakeVisible(button);
        y += 65;
    };
    // The calls run in screen order, since place advances y only for a row that is shown. With a
    // serial number, security and log shown but backup and diagnostic hidden, security sits at
    // 215, log at 280 and a shown reset row at 345, which leaves y at 410 as the screen height.
    place(C_backupRow, backupButton);
    place(C_diagnosticRow, diagnosticButton);
    place(C_logRow, logButton);
    place(C_resetRow, rebootButton);
    // Does for the two password buttons what place does for the others: a button of a hidden row
    // is disabled as well.
    if (!rowShown[C_securityRow])
    {
        changePasswordButton.setEnabled(false);
        clearPasswordButton.setEnabled(false);
    }
    setSize(getWidth(), y);
    // JUCE calls resized from setSize only when the size really changes. Two devices can give the
    // same height with different rows, so the layout is run explicitly to pick up the new rowTop
    // values.
    resized();
    repaint();
}

void XDeviceSetupGeneralScreen::XdeActivateScreen()
{
    // Has to run before the base call unbinds the device: it puts the device's name back into the
    // field through boundDevice, and afterwards there would be no name to read.
    xcancelNameChange();
    logRequested = false;
    xresetLogButton();
    stopTimer();
    XDeviceSetupScreen::XdeActivateScreen();
}

void XDeviceSetupGeneralScreen::xsetLogButton(int label, int tooltip, bool enabled)
{
    logButton.setButtonText(XLabelText::XgetText(label));
    logButton.setTooltip(XTooltips::XgetTooltip(tooltip));
    logButton.setEnabled(enabled);
}

// Back to the first stage of the log download: 991 is the request label, and the button can be
// pressed. timerCallback moves it on to 992 or 993.
void XDeviceSetupGeneralScreen::xresetLogButton()
{
    xsetLogButton(991, 234, true);
}

// Hidden rows are positioned too, from whatever rowTop holds for them, which has no visible effect
// because their buttons are not children then. At a width of 600 the name field covers 195 to 425,
// Modify 430 to 480 and Cancel 480 to 530.
void XDeviceSetupGeneralScreen::resized()
{
    const int w = getWidth();
    nameEditor.setBounds(195, rowTop[C_nameRow] + 20, w - 370, 20);
    modifyButton.setBounds(w - 170, rowTop[C_nameRow] + 20, 50, 25);
    nameCancelButton.setBounds(w - 120, rowTop[C_nameRow] + 20, 50, 25);
    clearPasswordButton.setBounds(w - 250, rowTop[C_securityRow] + 20, 90, 25);
    changePasswordButton.setBounds(w - 160, rowTop[C_securityRow] + 20, 90, 25);
    for (auto [row, button] : { std::pair<int, juce::Button*> { C_backupRow, &backupButton },
                                { C_diagnosticRow, &diagnosticButton },
                                { C_logRow, &logButton } })
        button->setBounds((w - 200) / 2, rowTop[row] + 20, 200, 25);
    rebootButton.setBounds((w - 150) / 2, rowTop[C_resetRow] + 20, 150, 25);
}

void XDeviceSetupGeneralScreen::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    // Label numbers of the box titles, indexed by XRow, so their order must follow the enum.
    static const int titles[C_rowCount] = { 131, 196, 217, 820, 821, 994, 198 };
    for (int row = 0; row < C_rowCount; ++row)
    {
        if (!rowShown[row])
            continue;
        const int height = row == C_identityRow ? identityHeight : 55;
        g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
        g.drawRoundedRectangle(50.0f, (float) rowTop[row], (float) (w - 100), (float) height, 5.0f, 1.0f);
        g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
        g.setFont(XLookAndFeel::C_fontSizeMedium);
        g.drawText(XLabelText::XgetText(titles[row]), 55, rowTop[row] + 2, 400, 15, juce::Justification::centredLeft, true);
    }
    if (!rowShown[C_nameRow])
        return;
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    const auto caption = [&](const juce::String& text, int y, int x = 75, int width = 120) {
        g.drawText(text, x, y, width, 20, juce::Justification::centredLeft, true);
    };
    caption(XLabelText::XgetText(188), rowTop[C_nameRow] + 20);
    const int top = rowTop[C_identityRow];
    // Moves the three lines below the serial number into its place when there is none. With top at
    // 75 the MAC address line is drawn at 120 with a serial number and at 95 without.
    const int d = serialShown ? 0 : -25;
    if (serialShown)
        caption(XLabelText::XgetText(957), top + 20);
    caption(XLabelText::XgetText(21), top + d + 45);
    caption(XLabelText::XgetText(23), top + d + 70);
    caption(XLabelText::XgetText(192), top + d + 95);
    if (boundDevice != nullptr)
    {
        juce::String mac, model;
        if (auto* proxy = boundDevice->proxy)
        {
            const auto bytes = proxy->XgetDeviceMacAddress();
            mac = XUtility::XconvertMacAddressToString(bytes.data());
            model = proxy->XgetDeviceModelDescription();
        }
        if (serialShown)
            caption(boundDevice->XgetDeviceSerialNumber(), top + 20, 195, w - 265);
        caption(mac, top + d + 45, 195, w - 265);
        caption(model, top + d + 70, 195, w - 265);
        caption(boundDevice->XgetDeviceFullVersionString(), top + d + 95, 195, w - 265);
    }
    // The text starts at 75 and is w - 325 wide, so it ends at w - 250, exactly where the Clear
    // button begins.
    if (rowShown[C_securityRow])
        caption(XLiteral::XgetText(hasPassword ? 39 : 38), rowTop[C_securityRow] + 20, 75, w - 325);
}

// ------------------------------------------------------------------------------------ renaming
void XDeviceSetupGeneralScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (&editor != &nameEditor)
        return;
    // A refused or declined name closes the edit and restores the old one; another attempt starts
    // with the Modify button again.
    if (!xapplyNameChange())
        xcancelNameChange();
}

void XDeviceSetupGeneralScreen::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    if (&editor == &nameEditor)
        xcancelNameChange();
}

// Shared by Escape, the Cancel button, a failed apply and deactivation. Each step may be repeated,
// so calling it with no edit open just shows the current name again.
void XDeviceSetupGeneralScreen::xcancelNameChange()
{
    editingName = false;
    nameEditor.removeListener(this);
    XsetFieldEnabled(nameEditor, false);
    nameEditor.setText(xdeviceName(), false);
    modifyButton.setButtonText(XLabelText::XgetText(220));
    removeChildComponent(&nameCancelButton);
}

bool XDeviceSetupGeneralScreen::xapplyNameChange()
{
    // The edit is closed before any message box opens, so a Return or Escape in the field can't
    // start a second apply or a cancel while a question is waiting. The checks below return early
    // and leave the button and field to the caller, which runs xcancelNameChange on false.
    editingName = false;
    nameEditor.removeListener(this);
    auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice);
    if (device == nullptr)
        return false;
    const juce::String oldName = xdeviceName();
    const juce::String newName = nameEditor.getText();
    if (newName == oldName)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(101));
        return false;
    }
    // Trimming serves this test alone; a name with spaces around it is checked and sent exactly as
    // typed.
    if (newName.trim().isEmpty())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(51));
        nameEditor.setText(oldName, false);
        return false;
    }
    if (!XPhysicalDeviceManager::XgetInstance()->XcheckAvailableDeviceName(newName))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(52));
        nameEditor.setText(oldName, false);
        return false;
    }
    // Stays false when the question is answered with No, so the caller's xcancelNameChange puts
    // the old name back.
    bool result = false;
    if (XMessageBox::XshowYesNoMessage(XLiteral::XgetText(103) + "\"" + newName + "\"" + XLiteral::XgetText(36)))
    {
        auto* family = XbrivantaProxyOf(device);
        if (family != nullptr && family->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_SET_DEVICE_NAME, newName))
        {
            // Reports that the command was queued, not that the device has taken the name. The
            // field keeps the typed name, since a true result makes the callers skip
            // xcancelNameChange.
            XMessageBox::XshowInfoMessage(XLiteral::XgetText(49));
            result = true;
        }
        else
        {
            XMessageBox::XshowInfoMessage(XLiteral::XgetText(50));
            nameEditor.setText(oldName, false);
        }
    }
    XsetFieldEnabled(nameEditor, false);
    modifyButton.setButtonText(XLabelText::XgetText(220));
    removeChildComponent(&nameCancelButton);
    return result;
}

// ------------------------------------------------------------------------------------ buttons
void XDeviceSetupGeneralScreen::buttonClicked(juce::Button* button)
{
    if (button == &modifyButton)
    {
        // The Modify button has two roles: the first press opens the field and changes the label
        // to 225, the next one applies what was typed.
        if (!editingName)
        {
            editingName = true;
            modifyButton.setButtonText(XLabelText::XgetText(225));
            XsetFieldEnabled(nameEditor, true);
            nameEditor.addListener(this);
            addAndMakeVisible(nameCancelButton);
            nameEditor.grabKeyboardFocus();
        }
        else if (!xapplyNameChange())
            xcancelNameChange();
    }
    else if (button == &nameCancelButton)
        xcancelNameChange();
    else if (button == &changePasswordButton)
        xchangePassword();
    else if (button == &clearPasswordButton)
        xclearPassword();
    else if (button == &backupButton)
        xdownloadBackup();
    else if (button == &diagnosticButton)
        xdownloadDiagnosticReport();
    else if (button == &logButton)
        xpressLogButton();
    else if (button == &rebootButton)
        xreboot();
}

// ------------------------------------------------------------------------------------ passwords
// Passwords travel upper-cased, as the device compares them; what was typed is emptied as soon as
// it was used and never logged or shown.
bool XDeviceSetupGeneralScreen::xcheckCurrentPassword()
{
    // Nothing to ask for on a device without a password, so setting a first one goes straight to
    // the new password prompts.
    if (!hasPassword)
        return true;
    auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice);
    juce::String typed;
    if (!XMessageBox::XgetUserStringInput(XLabelText::XgetText(223), XLiteral::XgetText(40), typed, true))
        return false;
    // Typing abc1 matches a stored ABC1, as the input is upper-cased before the comparison.
    // Cancelling the prompt has already returned without a message; a mismatch gets warning 47.
    const bool matches = device != nullptr && typed.toUpperCase() == device->XgetDevicePassword();
    typed.clear();
    if (!matches)
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(47));
    return matches;
}

void XDeviceSetupGeneralScreen::xchangePassword()
{
    auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice);
    if (device == nullptr || !xcheckCurrentPassword())
        return;
    juce::String first, second;
    // The second prompt opens only after the first was confirmed, and cancelling either one ends
    // the change silently.
    if (!XMessageBox::XgetUserStringInput(XLabelText::XgetText(223), XLiteral::XgetText(41), first, true)
        || !XMessageBox::XgetUserStringInput(XLabelText::XgetText(223), XLiteral::XgetText(42), second, true))
        return;
    first = first.toUpperCase();
    // Both entries are compared in upper case, so Abc and aBC count as the same password.
    const bool same = first == second.toUpperCase();
    second.clear();
    if (!same)
    {
        first.clear();
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(46));
        return;
    }
    // A password the device took but whose log-in then failed still reports 44: the password was
    // changed all the same.
    const bool set = device->XsetDevicePassword(first) && device->XloginToDevice(first, true);
    first.clear();
    XMessageBox::XshowInfoMessage(XLiteral::XgetText(set ? 43 : 44));
}

void XDeviceSetupGeneralScreen::xclearPassword()
{
    auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice);
    if (device == nullptr || !xcheckCurrentPassword())
        return;
    if (!XMessageBox::XshowYesNoMessage(XLiteral::XgetText(48)))
        return;
    // An empty password stands for no password. The log-in follows only if the device took the
    // change, and both must succeed for message 45.
    const bool cleared = device->XsetDevicePassword(juce::String()) && device->XloginToDevice(juce::String(), true);
    XMessageBox::XshowInfoMessage(XLiteral::XgetText(cleared ? 45 : 44));
}

// ------------------------------------------------------------------------------------ downloads
void XDeviceSetupGeneralScreen::xdownloadBackup()
{
    // Checked before the chooser opens and again in its callback, because the device may have been
    // unbound or replaced while the user was picking a file. The file is read from the device
    // bound at that later moment.
    if (dynamic_cast<XKaltorDSPPhysicalDevice*>(boundDevice) == nullptr)
        return;
    juce::Component::SafePointer<XDeviceSetupGeneralScreen> self(this);
    xchooseSaveFile(this, XLabelText::XgetText(823), "*.pjxml", [self](const juce::File& chosen) {
        if (auto* device = dynamic_cast<XKaltorDSPPhysicalDevice*>(self->boundDevice))
            device->XreadProjectBackupFile(chosen.getFullPathName());
    });
}

void XDeviceSetupGeneralScreen::xdownloadDiagnosticReport()
{
    // The device check comes first, so the question is not put for a device that has no diagnostic
    // report to read.
    if (dynamic_cast<XKaltorDSPPhysicalDevice*>(boundDevice) == nullptr || !XaskOkCancel(XLiteral::XgetText(354)))
        return;
    juce::Component::SafePointer<XDeviceSetupGeneralScreen> self(this);
    xchooseSaveFile(this, XLabelText::XgetText(787), "*", [self](const juce::File& chosen) {
        auto* device = self->boundDevice;
        if (auto* proxy = device != nullptr ? dynamic_cast<XKaltorDSPDeviceProxy*>(device->proxy) : nullptr)
            proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_DIAGNOSTIC_REPORT,
                                         chosen.getFullPathName());
    });
}

// The first press asks for the archive and starts the poll; once logRequested is set, a press
// opens the file chooser. The flag is cleared only by activation or deactivation, so further saves
// need no new request.
void XDeviceSetupGeneralScreen::xpressLogButton()
{
    if (dynamic_cast<XKaltorPhysicalDevice*>(boundDevice) == nullptr)
        return;
    if (!logRequested)
    {
        logRequested = true;
        if (dynamic_cast<XKaltorDeviceProxy*>(boundDevice->proxy) != nullptr)
        {
            // The device only starts preparing its archive; its answer tells nothing more.
            if (auto record = boundDevice->proxy->XcopyDeviceID())
                XKaltorService::XsendTCPCommand(record.get(), DORMEK_KALTOR_CMD_SET,
                                                XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_LOG_PREPARE], "1");
        }
        startTimer(C_logPollMilliseconds);
        return;
    }
    juce::Component::SafePointer<XDeviceSetupGeneralScreen> self(this);
    xchooseSaveFile(this, XLabelText::XgetText(787), "*.gz", [self](const juce::File& chosen) {
        self->logButton.setTooltip({});
        if (auto* device = dynamic_cast<XKaltorPhysicalDevice*>(self->boundDevice))
            device->XreadDiagnosticZipFile(chosen.getFullPathName());
    });
}

// Looks on the device for the archive file and sets the log button to match. The result is applied
// on each tick that has a suitable device, so a file that vanishes disables the button again.
void XDeviceSetupGeneralScreen::timerCallback()
{
    // Ends the poll once the screen is hidden, but this last tick still runs to its end.
    if (!isShowing())
        stopTimer();
    if (dynamic_cast<XKaltorPhysicalDevice*>(boundDevice) == nullptr)
        return;
    bool available = false;
    if (dynamic_cast<XKaltorDeviceProxy*>(boundDevice->proxy) != nullptr)
    {
        auto record = boundDevice->proxy->XcopyDeviceID();
        // Casting a null pointer gives null, so the one test covers both a missing record copy and
        // a record of another type.
        if (dynamic_cast<XKaltorDeviceID*>(record.get()) != nullptr)
        {
            juce::String fileName = XKaltorDeviceProxy::C_diagnosticZipFileName, hash;
            unsigned int size = 0;
            // A file that exists but is still empty counts as not ready.
            available = XKaltorService::XreadDeviceFileInfo(record.get(), fileName, size, hash) && size != 0;
        }
    }
    if (available)
        xsetLogButton(993, 236, true);
    else
        xsetLogButton(992, 235, false);
}

void XDeviceSetupGeneralScreen::xreboot()
{
    auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice);
    if (device == nullptr)
        return;
    // The question contains the device's name, so the user can see which device is about to
    // restart.
    if (!XaskOkCancel(XLiteral::XgetText(31) + xdeviceName() + XLiteral::XgetText(477) + XLiteral::XgetText(36)))
        return;
    if (auto* family = XbrivantaProxyOf(device))
        family->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_REMOTE_RESET);
}
