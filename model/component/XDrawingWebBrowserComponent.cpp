/*
 * Keeps a browser region's home address and its four navigation flags, and moves them between XML
 * attributes and property rows. The three button flags depend on the menu bar flag only in the
 * property sheet: rows are locked while the bar is off, and switching it off clears them. Loading
 * and saving treat the flags as independent values.
 */
#include "model/component/XDrawingWebBrowserComponent.h"
#include "object/XPropertyDataList.h"

// Each tag includes the leading blank and the opening quote. The names are repeated as plain texts
// in XloadXMLAttribute, and both spellings must agree.
const juce::String XDrawingWebBrowserComponent::C_webURLTag(" WEB_URL=\"");
const juce::String XDrawingWebBrowserComponent::C_webMenuTag(" WEB_MENU=\"");
const juce::String XDrawingWebBrowserComponent::C_webReloadTag(" WEB_RELOAD=\"");
const juce::String XDrawingWebBrowserComponent::C_webBackTag(" WEB_BACK=\"");
const juce::String XDrawingWebBrowserComponent::C_webForwardTag(" WEB_FORWARD=\"");

void XDrawingWebBrowserComponent::XobjectInitialize()
{
    homeURL = {};
    showMenuBar = reloadButton = backButton = forwardButton = false;
    xinitialiseDrawing(300, 200, C_panelPasteMask);
}

void XDrawingWebBrowserComponent::XobjectClone(XBaseObject* target, bool deep)
{
    auto* browser = dynamic_cast<XDrawingWebBrowserComponent*>(target);
    if (!xcloneDrawing(target, deep, browser != nullptr, "XDrawingWebBrowserComponent"))
        return;
    browser->homeURL = homeURL;
}

bool XDrawingWebBrowserComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XExpandableComponent::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    homeURL = element->getStringAttribute("WEB_URL");
    // The flags are taken as read, without checking buttons against the bar. A file can therefore
    // leave reloadButton true while showMenuBar is false.
    showMenuBar = xreadFlag(*element, "WEB_MENU");
    reloadButton = xreadFlag(*element, "WEB_RELOAD");
    backButton = xreadFlag(*element, "WEB_BACK");
    forwardButton = xreadFlag(*element, "WEB_FORWARD");
    return true;
}

bool XDrawingWebBrowserComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XExpandableComponent::XupdateXMLAttribute(stream, second, third) && xwriteText(stream, C_webURLTag, homeURL)
           && xwriteFlag(stream, C_webMenuTag, showMenuBar) && xwriteFlag(stream, C_webReloadTag, reloadButton)
           && xwriteFlag(stream, C_webBackTag, backButton) && xwriteFlag(stream, C_webForwardTag, forwardButton);
}

bool XDrawingWebBrowserComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    const bool readOnly = xrowsReadOnly(first, second);
    XSizableComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_homeURLRow, readOnly, homeURL);
    list.XaddPropertyData(C_menuBarRow, readOnly, showMenuBar);
    // With the bar off, the row shows false and is read-only whatever is stored: a loaded
    // reloadButton of true stays true in the item but appears as false. With the bar on, the row
    // follows the stored flag and the general read-only state.
    list.XaddPropertyData(C_reloadRow, showMenuBar ? readOnly : true, showMenuBar && reloadButton);
    list.XaddPropertyData(C_backRow, showMenuBar ? readOnly : true, showMenuBar && backButton);
    list.XaddPropertyData(C_forwardRow, showMenuBar ? readOnly : true, showMenuBar && forwardButton);
    return true;
}

bool XDrawingWebBrowserComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XSizableComponent::XupdatePropertyAttributes(id, value))
        return true;
    // The address is accepted even when unchanged, whereas the flags below refuse an equal value.
    if (id == C_homeURLRow)
    {
        homeURL = value.toString();
        XpropagateParentModifiedState(true);
        return true;
    }
    // Picks the member that belongs to the row, so that one piece of code handles all four flags.
    // A row unknown to this item gives null.
    bool* flag = id == C_menuBarRow ? &showMenuBar
                 : id == C_reloadRow ? &reloadButton
                 : id == C_backRow   ? &backButton
                 : id == C_forwardRow ? &forwardButton
                                      : nullptr;
    const bool wanted = (bool) value;
    // The null test must stand first, as the comparison reads through the pointer.
    if (flag == nullptr || *flag == wanted)
        return false;
    *flag = wanted;
    // Only switching off reaches the buttons. If bar and back button are on, turning the bar off
    // clears both, and turning it on again leaves the back button off until it is chosen anew.
    if (id == C_menuBarRow && !wanted)
        reloadButton = backButton = forwardButton = false;
    XpropagateParentModifiedState(true);
    return true;
}
