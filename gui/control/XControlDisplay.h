#pragma once
// The page display of the touch panel: one control-panel page on screen, with one view per widget
// and drawing item of the page, always in control mode. It draws the page background (the page's
// picture scaled to the page's design size, or a named colour), relays page, page-logout and
// panel-logout buttons to its page-change listeners, and while its page is shown holds the
// subscriptions of the periodically broadcast Kaltor parameters (meters) of its widgets: one count
// per value proxy, so a parameter shown on several pages is subscribed once and unsubscribed with
// the last. The messages go out on the value-proxy manager's sender thread, never on the message
// thread. On request it has the 3rd-party and generic widgets that read periodically read again.
// Owns its views and its picture; neither the page nor the listeners. Message thread only.

#include "gui/control/XControlPanelPageChangeListener.h"
#include "gui/view/XGUIDrawingPageButtonListener.h"
#include "gui/view/XSelectableDisplay.h"

class XControlDisplay : public XSelectableDisplay, public XGUIDrawingPageButtonListener
{
public:
    /** Over the page: its background colour and picture applied, control mode. */
    explicit XControlDisplay(XBaseContainer* page);
    ~XControlDisplay() override;

    /** The selectable display's add; a view is switched to control mode and a page button reports
        to this display. */
    void XaddChild(XBaseObject* child) override;
    /** A page button stops reporting to this display; then the selectable display's removal. */
    void XremoveChild(XBaseObject* child) override;
    using XBaseContainer::XremoveChild;
    /** The page display stays in control mode. */
    void XsetGUIContainerMode(DormekGUIOperatingMode mode) override;
    /** A new background colour name and picture name of the page. */
    void XcontainerBackgroundChangedHandler(juce::String& colourName, juce::String& imageName) override;
    void paint(juce::Graphics& g) override;

    void XpageButtonPressedHandler(const juce::String& pageName) override;
    void XpageLogoutPressedHandler() override;
    void XpanelLogoutPressedHandler() override;

    /** The page's subscriptions follow (shown && enabled); repeated calls with the same outcome do
        nothing. */
    void XcheckControlDisplayKaltorSubscriptionState(bool shown, bool enabled);
    /** The 3rd-party and generic widgets whose parameter reads periodically read their value again. */
    void XsynchronizeAll3rdPartyControlWithRemoteDSPValue();

    void XaddPageChangeListener(XControlPanelPageChangeListener* listener) { pageChangeListeners.addIfNotAlreadyThere(listener); }
    void XremovePageChangeListener(XControlPanelPageChangeListener* listener) { pageChangeListeners.removeFirstMatchingValue(listener); }
    bool XisSubscribed() const { return subscribed; }
    const juce::Image& XgetBackgroundImage() const { return backgroundImage; }
    bool XhasBackgroundColour() const { return plainBackground; }
    juce::Colour XgetBackgroundColour() const { return backgroundColour; }

private:
    /** Calls each listener, last added first; one that leaves meanwhile does not disturb the walk. */
    template <class Call>
    void xcallPageChangeListeners(Call call)
    {
        for (int i = pageChangeListeners.size() - 1; i >= 0; --i)
        {
            if (i >= pageChangeListeners.size())
                i = pageChangeListeners.size() - 1;
            if (i < 0)
                break;
            call(*pageChangeListeners.getUnchecked(i));
        }
    }

    juce::Array<XControlPanelPageChangeListener*> pageChangeListeners;
    bool subscribed = false;
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE(XControlDisplay)
};
