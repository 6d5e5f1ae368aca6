// The running main component in a real window under the virtual display, driven by xdotool as an
// operator would: swipes of 50 px turn the pages, a locked page asks for its password (typed on
// the keyboard), an upward swipe brings the menu bar, whose lock button logs the page out and which
// hides itself after its time. The panel with its bar is compared with the picture beside this test.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "tests/app/XPokanaPanelTestSupport.h"
#include "app/XDisplayEventWake.h"

#include "core/XLabelText.h"
#include "tests/support/XTestWindow.h"

namespace pokana_test
{
namespace
{
class XPokanaWindowTest : public XPokanaPanelTest
{
protected:
    /** A drag of the pointer from (x, y) by (dx, dy) in the panel, in two moves. The pointer
        arrives first and the press follows once the shown page has seen it (input that comes
        with the pointer's first move can be lost on a busy display). */
    bool drag(int x, int y, int dx, int dy)
    {
        const auto s = panel->localPointToGlobal(juce::Point<int>(x, y));
        juce::Component* page = juce::isPositiveAndBelow(panel->currentPage, panel->pageDisplays.size())
                                    ? panel->pageDisplays[panel->currentPage]
                                    : (juce::Component*) panel.get();
        for (int attempt = 0; attempt < 3 && !(page->isMouseOver(true) && page->getMouseXYRelative() == page->getLocalPoint(panel.get(), juce::Point<int>(x, y))); ++attempt)
        {
            if (!Xxdotool({ "mousemove", juce::String(s.x + 1), juce::String(s.y + 1) })
                || !Xxdotool({ "mousemove", juce::String(s.x), juce::String(s.y) }))
                return false;
            XwaitForWindowMessages([&] { return page->isMouseOver(true); }, 5000);
        }
        return Xxdotool({ "mousedown", "1", "mousemove", juce::String(s.x + dx / 2), juce::String(s.y + dy / 2),
                          "mousemove", juce::String(s.x + dx), juce::String(s.y + dy), "mouseup", "1" });
    }
    juce::String pageOnPanel() const
    {
        for (auto* display : panel->pageDisplays)
            if (display->getParentComponent() == panel.get())
                return dynamic_cast<XNamedComponent*>(display->XgetModelContainer())->name;
        return "<none>";
    }
    bool waitForPage(const juce::String& name)
    {
        return XwaitForWindowMessages([&] { return pageOnPanel() == name && panel->activeDialog == nullptr; });
    }
    bool passwordAsked() const
    {
        auto* dialog = PokanaPasswordDialog::C_Singleton;
        return dialog != nullptr && dialog->getParentComponent() == panel.get() && dialog->isShowing();
    }
    bool typeAndReturn(const juce::String& text)
    {
        auto& editor = PokanaPasswordDialog::C_passwordScreen->passwordEditor;
        if (!editor.hasKeyboardFocus(false) && !XclickToFocus(editor))
            return false;
        return Xxdotool({ "type", "--delay", "40", "--", text })
               && XwaitForWindowMessages([&] { return editor.getText() == text; }, 5000) && Xxdotool({ "key", "Return" });
    }
    bool barShown() const { return panel->menuBar->getParentComponent() == panel.get() && panel->menuBar->isShowing(); }
};
} // namespace

TEST_F(XPokanaWindowTest, SwipesPasswordsAndTheMenuBarFromRealInput)
{
    DZ_RUN_AS_WINDOW_TEST();
    designSettings = [](XKaltorControlDevice& device) { device.displayScreenMenu = false; };
    writePanel({ { 0, "A" }, { 1, "B", "42" }, { 2, "C" } });
    startPanel();
    ASSERT_EQ(panel->getWidth(), 800);
    ASSERT_EQ(panel->getHeight(), 480);
    ASSERT_TRUE(XshowTestWindow(*panel, 20, 20));
    // As in the application: no input waits unseen in the display library's queue.
    XDisplayEventWake wake(*panel);
    ASSERT_TRUE(waitForPage("A"));

    // A leftward swipe to the locked page asks; a wrong text asks again, the right one shows it.
    ASSERT_TRUE(drag(400, 240, -50, 0));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return passwordAsked(); }));
    EXPECT_EQ(PokanaPasswordDialog::C_passwordScreen->message.getText(), XLiteral::XgetText(28));
    ASSERT_TRUE(typeAndReturn("41"));
    ASSERT_TRUE(XwaitForWindowMessages(
        [&] { return PokanaPasswordDialog::C_passwordScreen->message.getText() == XLabelText::XgetText(948); }));
    EXPECT_TRUE(passwordAsked());
    ASSERT_TRUE(typeAndReturn("42"));
    ASSERT_TRUE(waitForPage("B"));

    // On to the last page, and no further.
    ASSERT_TRUE(drag(400, 240, -50, 0));
    ASSERT_TRUE(waitForPage("C"));
    ASSERT_TRUE(drag(400, 240, -80, 0));
    XwaitForWindowMessages([] { return false; }, 300);
    EXPECT_EQ(pageOnPanel(), "C");

    // An upward swipe shows the bar: screens and lock hidden, three icons centred 80 px apart.
    panel->menuBar->hideDelayMs = 1500;
    ASSERT_TRUE(drag(400, 300, 0, -80));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return barShown(); }));
    auto& bar = *panel->menuBar;
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 380, 800, 100));
    EXPECT_EQ(bar.configButton.getX(), 300);
    EXPECT_EQ(bar.aboutButton.getX(), 380);
    EXPECT_EQ(bar.doneButton.getX(), 460);
    EXPECT_FALSE(bar.screensButton.isVisible());
    EXPECT_FALSE(bar.lockButton.isVisible());
    EXPECT_EQ(bar.infoText, "Page Size: 800 x 480");
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(panel->createComponentSnapshot(panel->getLocalBounds()),
                                         "tests/app/PanelMenuBarLandscape.png", 400, message))
        << message;
    // While the bar is up, sideways swipes turn no page; it hides itself after its time.
    ASSERT_TRUE(drag(400, 200, 80, 0));
    XwaitForWindowMessages([] { return false; }, 300);
    EXPECT_EQ(pageOnPanel(), "C");
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !barShown(); }, 10000));

    // Back on the logged-in page the bar has the lock button; pressing it logs the page out.
    ASSERT_TRUE(drag(400, 240, 50, 0));
    ASSERT_TRUE(waitForPage("B"));
    ASSERT_TRUE(drag(400, 300, 0, -80));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return barShown(); }));
    ASSERT_TRUE(bar.lockButton.isVisible());
    EXPECT_EQ(bar.lockButton.getX(), 420);
    ASSERT_TRUE(XclickWhenSeen(bar.lockButton));
    ASSERT_TRUE(waitForPage("C"));
    EXPECT_TRUE(panel->pageLogins[1].isEmpty());

    // A design with an access password: the question covers the panel; after Cancel no page is
    // there to use, and a tap on the bare panel still brings the bar.
    writePanel({ { 0, "A" } }, DORMEK_XML_CONTROL_DEVICE, "1234");
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    ASSERT_TRUE(XwaitForWindowMessages([&] { return passwordAsked(); }));
    EXPECT_EQ(PokanaPasswordDialog::C_Singleton->getBounds(), panel->getLocalBounds());
    ASSERT_TRUE(XclickWhenSeen(PokanaPasswordDialog::C_passwordScreen->cancelButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !passwordAsked(); }));
    EXPECT_EQ(pageOnPanel(), "<none>");
    ASSERT_TRUE(XclickWhenSeen(*panel, { 400, 200 }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return barShown(); }));
    EXPECT_EQ(pageOnPanel(), "<none>");
    panel->removeFromDesktop();
}
} // namespace pokana_test
