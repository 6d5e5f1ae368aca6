#pragma once
// The touch-panel main component: fills the main window, runs the main loop (its timer, a small
// state machine on the message thread), brings the panel onto the network as a Kaltor touch-panel
// device and answers the commands and file requests a design tool sends to it.
//
// Owned by the main window. Message thread, except the command and file handlers, which the Kaltor
// service calls on the thread of the control connection that carried the request: they touch only
// the own identity (under XSystemSetting::systemDeviceLock), files of the application folder, and
// the main-loop state, which they claim atomically and whose timer they start through a message
// posted to the message thread.

#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include <functional>
#include <limits>

#include "app/XPokanaMenuBar.h"
#include "gui/control/XControlPanelPageChangeListener.h"
#include "gui/toolkit/XBaseDialog.h"
#include "gui/view/XSelectableDisplay.h"
#include "net/XKaltorServiceListener.h"

class XControlDadazPanelLEDComponent;
class XControlDisplay;
class XDSPGenericParameterID;
class XDSPProxy;
class XControlPanelContainer;
class XKaltorControlDevice;

/** A warning over the panel: its text and an "OK" button that takes it away. Owned by the main
    component; message thread. */
class XPokanaWarning : public juce::Component
{
public:
    explicit XPokanaWarning(const juce::String& text);
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Label message;
    juce::TextButton okButton { "OK" };
};

/** What the panel's command handler changes beyond the own identity and the files of the
    application folder: the main loop and the device name. The panel is the one host on the network;
    the handler's reading of a request runs as well on a small stand-in. */
class XPokanaCommandHost
{
public:
    virtual ~XPokanaCommandHost() = default;
    /** Claims the main loop for a command: the state becomes newState when it is one of allowed
        (any state when allowed is empty); then claimed runs (when given), and the loop goes on
        after the delay. False, nothing run, when the loop was busy. Any thread. */
    virtual bool XclaimMainLoop(std::initializer_list<int> allowed, int newState, int delayMilliseconds,
                                const std::function<void()>& claimed) = 0;
    /** The own identity's new name, saved and announced. false when the identity file could not be
        saved (the name holds for this run and is announced). Any thread. */
    virtual bool XchangeDeviceName(const juce::String& name) = 0;
};

class XPokana : public XKaltorControlCommandListener,
                private XPokanaCommandHost,
                public XControlPanelPageChangeListener,
                public XSelectableDisplayListener,
                public XControlMenuBarListener,
                public XDialogButtonListener,
                public juce::ChangeListener,
                public juce::Component,
                private juce::Timer
{
public:
    /** The fields at their start values, the identify label's colour, the size from the settings
        (800 x 480 without a saved size); no timer runs yet (XstartMainLoop). */
    XPokana();
    /** The teardown: the network services stopped (each thread within 10000 ms) and the managers
        unregistered from them, before the application's own shutdown deletes the singletons. */
    ~XPokana() override;

    /** Main-loop states (nextTimerState). */
    enum XMainLoopState
    {
        C_stateNone = 0,
        C_stateStartUp = 1,
        C_stateNetworkStart = 2,
        C_stateQuit = 3,
        C_stateReload = 4,
        C_stateIdentifyOn = 5,
        C_stateIdentifyOff = 6,
        C_stateIdentifyBlink = 7,
        C_statePeriodic = 8
    };

    /** Sets the state and starts the timer with the delay. Message thread. */
    void XstartMainLoop(int state, int delayMilliseconds);
    /** The main loop's next state as it stands. Any thread. */
    int XgetNextTimerState() const { return nextTimerState.load(); }

    /** Covers the window with the shutdown message; the caller then quits. Message thread. */
    void XcheckAndPrepareToExitApplication();
    /** (Re)loads the panel file "ControlPanelConfig.xml" of the application folder: the old
        design torn down, the generic protocols and Lua drivers of the addressed devices started,
        one page display per page in ascending display order (a gap skipped and logged once), the
        LED proxies collected and the first page without a password shown. True when a design was
        loaded (also one without pages); false when the file is missing or does not load.
        Message thread. */
    bool XloadControlPanelFromConfig();
    /** Detaches from every LED value proxy (one use count each) and empties the LED lists. */
    void XcleanupLEDProxyList();

    /** Dialog IDs of the dialogs shown over the pages. */
    enum XDialogID
    {
        C_dialogConfiguration = 1,
        C_dialogNetworkConfiguration = 2,
        C_dialogScreenSelection = 3,
        C_dialogAbout = 4,
        C_dialogNetworkSelection = 5,
        C_dialogPagePassword = 6,
        C_dialogConfigurationPassword = 7,
        C_dialogAccessPassword = 8,
        C_dialogNetworkConfigurationPassword = 9,
        C_dialogExit = 10,
        C_dialogFirstRunAbout = 11
    };

    /** The answer of a dialog shown over the pages (XPokanaDialogs.cpp): the dialog taken away,
        the page and the menu-bar buttons given back, then the page changed, a page logged in, the
        panel unlocked, the next dialog opened, the network address chosen, the panel reloaded or
        the application quit. IDs other than 1 to 11 are ignored. Message thread. */
    void XdialogButtonPressedHandler(int dialogID, int button) override;

    // ---------------------------------------------------------------- page navigation (XPokanaNavigation.cpp)
    /** Shows the page in place of the shown one, without a password check; while the panel is
        locked (access password set, not granted) the access password is asked for it instead.
        An index outside the pages is logged and refused. */
    void xchangePage(int page);
    /** The next unlocked page from first on, wrapping to the start but never returning first − 1;
        −1 when none. */
    int xsearchNextUnlockedPage(int first) const;
    /** Opens the screen selection (dialog 3) above the menu-bar area when no dialog is shown and
        pages exist. */
    void xwaitForAnyPageLogin();
    /** The shown page unsubscribed and taken off the component; currentPage is kept. */
    void xhideControlScreens();
    /** The shown page back after a dialog (not while the panel is locked), the menu bar in front
        when it is on the component. */
    void xrestoreControlScreens();
    /** A page request that honours the panel lock and the page password. */
    void XmenuPageChangeHandler(int page) override;
    /** A menu-bar button (XPokanaDialogs.cpp): exit, configuration, network configuration, About,
        screens, logout or hide. */
    void XmenuButtonActionHandler(DormekControlMenuButtonID button) override;
    /** The shown page logged out; the next unlocked page shown, else the screen selection waits
        for a login. The page-logout button, menu button 5 and the logout time-out. */
    void XlogoutShownPage();

    // ---------------------------------------------------------------- XControlPanelPageChangeListener
    /** The first page of that exact name is requested; no match, nothing happens. */
    void XpageChangeRequestHandler(const juce::String& pageName) override;
    void XpageLogoutRequestHandler() override;
    /** The panel access revoked and asked for again, with or without an access password. */
    void XpanelLogoutRequestHandler() override;

    // ---------------------------------------------------------------- XSelectableDisplayListener (shown page)
    void XdisplaySelectedRequest(XBaseContainer*) override {}
    void XdisplayPresetModifiedRequest(unsigned short) override {}
    /** Up shows the menu bar, down hides it; left and right change page while it is hidden, no
        wrap-around. */
    void XdisplaySwipeRequest(DormekSwipeType swipe) override;
    void XdisplayZoomChangeRequest(float) override {}

    /** The operating system's suspend and resume (Linux delivers neither; tests call them): the
        servers and clients stopped and started again; suspend forgets the logins of password
        pages that log out on time-out, and resume moves off a shown page that lost its login.
        Message thread. */
    void XsuspendNetwork();
    void XresumeNetwork();

    // ---------------------------------------------------------------- XKaltorControlCommandListener
    // The command and file handlers answer through the static readers below.
    void XProcessTCPCommandTarget(DormekKaltorCommandID command, unsigned char* target, unsigned int targetLength,
                                  unsigned char* data, unsigned int dataLength, XKaltorMessage* reply) override
    {
        XanswerCommand(*this, command, target, targetLength, data, dataLength, reply);
    }
    void XProcessFileInfoRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply) override
    {
        XanswerFileInfoRequest(target, targetLength, reply);
    }
    void XProcessFileUploadRequest(unsigned char* target, unsigned int pathLength, unsigned char* data,
                                   unsigned int dataLength, juce::Array<unsigned int>& offsets,
                                   XKaltorMessage* reply) override
    {
        XanswerFileUploadRequest(target, pathLength, data, dataLength, offsets, reply);
    }
    void XProcessFileDownloadRequest(unsigned char* target, unsigned int pathLength, unsigned char*, unsigned int,
                                     juce::Array<unsigned int>& offsets, XKaltorMessage* reply) override
    {
        XanswerFileDownloadRequest(target, pathLength, offsets, reply);
    }
    void XProcessFileDeleteRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply) override
    {
        XanswerFileDeleteRequest(target, targetLength, reply);
    }
    void XProcessDeviceReset() override {}
    void XProcessDeviceEthernetSetup(unsigned char*, unsigned char*, unsigned char*, bool, unsigned char*) override {}
    void XUpdateTCPConnectionDetected(int) override {}
    void XUpdateTCPConnectionDisconnected(int) override {}
    void XClearAllGroupDeviceRequest() override;
    void XUpdateGroupDeviceRequest(unsigned long long* deviceIDs, int count) override;
    void XProcessUpdateTCPCommandTarget(int connectionID, DormekKaltorCommandID command, unsigned char* target,
                                        unsigned int targetLength, unsigned char* data,
                                        unsigned int dataLength) override;

    /** The one reader of the commands a design tool sends to the panel ("Get"/"Set" of
        "/Dev/Flash", "GetStr"/"SetStr" of the name, model and address settings, "Run" of clearing
        and running the design): one segment's target and data, each read within its length,
        answered into the reply (its code, and a segment for reads). The own identity is changed
        under its lock; the main loop and the name through the host. Any thread. */
    static void XanswerCommand(XPokanaCommandHost& host, DormekKaltorCommandID command, unsigned char* target,
                               unsigned int targetLength, unsigned char* data, unsigned int dataLength,
                               XKaltorMessage* reply);
    /** The readers of the file requests (XPokanaFiles.cpp), each of one request's path (within
        its length, through XresolveFileTarget) and, for chunks, its range and data; they touch
        only files of the application folder other than the panel's own. Any thread. */
    static void XanswerFileInfoRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply);
    static void XanswerFileUploadRequest(unsigned char* target, unsigned int pathLength, unsigned char* data,
                                         unsigned int dataLength, juce::Array<unsigned int>& offsets,
                                         XKaltorMessage* reply);
    static void XanswerFileDownloadRequest(unsigned char* target, unsigned int pathLength,
                                           juce::Array<unsigned int>& offsets, XKaltorMessage* reply);
    static void XanswerFileDeleteRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply);

    /** The file a request's path names: only "/./" paths (no NUL, control character, backslash
        or component made only of dots but "."), canonicalised with symbolic links resolved, that
        lie inside the folder (the folder itself included). False for any other path. The one
        reader of file request paths. Any thread. */
    static bool XresolveFileTarget(const unsigned char* path, unsigned int length, const juce::File& folder,
                                   juce::File& resolved);
    /** Removes the folder of unfinished uploads in the folder with all it holds (links not
        followed): what uploads that never finished left behind. A new run begins: what an earlier
        one counted of the uploads is forgotten. False, with a log line, when something stays.
        Start-up, before the services start. */
    static bool XremoveUnfinishedUploads(const juce::File& folder);

    // ---------------------------------------------------------------- framework
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void paint(juce::Graphics& g) override;
    /** Ends every paint of the panel (also of a single widget): tells the display's event wake. */
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;

    // ---------------------------------------------------------------- constants
    static const juce::String C_nullIPAddress; // "0.0.0.0"
    static const char* const C_panelFileName;   // "ControlPanelConfig.xml"
    /** The folder of the application folder that holds the uploads under way, one file each; no
        file request reaches it. */
    static const char* const C_unfinishedUploadsFolderName; // "UnfinishedUploads"
    static const char* const C_noNetworkMac;    // "00-00-00-00-00-66"
    /** Start-up passes without an address before the panel goes on without network. */
    static constexpr int C_networkRetryLimit = 30;
    static constexpr int C_networkRetryMilliseconds = 2000;
    /** Bytes of disk that the files of unfinished uploads may take together, each counted as
        C_uploadedFilesBudget counts a file: twice the largest document the panel reads. A chunk
        beyond it is refused (code 9). */
    static constexpr juce::int64 C_unfinishedUploadBudget = 64 * 1024 * 1024;
    /** Bytes of disk that the files and folders of the application folder (the unfinished
        uploads apart) may take together after uploads, each counted as its size in whole 4 KiB
        blocks, at least one, or the disk it holds where that is more: what the folder took at the
        first upload of the run, plus what each upload makes (its file, the folders on its way)
        less the file it replaced, less each counted file deleted by request and the folders its
        deletion leaves empty. Room for several large designs with their pictures; an upload
        beyond it is refused (code 9). */
    static constexpr juce::int64 C_uploadedFilesBudget = 256 * 1024 * 1024;
    /** The codes of a file request's reply: 0 for "Ok", any other the "/Int/Error" of an "Error"
        reply: a request whose frame the handler cannot read, no such file (or none may be made
        there), a file or upload that is not as the request says, or no room for it; and a file
        that a deletion could not take away. */
    static constexpr int C_fileDone = 0;
    static constexpr int C_fileMalformed = 1;
    static constexpr int C_fileMissing = 8;
    static constexpr int C_fileMismatch = 9;
    static constexpr int C_fileNotDeleted = 11;
    /** Folders that an upload's path may pass through below the application folder; a deeper one
        is refused at its first chunk (code 8). The design tool's files lie one folder deep. */
    static constexpr int C_deepestUpload = 16;
    /** Status-flag bits of the own identity. */
    static constexpr juce::uint32 C_statusIdentify = 2;
    static constexpr juce::uint32 C_statusReloadPending = 128;
    static constexpr juce::uint32 C_statusNameChange = 256;
    static constexpr juce::uint32 C_identifyColour = 0xFF32CD32;
    static constexpr juce::uint32 C_blinkColour = 0xFFA52A2A;
    /** Literal entries of the password questions. */
    static constexpr int C_accessPasswordLiteral = 487;      // "Please enter password to access the panel"
    static constexpr int C_wrongAccessPasswordLiteral = 488; // "Incorrect access password. Please retry."
    static constexpr int C_pagePasswordLiteral = 28;         // "Please enter password to unlock screen."

    // ---------------------------------------------------------------- fields (message thread unless said)
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    /** The menu bar, made by the first start-up pass; null before. */
    std::unique_ptr<XPokanaMenuBar> menuBar;
    /** The dialog shown over the page; not owned; null when none. */
    juce::Component* activeDialog = nullptr;
    /** The loaded design; null before the first load. */
    std::unique_ptr<XKaltorControlDevice> controlDevice;
    /** One page display per page, in page order. */
    juce::OwnedArray<XControlDisplay> pageDisplays;
    juce::Array<bool> pageVisited;
    juce::StringArray pagePasswords;
    juce::StringArray pageLogins;
    int currentPage = -1;
    int pendingPage = -1;
    juce::Label messageLabel;
    juce::Label identifyLabel;
    bool identifyBlinkPhase = false;
    int menuBarHeight = 100;
    int periodicIntervalMs = 5000;
    bool panelAccessGranted = false;
    int logoutCountdownMs = -1;
    int homeCountdownMs = -1;
    int accessCountdown = -1;
    /** Time the identify steps counted since the last periodic step of the time-outs. */
    int identifyElapsedMs = 0;
    bool splashShown = true;
    bool panelLoadFailed = false;
    bool dialogShown = false;
    int networkRetryCount = 0;
    juce::Image splashLogo;
    /** The touch-panel LEDs of the design's LED pages (not owned). */
    juce::Array<XControlDadazPanelLEDComponent*> ledComponents;
    /** Value proxies of the panel's LEDs (not owned, one use count held on each); empty until a
        panel is loaded. */
    juce::Array<XDSPProxy*> ledProxies;
    juce::Array<juce::uint8> ledColours;

    /** Pause between start-up passes without an address; tests shorten it. */
    int networkRetryMilliseconds = C_networkRetryMilliseconds;
    /** Panel loads the main loop ran (start and reloads). Read by tests, any thread. */
    std::atomic<int> panelLoads { 0 };
    /** The text of the last warning shown, for tests. Message thread. */
    juce::String lastWarningText;
    /** Every warning shown since the start, in order, for tests. Message thread. */
    juce::StringArray shownWarnings;
    /** The warning shown over the panel until its button is pressed; null when none. */
    std::unique_ptr<juce::Component> warningWindow;
    /** Whether the network services were started (torn down by the destructor only then). */
    bool networkStarted = false;
    /** Exit was confirmed while the main loop was busy: it quits on reaching state 0, 7 or 8. */
    bool exitRequested = false;
    /** Names of the times already logged as clamped (each logged once). */
    juce::StringArray clampedTimeNames;

private:
    // ---------------------------------------------------------------- main loop (XPokanaMainLoop.cpp)
    /** State 1: libraries on the first pass, the own identity from the chosen address. */
    void xstartUpPass();
    void xnetworkStartStep();
    void xreloadStep();
    void xperiodicStep();
    /** Ends a step: goes to the state after the delay unless a command claimed the loop during
        the step (its own timer start is then on its way to the message thread). */
    void xcontinueWith(int expectedState, int state, int delayMilliseconds);
    int xperiodicDelay() const;
    /** The identify steps' share of the periodic duties: the time-outs and the auto-lock counted
        on by the time elapsed, one periodic step per period. */
    void xcountIdentifyTime(int elapsedMilliseconds);
    /** XSettingTime::XclampedMilliseconds of the named setting; a clamped value is logged the
        first time. */
    int xsettingMilliseconds(int seconds, const char* name);
    void xshowWarning(const juce::String& text);
    /** Scales the page display to the component keeping the page's proportions: by the smaller
        of width / page width and height / page height, its bounds the component's size in page
        units, so that the page fills one direction. A page without a size gets the component's
        bounds unscaled. */
    void xfitPageDisplay(XControlDisplay& display);

    // ---------------------------------------------------------------- panel (XPokanaPanel.cpp)
    /** The page displays of the loaded design unsubscribed, detached and deleted; page lists empty. */
    void xdiscardPages();
    /** The generic-protocol service restarted with the custom definitions read again. */
    void xrestartGenericProtocolService();
    /** Builds the page display of one page and appends it to the page lists. */
    void xaddPageDisplay(XControlPanelContainer* page);
    /** Registers one device per distinct address of the widgets of that kind (3 generic protocol,
        4 Lua driver); the alert of literal 232 after a failed registration. */
    void xregisterGenericProtocols(juce::String& messages);
    void xregisterLuaDeviceDrivers(juce::String& messages);
    /** Starts one device (address, definition ID, device key, messages); false on failure. */
    using XDeviceRegistration = std::function<bool(juce::String&, unsigned int, XDSPGenericParameterID*, juce::String&)>;
    /** The walk both use: one registration per distinct address, "0.0.0.0" and no definition
        skipped, a failure logged with failureLine and the ID, one alert after the walk. */
    void xregisterAddressedDevices(int kind, const juce::String& failureLine, juce::String& messages,
                                   const XDeviceRegistration& registerDevice);
    void xbuildLEDProxyList();

    // ---------------------------------------------------------------- navigation (XPokanaNavigation.cpp)
    /** Page i has no password or its login equals it (an index outside the lists: unlocked). */
    bool xisPageUnlocked(int page) const;
    /** A design's access password is set and has not been given: no page is usable. */
    bool xisPanelLocked() const;
    /** The page settings of page i; null outside the pages. */
    XControlPanelContainer* xpageSettings(int page) const;
    /** The page time-outs and the auto-lock of one periodic step of stepMilliseconds. */
    void xrunPageTimeouts(int stepMilliseconds);
    /** The home time-out: page 0 when unlocked, else the next unlocked page, else the screen
        selection; never a page with a password that is not logged in. */
    void xreturnHome();
    /** The next unlocked page after the shown one; with none, the page hidden, no page shown and
        the screen selection waiting for a login. */
    void xshowNextUnlockedPage();
    /** Suspend: the logins (and visits) of password pages that log out on time-out are forgotten. */
    void xforgetTimeoutLogins();
    /** Resume: a shown page whose login was forgotten gives way to the next unlocked page. */
    void xcheckShownPageLock();
    /** The panel locked until the access password is given; the page waits as pendingPage. */
    void xaskForPanelAccess(int page);
    /** The password dialog over the pages with the message and dialog ID; the page hidden. */
    void xaskForPassword(const juce::String& message, int dialogID);
    /** A dialog over the pages: the page hidden, the menu-bar buttons disabled, the dialog's ID and
        listener set, the component at bounds and on top. */
    void xshowDialogOverPages(XBaseDialog& dialog, juce::Component& component, int dialogID,
                              juce::Rectangle<int> bounds);

    // ---------------------------------------------------------------- menu bar (XPokanaNavigation.cpp)
    /** The bar counts as shown while it is on the component. */
    bool xisMenuBarShown() const;
    /** The bar on top of the page, marked shown, its auto-hide time started. */
    void xshowMenuBar();
    /** The bar marked hidden, its time stopped and taken off the component; nothing when it is
        not on the component. */
    void xhideMenuBar();
    void xenableMenuButtons(bool enabled);
    /** The bar's page count, current page −1 and screens button (shown when screens). */
    void xsetMenuBarPages(int count, bool screens);

    // ---------------------------------------------------------------- dialogs (XPokanaDialogs.cpp)
    /** The dialog taken away: listener removed, off the component, no active dialog. */
    void xcloseDialog(XBaseDialog& dialog, juce::Component& component);
    /** The page back and the menu-bar buttons enabled. */
    void xgiveBack();
    /** The dialog shown over the pages, if any, taken away without an answer. */
    void xdismissActiveDialog();
    void xanswerNetworkSelection(int button);
    /** A confirmed page or access password. */
    void xanswerPagePassword(const juce::String& entry);
    void xanswerAccessPassword(const juce::String& entry);
    void xanswerExit(int button);
    /** After a step: a remembered exit goes ahead once the loop is in state 0, 7 or 8. */
    void xcarryOutRememberedExit();

    // ---------------------------------------------------------------- network (XPokanaNetwork.cpp)
    /** Brivanta, Kaltor, 3rd-party and generic services, proxy managers, the Dalmirante and VO232
        discovery, value-proxy manager. */
    void xstartNetworkServices();
    void xstopNetworkServices();
    /** The Dalmirante service thread and the VO232 service started; stopped again on suspend and
        at the end. */
    void xstartDiscovery();
    void xstopDiscovery();
    /** The warning listing the ports that did not open (literal entries 116 and 117). */
    static juce::String xfailedPortsText(const juce::Array<int>& failedPorts);

    // ---------------------------------------------------------------- commands (XPokanaCommands.cpp)
    /** The main loop claimed as XPokanaCommandHost says; the timer start is posted to the
        message thread. */
    bool XclaimMainLoop(std::initializer_list<int> allowed, int newState, int delayMilliseconds,
                        const std::function<void()>& claimed) override;
    /** Sets or clears status bits of the own identity; false without one. Any thread. */
    static bool xchangeStatusFlags(juce::uint32 set, juce::uint32 clear);
    static juce::uint32 xstatusFlags();
    /** The name saved with the identity and announced, with status bit 256 while it changes. */
    bool XchangeDeviceName(const juce::String& name) override;

    /** The main-loop state; written by the timer steps (message thread) and claimed by commands
        (connection threads) with compare-and-exchange, so that neither loses the other's. */
    std::atomic<int> nextTimerState { C_stateStartUp };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XPokana)
};
