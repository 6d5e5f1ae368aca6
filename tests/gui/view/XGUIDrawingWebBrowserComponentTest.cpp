// The web-browser view: the bar's buttons laid out from the width and the flags, only http and
// https addresses opened, the placeholder shown for anything else even on the touch panel.
#include <gtest/gtest.h>
#include <vector>
#include "tests/gui/view/XGUIDrawingTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "gui/view/XGUIDrawingWebBrowserComponent.h"
#include "model/component/XDrawingWebBrowserComponent.h"

namespace
{
std::unique_ptr<XDrawingWebBrowserComponent> xbrowserItem(int w, bool menu, bool back, bool forward, bool reload,
                                                          const juce::String& url = {})
{
    auto item = XmakeDrawingItem<XDrawingWebBrowserComponent>(0, 0, w, 200);
    item->homeURL = url;
    item->showMenuBar = menu;
    item->backButton = back;
    item->forwardButton = forward;
    item->reloadButton = reload;
    return item;
}

/** The x of each bar button shown, Home, Back, Forward, Refresh; checks their size and row. */
std::vector<int> xbarPositions(XGUIDrawingWebBrowserComponent& view)
{
    std::vector<int> xs;
    for (auto* button : { view.XgetHomeButton(), view.XgetBackButton(), view.XgetForwardButton(), view.XgetRefreshButton() })
        if (button != nullptr && button->getParentComponent() == &view)
        {
            EXPECT_EQ(button->getBounds().withX(0), juce::Rectangle<int>(0, view.getHeight() - 29, 25, 25));
            xs.push_back(button->getX());
        }
    return xs;
}
} // namespace

TEST(XGUIDrawingWebBrowserComponentTest, BarButtonsAreCentredOrSqueezedByTheWidth)
{
    XTestAppFolder app;
    struct Case { int w; bool back, forward, reload; std::vector<int> xs; };
    const Case cases[] = {
        { 300, true, true, true, { 68, 113, 158, 203 } },
        { 120, true, true, true, { 0, 30, 60, 90 } },
        { 100, true, true, true, { 0, 25, 50, 75 } }, // no room left over: edge to edge
        { 300, false, false, false, { 135 } },        // Home alone
        { 300, false, true, false, { 113, 158 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.w);
        auto item = xbrowserItem(c.w, true, c.back, c.forward, c.reload);
        auto view = XmakeDrawingView<XGUIDrawingWebBrowserComponent>(item.get(), XGUI_CONTROL_MODE, false);
        EXPECT_EQ(xbarPositions(*view), c.xs);
    }

    // The model's flags going off take their buttons away at the next reading.
    auto item = xbrowserItem(300, true, true, true, true);
    auto view = XmakeDrawingView<XGUIDrawingWebBrowserComponent>(item.get(), XGUI_CONTROL_MODE, false);
    item->backButton = item->reloadButton = false;
    view->XobtainDataFromModel();
    EXPECT_EQ(view->XgetBackButton(), nullptr);
    EXPECT_EQ(view->XgetRefreshButton(), nullptr);
    EXPECT_EQ(xbarPositions(*view), std::vector<int>({ 113, 158 }));
    item->showMenuBar = item->forwardButton = false;
    view->XobtainDataFromModel();
    EXPECT_EQ(view->getNumChildComponents(), 0);
}

TEST(XGUIDrawingWebBrowserComponentTest, OnlyWebAddressesOpenAndAnythingElseShowsThePlaceholder)
{
    struct Address { const char* url; bool opens; };
    const Address addresses[] = {
        { "http://192.0.2.1/panel", true }, { "https://example.test:8443/", true }, { "HTTPS://example.test", true },
        { "file:///etc/hostname", false },  { "file://localhost/etc/passwd", false }, { "javascript:alert(1)", false },
        { "data:text/html,<b>x</b>", false }, { "about:blank", false }, { "ftp://example.test/", false },
        { "http:/etc/hostname", false },      { "http:///etc/hostname", false },        { "", false },
    };
    for (const Address& a : addresses)
        EXPECT_EQ(XGUIDrawingWebBrowserComponent::XisWebAddress(a.url), a.opens) << a.url;

    // On the touch panel a file address opens nothing: no web view, and the view paints exactly
    // what the design tools' placeholder paints.
    XTestAppFolder app;
    auto item = xbrowserItem(300, false, false, false, false, "file:///etc/hostname");
    auto placeholder = XmakeDrawingView<XGUIDrawingWebBrowserComponent>(item.get(), XGUI_CONTROL_MODE, false);
    const bool runtime = XSystemSetting::C_Singleton.runtimeMode;
    XSystemSetting::C_Singleton.runtimeMode = true;
    auto live = XmakeDrawingView<XGUIDrawingWebBrowserComponent>(item.get(), XGUI_CONTROL_MODE, false);
    XSystemSetting::C_Singleton.runtimeMode = runtime;
    EXPECT_EQ(live->XgetWebView(), nullptr);
    EXPECT_FALSE(live->XisShowingPage());
    ASSERT_TRUE(placeholder->XgetPicture().isValid());
    for (const auto& p : { juce::Point<int>(10, 10), juce::Point<int>(150, 100), juce::Point<int>(290, 190) })
    {
        EXPECT_EQ(XpaintedPixel(*live, p.x, p.y), XpaintedPixel(*placeholder, p.x, p.y)) << p.toString();
        EXPECT_FALSE(XpaintedPixel(*live, p.x, p.y).isTransparent()) << p.toString();
    }
}
