/*
 * Checks that a web browser item saves only the settings that were made, and that its three
 * buttons depend on the menu bar. The first test follows the fields through file, reload and
 * clone; the second edits them through property rows and then lists the rows. Fields are also set
 * directly where a state is wanted that skips the rules of the property edit.
 */
#include <gtest/gtest.h>
#include "model/component/XDrawingWebBrowserComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestDrawingItems.h"

TEST(XDrawingWebBrowserComponent, SavesOnlyWhatIsSetAndReadsItBack)
{
    XTestAppFolder app;
    auto browser = XmakeTestComponent<XDrawingWebBrowserComponent>(112105);
    // Nothing may follow TEXT_COLOR here, which proves that a new browser writes none of its own
    // attributes.
    EXPECT_TRUE(XwriteTestDrawingItem(*browser, app.file("w.xml"))
                    .endsWith(" TEXT_COLOR=\"white\">\n</COMPONENT>"));

    browser->homeURL = "http://a/?x=1&y=2";
    browser->backButton = true; // without the bar: kept as it stands
    const juce::String saved = XwriteTestDrawingItem(*browser, app.file("w.xml"));
    EXPECT_TRUE(saved.contains(" WEB_URL=\"http://a/?x=1&amp;y=2\" WEB_BACK=\"TRUE\">"));
    auto loaded = XreloadTestDrawingItem<XDrawingWebBrowserComponent>(*browser, app);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->homeURL, browser->homeURL);
    EXPECT_TRUE(loaded->backButton);
    EXPECT_FALSE(loaded->showMenuBar);

    // A pasted copy keeps the address with every flag off.
    loaded->showMenuBar = loaded->reloadButton = loaded->forwardButton = true;
    auto copy = XmakeTestComponent<XDrawingWebBrowserComponent>(112105);
    loaded->XobjectClone(copy.get(), false);
    EXPECT_EQ(copy->homeURL, browser->homeURL);
    EXPECT_FALSE(copy->showMenuBar || copy->reloadButton || copy->backButton || copy->forwardButton);
}

TEST(XDrawingWebBrowserComponent, TheBarSwitchedOffTakesItsButtonsWithIt)
{
    auto browser = XmakeTestComponent<XDrawingWebBrowserComponent>(112105);
    juce::var on(true), off(false);
    EXPECT_TRUE(browser->XupdatePropertyAttributes(XDrawingWebBrowserComponent::C_menuBarRow, on));
    // Setting the value it already has returns false, so the result tells whether something
    // changed.
    EXPECT_FALSE(browser->XupdatePropertyAttributes(XDrawingWebBrowserComponent::C_menuBarRow, on));
    // Rows 149 to 151 are the three buttons. They are switched on while the bar is on, so that the
    // next step has something to clear.
    for (int row : { 149, 150, 151 })
        EXPECT_TRUE(browser->XupdatePropertyAttributes(row, on));
    EXPECT_TRUE(browser->XupdatePropertyAttributes(XDrawingWebBrowserComponent::C_menuBarRow, off));
    EXPECT_FALSE(browser->reloadButton || browser->backButton || browser->forwardButton);

    browser->backButton = true; // as loaded from a file without the bar
    XPropertyDataList rows;
    browser->XloadPropertyAttributes(rows, true, true);
    for (int row : { 149, 150, 151 })
    {
        // The rows show what is in effect, not what is stored: backButton is true at this point,
        // yet its row reads false and is locked while the bar is off.
        EXPECT_TRUE(rows.rows[row].readOnly);
        EXPECT_FALSE((bool) rows.rows[row].value);
    }
    EXPECT_TRUE(browser->XupdatePropertyAttributes(XDrawingWebBrowserComponent::C_menuBarRow, on));
    // Switching the bar on does not bring the other buttons back. backButton is left out of the
    // check because it was set by hand above.
    EXPECT_FALSE(browser->reloadButton || browser->forwardButton);
}
