#pragma once
// The network configuration dialog: lists the panel designs that the Kaltor DSP devices keep,
// asks a chosen design's load password when it has one, asks for confirmation and installs the
// design as the panel file through a temporary file. Reports 1 after YES and 0 after any cancel;
// the owner reads the list screen's designInstalled. One instance for the run. The dialog, its
// screens, the poll and the install run on the message thread; each fetch runs on a pooled proxy
// thread and only writes its local copy, which appears complete or not at all.

#include "app/PokanaConfigConfirmScreen.h"
#include "gui/toolkit/XScrollWindow.h"

class XKaltorDSPDeviceProxy;

class PokanaNetworkConfigScreen : public PokanaBaseScreen, private juce::Timer
{
public:
    PokanaNetworkConfigScreen();
    ~PokanaNetworkConfigScreen() override;

    /** (Re)starts the search: collects the Kaltor DSP proxies whose device holds a design file,
        deletes their old local copies and queues one fetch per device. */
    void XloadDialogData();
    /** The poll: reads the copies that have arrived; builds the list once all have, or on the
        121st poll. */
    void timerCallback() override;
    /** Children back to the buttons, caption and list; every per-device array emptied. */
    void xcleanup();
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The element of the chosen design in its device's local copy (by position and name), parsed
        into document; null when there is none. */
    juce::XmlElement* XfindChosenDesign(std::unique_ptr<juce::XmlElement>& document) const;
    /** The one reader of a device's design file (its local copy's bytes): the document, with its
        designs (the document element's KALTOR_CONTROL_DEVICE children, any case, in file order)
        in designs; null (no designs) for bytes that do not parse (one log line naming source)
        or are over the device-file limit. Any thread. */
    static std::unique_ptr<juce::XmlElement> XreadDesignFile(const void* data, size_t size, const juce::String& source,
                                                             juce::Array<juce::XmlElement*>& designs);
    /** The local copy of the device with this key: the application folder, the key in decimal and
        "PokanaConfig.xml". */
    static juce::File XlocalCopyOf(juce::uint64 deviceKey);
    bool XisSearching() const { return searching; }

    /** The poll's period and the polls after which the list is built all the same. */
    static constexpr int C_pollMilliseconds = 1000;
    static constexpr int C_lastTick = 119;

    int screenWidth = 480, screenHeight = 260;
    juce::StringArray localFiles;
    juce::StringArray deviceNames;
    juce::Array<bool> fetched;
    /** Per device: its designs' names and load passwords in file order; null until read. */
    juce::OwnedArray<juce::StringArray> designNames;
    juce::OwnedArray<juce::StringArray> loadPasswords;
    juce::TextButton refreshButton;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    juce::Label caption;
    juce::ComboBox designList;
    juce::Label status;
    bool searching = false;
    bool designInstalled = false;
    int ticks = 0;
    int chosenDevice = -1;
    int chosenDesign = -1;

private:
    /** Reads one arrived copy into the per-device arrays. */
    void xreadCopy(int device);
    /** Fills the list from what was read and ends the search. */
    void xbuildList();
    /** Width and the parent's height. */
    void xfitToParent();
};

class PokanaNetworkConfigConfirmScreen : public PokanaBaseScreen
{
public:
    PokanaNetworkConfigConfirmScreen();
    ~PokanaNetworkConfigConfirmScreen() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** YES reports 0, CANCEL 3. */
    void buttonClicked(juce::Button* button) override;

    int screenWidth = 480, screenHeight = 260;
    juce::Label warning;
    juce::Label question;
    juce::TextButton yesButton;
    juce::TextButton cancelButton;
};

class PokanaNetworkConfigDialog : public XBaseDialog, public juce::Component
{
public:
    static PokanaNetworkConfigDialog* XgetInstance();
    static void XdeleteInstance();
    ~PokanaNetworkConfigDialog() override;

    /** 4 choice, 13 password, 0 install, 3 cancel; others are ignored. */
    void XdialogScreenActionHandler(DormekDialogScreenAction action) override;
    void resized() override;

    /** Writes the design element as the panel file (header of type 3, the control-device model's
        element, footer) through a temporary file readable by its owner only; false (the old file
        kept) on any failure. */
    static bool XinstallDesign(juce::XmlElement& design, const juce::File& panelFile);

    static PokanaNetworkConfigDialog* C_Singleton;
    /** Owned by the dialog. */
    static XScrollWindow* C_networkConfigScroll;
    static PokanaNetworkConfigScreen* C_networkConfigScreen;
    static PokanaNetworkConfigConfirmScreen* C_confirmScreen;
    static PokanaConfigConfirmScreen* C_passwordScreen;

private:
    PokanaNetworkConfigDialog();
    /** Shows one of list (scroll window), password or confirmation. */
    void xshow(juce::Component* shown);
    /** The chosen design when its load password is empty or equals entry exactly; else null. */
    juce::XmlElement* xacceptedDesign(std::unique_ptr<juce::XmlElement>& document, const juce::String& entry) const;
    /** The load password accepted on the password screen, kept only until the confirmation is
        answered; never logged. */
    juce::String acceptedEntry;
};
