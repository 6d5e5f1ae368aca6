#pragma once
// The view of a web-browser item of a control page. On the touch panel (runtime mode, decided when
// the view is made) it hosts a live web view that opens the item's address, with a bar of up to
// four buttons below it: Home, Back, Forward and Refresh. Only http and https addresses are opened
// (a file: address would put local files, the panel file among them, on the screen); for any other
// address, outside runtime mode and where the web engine is missing, the view shows the blank
// picture with the caption "Embedded Web Browser". Created by the object factory, owned by the
// display; message thread only.

#include <juce_gui_extra/juce_gui_extra.h>
#include "gui/view/XGUIDrawingComponent.h"

class XGUIDrawingWebBrowserComponent : public XGUIDrawingComponent, public juce::Button::Listener
{
public:
    /** Drawn over the placeholder picture. */
    static const juce::String C_placeholderCaption;
    /** Side of a bar button, and the bar's height with its margins. */
    static constexpr int C_buttonSide = 25;
    static constexpr int C_barHeight = 34;

    /** Runtime mode (read once, here) makes the view live. */
    explicit XGUIDrawingWebBrowserComponent(XComponent* model);
    /** Deletes the Refresh, Forward, Back and Home buttons, then the web view. */
    ~XGUIDrawingWebBrowserComponent() override;

    /** True for an http or https address with a host: the only ones the view opens. */
    static bool XisWebAddress(const juce::String& url);

    /** Address emptied, flags cleared, the framework's start, the blank picture as placeholder. */
    void XobjectInitialize() override;
    /** The framework's reading, then the address opened (live view, web address) and the bar's
        buttons made or removed to match the flags; then the layout. */
    void XobtainDataFromModel() override;
    /** Body and selection tint; the placeholder and its caption unless the web view shows a page. */
    void paint(juce::Graphics& g) override;
    /** Handles, the web view above the bar, the bar's buttons centred at 45 apart (closer when
        they do not fit). */
    void resized() override;
    /** Home opens the address again, Back, Forward and Refresh act on the web view's history;
        only in a live view with a web address. */
    void buttonClicked(juce::Button* button) override;

    /** The web view (null until a live view opens its first web address). */
    juce::WebBrowserComponent* XgetWebView() const { return webView.get(); }
    /** True while the web view shows the item's page. */
    bool XisShowingPage() const { return webView != nullptr && webView->isVisible(); }
    /** The placeholder picture. */
    const juce::Image& XgetPicture() const { return image; }
    juce::ImageButton* XgetHomeButton() const { return homeButton.get(); }
    juce::ImageButton* XgetBackButton() const { return backButton.get(); }
    juce::ImageButton* XgetForwardButton() const { return forwardButton.get(); }
    juce::ImageButton* XgetRefreshButton() const { return refreshButton.get(); }

private:
    /** Opens the address in the web view (made on first use), or hides it for any other address. */
    void xopenAddress();
    /** Makes or removes one bar button to match its flag. */
    void xmatchButton(bool wanted, bool& flag, std::unique_ptr<juce::ImageButton>& button, const char* icon);

    juce::String url;
    bool showMenu = false, showBack = false, showForward = false, showRefresh = false;
    /** Runtime mode when the view was made. */
    const bool live;
    std::unique_ptr<juce::WebBrowserComponent> webView;
    std::unique_ptr<juce::ImageButton> homeButton, backButton, forwardButton, refreshButton;

    JUCE_DECLARE_NON_COPYABLE(XGUIDrawingWebBrowserComponent)
};
