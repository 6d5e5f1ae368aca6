#pragma once
// A region of a control-panel page that shows a web page: the home address set by the designer and
// the choice of navigation buttons its view shows in a bar above the page. Switching the bar off
// through the property sheet switches the three buttons off with it. Owned by its container;
// message thread only.

#include "model/component/XDrawingComponent.h"

class XDrawingWebBrowserComponent : public XDrawingComponent
{
public:
    static const juce::String C_webURLTag;     // WEB_URL
    static const juce::String C_webMenuTag;    // WEB_MENU
    static const juce::String C_webReloadTag;  // WEB_RELOAD
    static const juce::String C_webBackTag;    // WEB_BACK
    static const juce::String C_webForwardTag; // WEB_FORWARD

    static constexpr DormekPropertyID C_homeURLRow = 147;
    static constexpr DormekPropertyID C_menuBarRow = 148;
    static constexpr DormekPropertyID C_backRow = 149;
    static constexpr DormekPropertyID C_forwardRow = 150;
    static constexpr DormekPropertyID C_reloadRow = 151;

    XDrawingWebBrowserComponent() = default;
    ~XDrawingWebBrowserComponent() override = default;

    /** Address emptied, every flag off, 300 x 200. */
    void XobjectInitialize() override;
    /** The base parts, then the address only: a copy's flags stay as they were. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Rows 147, 148, then 151, 149, 150 (false and read-only while the bar is off). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** An unchanged flag is refused; the bar switched off clears the three buttons. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    juce::String homeURL;
    bool showMenuBar = false;
    bool reloadButton = false;
    bool backButton = false;
    bool forwardButton = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XDrawingWebBrowserComponent)
};
