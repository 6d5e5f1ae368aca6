#pragma once
// The application object of the touch panel: prepares the settings, opens the one main window and
// answers the framework's life-cycle questions. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class XPokana;
class XDisplayEventWake;

class KaltorControlApplication : public juce::JUCEApplication
{
public:
    KaltorControlApplication();
    ~KaltorControlApplication() override;

    const juce::String getApplicationName() override { return C_applicationTitle; }
    const juce::String getApplicationVersion() override { return C_applicationVersion; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }
    /** The operating system's suspend and resume, handed to the main component's network. */
    void suspended() override;
    void resumed() override;
    /** The main component in the window, or null. */
    XPokana* XgetPanel() const;

    static constexpr const char* C_applicationTitle = "ZMO Dozad";
    static constexpr const char* C_applicationFolderName = "ZMODadaz";
    static constexpr const char* C_applicationVersion = "4.11.1";
    static constexpr int C_defaultWidth = 800;
    static constexpr int C_defaultHeight = 480;

    /** The content size at start: the saved size when both sides are saved, else 800 x 480. */
    static juce::Rectangle<int> XinitialContentSize();
    /** Registers every layer with what the lower layers offer for it (the object factory's
        creators, the settings' look and feels) before anything is created: the first step of
        XprepareStartUp; the test, benchmark and fuzz programs, which link every layer, call it
        before they run. Registering again changes nothing. */
    static void XregisterLayers();
    /** Steps of the start-up that come before the window: layers, signals, brand, settings, look
        and feel, and how the DSP device proxies read values (FULL_PARAM_READ). */
    static void XprepareStartUp();
    /** Releases the look and feels the settings own (the default one first). */
    static void XreleaseLookAndFeels();
    /** The end of the teardown that the main component's destructor begins (it stops the services
        and deletes the design): deletes, each when it exists, the proxy processor pool, the
        Brivanta and Kaltor device-proxy managers, the value-proxy manager and the Lua driver
        manager; ends the network tick and the thread clean-up; frees the shared view resources;
        deletes the touch dialogs, the own device identity, the look and feels and the mouse-move
        filter. The services themselves are static objects: stopped by then, never deleted.
        Message thread, after the main window is gone. */
    static void XdeleteSingletons();
    /** Whether the display the environment names can be opened; the framework's windowing
        cannot start without one. Any thread, before the framework starts. */
    static bool XhasDisplay();
    /** The line the process writes to its error output, exiting with status 1, when no display
        is found. */
    static constexpr const char* C_noDisplayMessage =
        "ZMO Dozad: no display found (DISPLAY is not set, or its display cannot be opened); "
        "the panel needs a graphical display";

    class MainWindow : public juce::DocumentWindow, private juce::Timer
    {
    public:
        /** The window on the desktop; addToDesktop false keeps it off-screen (tests). */
        explicit MainWindow(bool addToDesktop = true);
        /** Resizable without a corner, native title bar, 300 x 272 to 8192 x 8192. */
        static void XconfigureWindow(juce::DocumentWindow& window);
        void closeButtonPressed() override;

    private:
        void timerCallback() override;
    };

private:
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<XDisplayEventWake> displayWake;
};
