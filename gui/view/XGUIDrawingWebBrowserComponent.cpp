/*
 * Shows a web page with an optional row of image buttons, or a placeholder picture with a caption
 * when no page is shown. A reading of the model takes over the address, opens it, creates or
 * removes buttons to match the item's flags and then lays everything out. The web view is created
 * at the first acceptable address and kept from then on. XisWebAddress guards the opening, the
 * pages the web view is about to load and the button clicks alike.
 */
#include "gui/view/XGUIDrawingWebBrowserComponent.h"
#include "core/XSystemSetting.h"
#include "gui/view/XGUIPicture.h"
#include "model/component/XDrawingWebBrowserComponent.h"

const juce::String XGUIDrawingWebBrowserComponent::C_placeholderCaption("Embedded Web Browser");

namespace
{
/** The web view of a page: it keeps the page loaded while hidden and follows no link away from
    http and https. */
class XPanelWebView : public juce::WebBrowserComponent
{
public:
    XPanelWebView() : juce::WebBrowserComponent(Options().withKeepPageLoadedWhenBrowserIsHidden()) {}
    bool pageAboutToLoad(const juce::String& newURL) override
    {
        return XGUIDrawingWebBrowserComponent::XisWebAddress(newURL);
    }
};
} // namespace

// The runtime mode is read once, so a later change of the setting does not reach an existing view.
// Without it no web view is ever created.
XGUIDrawingWebBrowserComponent::XGUIDrawingWebBrowserComponent(XComponent* boundModel)
    : XGUIDrawingComponent(boundModel), live(XSystemSetting::C_Singleton.runtimeMode)
{
}

XGUIDrawingWebBrowserComponent::~XGUIDrawingWebBrowserComponent()
{
    refreshButton.reset();
    forwardButton.reset();
    backButton.reset();
    homeButton.reset();
    webView.reset();
}

bool XGUIDrawingWebBrowserComponent::XisWebAddress(const juce::String& address)
{
    const juce::String scheme = address.upToFirstOccurrenceOf(":", false, false).toLowerCase();
    if (scheme != "http" && scheme != "https")
        return false;
    const juce::String rest = address.fromFirstOccurrenceOf(":", false, false);
    return rest.startsWith("//") && rest.length() > 2 && !rest.substring(2).startsWithChar('/')
           && !address.containsAnyOf("\r\n\t ");
}

void XGUIDrawingWebBrowserComponent::XobjectInitialize()
{
    url.clear();
    showMenu = showBack = showForward = showRefresh = false;
    XGUIDrawingComponent::XobjectInitialize();
    juce::Image blank;
    if (XGUIPicture::XshowBlank(blank))
    {
        image = blank;
        imageWidth = image.getWidth();
        imageHeight = image.getHeight();
    }
}

void XGUIDrawingWebBrowserComponent::xopenAddress()
{
    if (!live)
        return;
    // The web view is hidden, not deleted, so a later acceptable address can use it again.
    if (url.isEmpty() || !XisWebAddress(url))
    {
        if (webView != nullptr)
            webView->setVisible(false);
        repaint();
        return;
    }
    if (webView == nullptr)
    {
        webView = std::make_unique<XPanelWebView>();
        addAndMakeVisible(webView.get());
        // A newly added child lies on top, so the thumbs inside this view are raised again, or the
        // web view would cover them. Thumbs with another parent are left alone.
        for (auto* thumb : { editingThumb.get(), selectionThumb.get() })
            if (thumb != nullptr && thumb->getParentComponent() == this)
                thumb->toFront(false);
    }
    webView->setVisible(true);
    // Runs at each reading, even with an unchanged address, so a reading takes the user back to
    // the item's home page.
    webView->goToURL(url);
}

void XGUIDrawingWebBrowserComponent::xmatchButton(bool wanted, bool& flag, std::unique_ptr<juce::ImageButton>& button,
                                                  const char* icon)
{
    // The flag remembers the last wanted state. Equal values end here, so repeated readings
    // neither rebuild a button nor add the listener twice; on a change, an existing button is
    // removed and a missing one made.
    if (wanted == flag)
        return;
    flag = wanted;
    if (button != nullptr)
    {
        button->removeListener(this);
        removeChildComponent(button.get());
        button.reset();
        return;
    }
    button = std::make_unique<juce::ImageButton>();
    const juce::Image picture = XGUIPicture::XdecodeResource(icon);
    // One picture serves all three states, at full opacity normally and at 0.8 under the pointer
    // and while pressed. It scales with the button and keeps its proportions.
    button->setImages(false, true, true, picture, 1.0f, juce::Colours::transparentBlack, picture, 0.8f,
                      juce::Colours::transparentBlack, picture, 0.8f, juce::Colours::transparentBlack);
    button->addListener(this);
    addAndMakeVisible(button.get());
}

void XGUIDrawingWebBrowserComponent::XobtainDataFromModel()
{
    XGUIDrawingComponent::XobtainDataFromModel();
    auto* item = dynamic_cast<XDrawingWebBrowserComponent*>(model);
    if (item == nullptr)
        return;
    url = item->homeURL;
    xopenAddress();
    xmatchButton(item->showMenuBar, showMenu, homeButton, "WebHome_png");
    xmatchButton(item->backButton, showBack, backButton, "WebBack_png");
    xmatchButton(item->forwardButton, showForward, forwardButton, "WebForward_png");
    xmatchButton(item->reloadButton, showRefresh, refreshButton, "WebRefresh_png");
    // New children have no bounds yet, and a reading that leaves the view's size alone would not
    // lay them out by itself.
    resized();
}

void XGUIDrawingWebBrowserComponent::resized()
{
    XGUIDrawingComponent::resized();
    const int w = getWidth(), h = getHeight();
    if (webView != nullptr)
        webView->setBounds(2, 2, w - 4, h - (showMenu ? C_barHeight : 4));
    if (!showMenu)
        return;
    // Null entries are skipped in the count and in the placing, so the remaining buttons close up
    // without gaps, in this order.
    juce::ImageButton* const bar[] = { homeButton.get(), showBack ? backButton.get() : nullptr,
                                       showForward ? forwardButton.get() : nullptr,
                                       showRefresh ? refreshButton.get() : nullptr };
    int n = 0;
    for (auto* button : bar)
        n += button != nullptr ? 1 : 0;
    // The row is taken as 45 * n - 16 pixels wide and x0 is the width left over. With w = 300 and
    // n = 4, x0 is 136, so the buttons start at 68, 113, 158 and 203.
    const int x0 = w + 16 - 45 * n;
    int x = 0, step = 25;
    if (x0 >= 0)
    {
        x = x0 / 2;
        step = 45;
    }
    else if (n >= 2)
    {
        // When the row is too wide it starts at 0, and the width left beside the buttons is shared
        // among the n - 1 gaps. A negative share keeps the step of 25; a single button has no gap,
        // hence the test for two.
        const int q = (w - 4 - C_buttonSide * n) / (n - 1);
        if (q >= 0)
            step = 25 + q;
    }
    for (auto* button : bar)
        if (button != nullptr)
        {
            button->setBounds(x, h - 29, C_buttonSide, C_buttonSide);
            x += step;
        }
}

void XGUIDrawingWebBrowserComponent::paint(juce::Graphics& g)
{
    baseColour = bodyColour;
    XGUIDrawingComponent::paint(g);
    if (XisShowingPage() || !image.isValid())
        return;
    const int w = getWidth(), h = getHeight();
    g.drawImage(image, 2, 2, w - 4, h - (showMenu ? C_barHeight : 4), 0, 0, image.getWidth(), image.getHeight());
    g.drawText(C_placeholderCaption, 0, 0, w, h, juce::Justification::centred, true);
}

void XGUIDrawingWebBrowserComponent::buttonClicked(juce::Button* button)
{
    // The address is tested again because the web view outlives a change to an unacceptable one
    // and is then only hidden.
    if (!live || webView == nullptr || url.isEmpty() || !XisWebAddress(url))
        return;
    if (button == homeButton.get())
    {
        webView->setVisible(true);
        webView->goToURL(url);
    }
    else if (button == backButton.get())
        webView->goBack();
    else if (button == forwardButton.get())
        webView->goForward();
    else if (button == refreshButton.get())
        webView->refresh();
}
