#pragma once
// Told by the page buttons of a control page when one is released in control mode: change to a
// page, end the shown page's login, or lock the whole panel. Page displays implement it and pass
// the request on to the panel's main component. Called on the message thread, inside the release
// handling.

#include <juce_core/juce_core.h>

class XGUIDrawingPageButtonListener
{
public:
    virtual ~XGUIDrawingPageButtonListener() = default;

    /** Change to the page of this name. */
    virtual void XpageButtonPressedHandler(const juce::String& pageName) = 0;
    /** End the login of the page shown. */
    virtual void XpageLogoutPressedHandler() = 0;
    /** Lock the whole panel. */
    virtual void XpanelLogoutPressedHandler() = 0;
};
