#pragma once
// Told by a page display when a button on its page asks for another page, the end of the page's
// login or the lock of the whole panel. The panel's main component implements it. Called on the
// message thread, inside the button's release handling, the last added listener first.

#include <juce_core/juce_core.h>

class XControlPanelPageChangeListener
{
public:
    virtual ~XControlPanelPageChangeListener() = default;
    /** Show the page of this name. */
    virtual void XpageChangeRequestHandler(const juce::String& pageName) = 0;
    /** End the login of the page shown. */
    virtual void XpageLogoutRequestHandler() = 0;
    /** Lock the whole panel. */
    virtual void XpanelLogoutRequestHandler() = 0;
};
