#pragma once
// The menu bar of the touch panel: a black strip of image buttons (configuration, network
// configuration, About, screen selection, logout, hide) that the main component shows over the
// bottom of the page. It tells its listeners which button was pressed and asks them to hide it
// 10000 ms after the last press. Owned by the main component; message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/** The buttons of the menu bar, as its listeners are told of them. */
enum DormekControlMenuButtonID : juce::uint32
{
    XMENU_BUTTON_EXIT = 0,
    XMENU_BUTTON_CONFIGURATION = 1,
    XMENU_BUTTON_NETWORK_CONFIGURATION = 2,
    XMENU_BUTTON_ABOUT = 3,
    XMENU_BUTTON_SCREENS = 4,
    XMENU_BUTTON_LOGOUT = 5,
    XMENU_BUTTON_HIDE = 6
};

/** Told of the menu bar's button presses and of a page chosen; message thread. */
class XControlMenuBarListener
{
public:
    virtual ~XControlMenuBarListener() = default;
    /** A button was pressed (or, with XMENU_BUTTON_HIDE, the bar's time ran out). */
    virtual void XmenuButtonActionHandler(DormekControlMenuButtonID button) = 0;
    /** A page was chosen. */
    virtual void XmenuPageChangeHandler(int page) = 0;
};

class XPokanaMenuBar : public juce::Component, public juce::Button::Listener, private juce::Timer
{
public:
    /** The buttons with their embedded pictures; the network configuration button only in a build
        of brand 0 (XOem::C_CurrentOEM at construction). The lock button starts hidden. */
    XPokanaMenuBar();
    ~XPokanaMenuBar() override;

    /** Registers a listener once; a listener already registered is not added again. */
    void XaddListener(XControlMenuBarListener* listener);
    /** Removes a listener; allowed while the bar is calling it. */
    void XremoveListener(XControlMenuBarListener* listener);

    /** Enables or disables every button of the bar. */
    void XenableAllButtons(bool enabled);
    /** Stores the index of the shown page; an index outside 0 .. pageCount − 1 is logged and
        not stored. */
    void XsetCurrentPage(int page);

    /** Puts the bar on top of page (adding it when it is not yet a child), marks it shown and
        starts its auto-hide time. */
    void XshowOver(juce::Component& page);
    /** When the bar is a child of page: marks it hidden, stops its auto-hide time and removes it
        from page. Otherwise nothing. */
    void XhideFrom(juce::Component& page);

    /** The button's ID, or -1 for a button that is not one of the bar's. */
    int XgetButtonID(const juce::Button* button) const;
    /** True when the network configuration button belongs to the bar (brand 0). */
    bool XhasNetworkConfigButton() const { return withNetworkConfig; }

    // ---------------------------------------------------------------- framework
    /** Restarts the auto-hide time and tells the listeners, the last registered first. */
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    /** The shown buttons in one row, 40 px square at y 20, centred 40 px apart when they fit,
        else with equal gaps. */
    void resized() override;

    /** Time after the last press at which a shown bar asks to be hidden. */
    static constexpr int C_hideDelayMs = 10000;
    static constexpr int C_buttonSize = 40;
    static constexpr int C_buttonTop = 20;

    // ---------------------------------------------------------------- fields
    juce::ImageButton configButton;
    juce::ImageButton networkConfigButton;
    juce::ImageButton aboutButton;
    juce::ImageButton screensButton;
    juce::ImageButton lockButton;
    juce::ImageButton doneButton;
    /** Number of pages and index of the shown one, kept by the page code. */
    int pageCount = 0;
    int menuPage = -1;
    /** Size of the main component and the page-size text drawn in the bar's corner. */
    int pageWidth = 0;
    int pageHeight = 0;
    juce::String infoText;
    int barHeight = 100;
    /** The bar is over the page and hides itself on its time-out. */
    bool shown = false;
    /** The auto-hide time in use (tests shorten it). */
    int hideDelayMs = C_hideDelayMs;

private:
    void timerCallback() override;
    /** Tells every listener of the button, the last registered first; a listener may remove
        itself (or another) during the call. */
    void xtellListeners(DormekControlMenuButtonID button);
    /** The buttons that take a place in the row, in row order. */
    juce::Array<juce::Button*> xshownButtons();

    /** Not owned: the listeners outlive their registration. */
    juce::Array<XControlMenuBarListener*> listeners;
    const bool withNetworkConfig;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XPokanaMenuBar)
};
