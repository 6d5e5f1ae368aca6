/*
 * Wires up six image buttons, lays them out in a row and turns each press into a button ID for the
 * registered listeners. A press and the time-out both end in xtellListeners, and the bar never
 * removes itself: a listener has to answer XMENU_BUTTON_HIDE by calling XhideFrom. XshowOver and
 * each press restart the one timer, XhideFrom stops it. The row depends on which buttons are
 * visible, so resized must run again after a button is shown or hidden.
 */
#include "app/XPokanaMenuBar.h"

#include "app/PokanaTouchLook.h"
#include "core/XLogger.h"
#include "core/XOem.h"
#include "gui/toolkit/XLookAndFeel.h"

namespace
{
/** The picture of each button in the embedded resources. */
struct XMenuButtonPicture
{
    // A pointer to member, so the table can name the buttons before a bar exists; the constructor
    // binds it to its own object.
    juce::ImageButton XPokanaMenuBar::*button;
    const char* resourceName;
};

const XMenuButtonPicture C_menuButtonPictures[] = {
    { &XPokanaMenuBar::configButton, "ConfigIcon_png" },
    { &XPokanaMenuBar::aboutButton, "AboutIcon_png" },
    { &XPokanaMenuBar::screensButton, "ScreensIcon_png" },
    { &XPokanaMenuBar::lockButton, "LockIcon_png" },
    { &XPokanaMenuBar::doneButton, "Done_png" },
};

constexpr float C_networkIdleOpacity = 0.6f;
constexpr float C_networkActiveOpacity = 0.4f;
const juce::Colour C_infoTextColour(0xff808080);
constexpr int C_infoWidth = 100;
constexpr int C_infoHeight = 15;
} // namespace

XPokanaMenuBar::XPokanaMenuBar()
    : withNetworkConfig(XOem::C_CurrentOEM == 0)
{
    for (const auto& entry : C_menuButtonPictures)
    {
        auto& button = this->*entry.button;
        PokanaTouchLook::XsetImageButtonPicture(button, entry.resourceName);
        button.addListener(this);
        // Adds the button hidden. The setVisible calls below show four of the five, and the lock
        // button waits for a page with a login.
        addChildComponent(button);
    }
    // Prepared even when the button gets no place in the bar, so the destructor can detach all six
    // without asking.
    PokanaTouchLook::XsetImageButtonPicture(networkConfigButton, "NetworkConfigIcon_png", C_networkIdleOpacity,
                                            C_networkActiveOpacity);
    networkConfigButton.addListener(this);
    if (withNetworkConfig)
        addAndMakeVisible(networkConfigButton);
    configButton.setVisible(true);
    aboutButton.setVisible(true);
    screensButton.setVisible(true);
    doneButton.setVisible(true);
}

XPokanaMenuBar::~XPokanaMenuBar()
{
    stopTimer();
    for (auto* button : { &configButton, &networkConfigButton, &aboutButton, &screensButton, &lockButton, &doneButton })
        button->removeListener(this);
}

void XPokanaMenuBar::XaddListener(XControlMenuBarListener* listener)
{
    // Null is kept out here because xtellListeners calls each entry without a check.
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void XPokanaMenuBar::XremoveListener(XControlMenuBarListener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void XPokanaMenuBar::XenableAllButtons(bool enabled)
{
    configButton.setEnabled(enabled);
    if (withNetworkConfig)
        networkConfigButton.setEnabled(enabled);
    aboutButton.setEnabled(enabled);
    screensButton.setEnabled(enabled);
    lockButton.setEnabled(enabled);
    doneButton.setEnabled(enabled);
}

void XPokanaMenuBar::XsetCurrentPage(int page)
{
    // While pageCount is still 0 every index is refused, so the page count has to be set first.
    if (page < 0 || page >= pageCount)
    {
        XLogger::Xlog(XLOG_ERROR, "XPokanaMenuBar->XsetCurrentPage: Invalid page number:" + juce::String(page));
        return;
    }
    menuPage = page;
}

void XPokanaMenuBar::XshowOver(juce::Component& page)
{
    if (getParentComponent() != &page)
        page.addChildComponent(this);
    setVisible(true);
    // False leaves the keyboard focus where it is.
    toFront(false);
    shown = true;
    startTimer(hideDelayMs);
}

void XPokanaMenuBar::XhideFrom(juce::Component& page)
{
    // A page that does not hold the bar can neither hide it nor stop its timer.
    if (getParentComponent() != &page)
        return;
    shown = false;
    stopTimer();
    page.removeChildComponent(this);
}

int XPokanaMenuBar::XgetButtonID(const juce::Button* button) const
{
    if (button == &doneButton)
        return XMENU_BUTTON_HIDE;
    if (button == &configButton)
        return XMENU_BUTTON_CONFIGURATION;
    if (button == &networkConfigButton)
        return XMENU_BUTTON_NETWORK_CONFIGURATION;
    if (button == &aboutButton)
        return XMENU_BUTTON_ABOUT;
    if (button == &screensButton)
        return XMENU_BUTTON_SCREENS;
    if (button == &lockButton)
        return XMENU_BUTTON_LOGOUT;
    return -1;
}

void XPokanaMenuBar::buttonClicked(juce::Button* button)
{
    // Restarted before the listeners are told: one that hides the bar in answer stops the timer
    // again, whereas a restart afterwards would leave it running for a hidden bar.
    startTimer(hideDelayMs);
    const int id = XgetButtonID(button);
    if (id < 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XPokanaMenuBar->buttonClicked: Invalid button!");
        return;
    }
    xtellListeners(static_cast<DormekControlMenuButtonID>(id));
}

void XPokanaMenuBar::timerCallback()
{
    // A JUCE timer repeats until stopped; this makes the request to hide a single one per showing
    // or press.
    stopTimer();
    if (shown)
        xtellListeners(XMENU_BUTTON_HIDE);
}

void XPokanaMenuBar::xtellListeners(DormekControlMenuButtonID button)
{
    // Walks down from the last registered; after each call the index is brought back within the
    // list, which the listener may have shortened.
    for (int i = listeners.size(); --i >= 0;)
    {
        listeners.getUnchecked(i)->XmenuButtonActionHandler(button);
        // With three listeners, if the one at 2 removes itself, i stays 2 and the loop goes on
        // with 1; if the call empties the list, i becomes 0 and the loop ends.
        i = juce::jmin(i, listeners.size());
    }
}

void XPokanaMenuBar::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    g.setColour(C_infoTextColour);
    g.setFont(XLookAndFeel::C_fontSizeTinny);
    g.drawText(infoText, juce::Rectangle<int>(getWidth() - C_infoWidth, barHeight - C_infoHeight, C_infoWidth, C_infoHeight),
               juce::Justification::centredRight, true);
}

juce::Array<juce::Button*> XPokanaMenuBar::xshownButtons()
{
    juce::Array<juce::Button*> row;
    row.add(&configButton);
    if (withNetworkConfig)
        row.add(&networkConfigButton);
    row.add(&aboutButton);
    // Asks for the button's own visible flag, which holds even while the bar itself is off screen.
    if (screensButton.isVisible())
        row.add(&screensButton);
    if (lockButton.isVisible())
        row.add(&lockButton);
    row.add(&doneButton);
    return row;
}

void XPokanaMenuBar::resized()
{
    const auto row = xshownButtons();
    const int n = row.size();
    const int width = getWidth();
    int x, step;
    // The wide layout needs n buttons, n - 1 gaps and two margins, 40 px each: 360 px for four
    // buttons.
    if (width >= (2 * n + 1) * C_buttonSize)
    {
        // Four buttons in 800 px: x = (800 - 320 + 40) / 2 = 260 and step 80, so they start at
        // 260, 340, 420 and 500 and leave 260 px on both sides.
        x = (width - 2 * C_buttonSize * n + C_buttonSize) / 2;
        step = 2 * C_buttonSize;
    }
    else
    {
        // Four buttons in 300 px: gap = (300 - 160) / 5 = 28, so they start at 28, 96, 164 and
        // 232.
        const int gap = (width - C_buttonSize * n) / (n + 1);
        x = gap;
        step = gap + C_buttonSize;
    }
    for (auto* button : row)
    {
        button->setBounds(x, C_buttonTop, C_buttonSize, C_buttonSize);
        x += step;
    }
}
