// Which page is shown and who may see it: page requests, page and panel passwords, swipes, page
// logout, the page time-outs and the panel's auto-lock. Message thread only: menu-bar buttons, page
// buttons, swipe reports, dialog answers and the main loop's timer all arrive there.
#include "app/XPokana.h"
#include "app/PokanaPasswordDialog.h"
#include "app/PokanaScreenSelectionDialog.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "gui/control/XControlDisplay.h"
#include "model/component/XNamedComponent.h"
#include "model/container/XControlPanelContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "model/device/XKaltorControlDevice.h"

// A login is kept as the password text that was entered, so a page locks again as soon as its
// login is cleared or its password differs. Index -1, no page shown, counts as unlocked.
bool XPokana::xisPageUnlocked(int page) const
{
    // StringArray reads an index outside the list as an empty text: such a page is open.
    return pagePasswords[page].isEmpty() || pageLogins[page] == pagePasswords[page];
}

// Without a device or with an empty access password the panel cannot be locked, whatever
// panelAccessGranted says.
bool XPokana::xisPanelLocked() const
{
    return controlDevice != nullptr && controlDevice->accessPassword.isNotEmpty() && !panelAccessGranted;
}

// Null for an index out of range, an empty slot or a model container of another type, so callers
// test the result before reading settings.
XControlPanelContainer* XPokana::xpageSettings(int page) const
{
    if (!juce::isPositiveAndBelow(page, pageDisplays.size()) || pageDisplays[page] == nullptr)
        return nullptr;
    return dynamic_cast<XControlPanelContainer*>(pageDisplays[page]->XgetModelContainer());
}

// The entry for page requests from buttons, swipes and page names. The panel lock is tested before
// the page's own password, and a page that may not be shown yet is remembered in pendingPage while
// the password dialog is up.
void XPokana::XmenuPageChangeHandler(int page)
{
    if (!juce::isPositiveAndBelow(page, pageDisplays.size()))
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana->XmenuPageChangeHandler: Invalid Page Number" + juce::String(page));
        return;
    }
    if (xisPanelLocked())
    {
        xaskForPanelAccess(page);
        return;
    }
    if (xisPageUnlocked(page))
    {
        xchangePage(page);
        return;
    }
    pendingPage = page;
    xaskForPassword(XLiteral::XgetText(C_pagePasswordLiteral), C_dialogPagePassword);
}

// Takes the old page down, then puts the new one up. The page's own password is not tested here:
// callers pass a page they have found unlocked.
void XPokana::xchangePage(int page)
{
    if (!juce::isPositiveAndBelow(page, pageDisplays.size()))
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana->xchangePage: Invalid Page Number" + juce::String(page));
        return;
    }
    // Every road to a page passes here: while the panel is locked, the page waits for the access
    // password instead of showing.
    if (xisPanelLocked())
    {
        xaskForPanelAccess(page);
        return;
    }
    if (juce::isPositiveAndBelow(currentPage, pageDisplays.size()))
    {
        auto* leaving = pageDisplays[currentPage];
        // Cleared on leaving, so an autoLogout page asks for its password at the next request.
        if (auto* settings = xpageSettings(currentPage); settings != nullptr && settings->autoLogout)
            pageLogins.set(currentPage, {});
        // A page already taken down by xhideControlScreens has no parent here and has given up its
        // subscriptions there.
        if (leaving->getParentComponent() == this)
        {
            leaving->XcheckControlDisplayKaltorSubscriptionState(false, true);
            removeChildComponent(leaving);
        }
        leaving->displayListeners.remove(this);
    }
    currentPage = page;
    auto* display = pageDisplays[page];
    xfitPageDisplay(*display);
    display->setVisible(true);
    // Under the dialogs, the menu bar and the messages, which stay in front of every page.
    if (display->getParentComponent() != this)
        addChildComponent(display, 0);
    if (auto* settings = xpageSettings(page))
    {
        // Both countdowns start afresh from the same timeoutTime on each entry; xrunPageTimeouts
        // decides which of them runs.
        if (settings->timeoutLogout)
            logoutCountdownMs = xsettingMilliseconds(settings->timeoutTime, "TIMEOUT_TIME");
        if (settings->timeoutHome)
            homeCountdownMs = xsettingMilliseconds(settings->timeoutTime, "TIMEOUT_TIME");
    }
    display->displayListeners.add(this);
    display->XcheckControlDisplayKaltorSubscriptionState(true, true);
    if (menuBar != nullptr)
    {
        // A page shown without a login has nothing to log out of, so its lock button stays hidden.
        menuBar->lockButton.setVisible(pageLogins[page].isNotEmpty());
        menuBar->XsetCurrentPage(page);
    }
    // The first visit synchronizes each widget of the page; later visits only do the third-party
    // controls. xforgetTimeoutLogins clears the mark, which brings the full pass back.
    if (pageVisited[page])
        display->XsynchronizeAll3rdPartyControlWithRemoteDSPValue();
    else if (auto* container = display->XgetModelContainer())
        for (XBaseObject* child : container->XgetChildren())
            if (auto* widget = dynamic_cast<XControlBaseComponent*>(child))
                widget->XsynchronizeWithRemoteDSPValue();
    pageVisited.set(page, true);
    // The lock button may have come or gone above, and a change of visibility alone does not lay
    // out the row again.
    if (menuBar != nullptr)
        menuBar->resized();
}

// Searches upwards from first, then wraps round to the start. With five pages and page 2 being
// left, first is 3 and the order is 3, 4, 0, 1. With first 0 the first loop covers all pages and
// the second does nothing. Returns -1 when no page is unlocked.
int XPokana::xsearchNextUnlockedPage(int first) const
{
    const int n = pageDisplays.size();
    for (int i = juce::jmax(0, first); i < n; ++i)
        if (xisPageUnlocked(i))
            return i;
    // The page before first is the one being left: never returned.
    for (int i = 0; i <= first - 2 && i < n; ++i)
        if (xisPageUnlocked(i))
            return i;
    return -1;
}

void XPokana::xwaitForAnyPageLogin()
{
    // A dialog that is already up keeps its place and is not replaced by the selection.
    if (activeDialog != nullptr || pageDisplays.isEmpty())
        return;
    auto* selection = PokanaScreenSelectionDialog::XgetInstance();
    juce::Array<XControlDisplay*> pages;
    for (auto* display : pageDisplays)
        pages.add(display);
    const juce::Rectangle<int> area(0, 0, getWidth(), getHeight() - menuBarHeight);
    selection->XsetScreensSelection(&pages, area.getWidth(), area.getHeight());
    // Above the menu-bar area, which stays free for the bar.
    xshowDialogOverPages(*selection, *selection, C_dialogScreenSelection, area);
}

// Leaves currentPage as it is, so xrestoreControlScreens can bring the same page back. Callers
// that want no page afterwards set it to -1 themselves, after this call, which needs the old
// index.
void XPokana::xhideControlScreens()
{
    if (!juce::isPositiveAndBelow(currentPage, pageDisplays.size()))
        return;
    auto* shown = pageDisplays[currentPage];
    shown->XcheckControlDisplayKaltorSubscriptionState(false, true);
    if (shown->getParentComponent() == this)
        removeChildComponent(shown);
}

void XPokana::xrestoreControlScreens()
{
    if (!juce::isPositiveAndBelow(currentPage, pageDisplays.size()))
        return;
    auto* display = pageDisplays[currentPage];
    // A locked panel keeps its pages hidden: only the access password brings them back.
    const bool usable = !xisPanelLocked();
    if (usable)
    {
        xfitPageDisplay(*display);
        display->setVisible(true);
        if (display->getParentComponent() != this)
            addChildComponent(display, 0);
    }
    // The page was added at the back, but the bar is raised again to be in front of whatever else
    // is there; this also restarts its auto-hide time.
    if (xisMenuBarShown())
        menuBar->XshowOver(*this);
    if (usable)
        display->XcheckControlDisplayKaltorSubscriptionState(true, true);
}

// The first page with the name wins, and a name that matches none changes nothing. The request
// goes through XmenuPageChangeHandler, so the passwords apply to it as well.
void XPokana::XpageChangeRequestHandler(const juce::String& pageName)
{
    for (int i = 0; i < pageDisplays.size(); ++i)
    {
        auto* display = pageDisplays[i];
        if (display == nullptr)
            continue;
        auto* named = dynamic_cast<XNamedComponent*>(display->XgetModelContainer());
        const juce::String name = named != nullptr ? named->name : XSelectableDisplay::C_emptyName;
        if (name == pageName)
        {
            XmenuPageChangeHandler(i);
            return;
        }
    }
}

void XPokana::XpageLogoutRequestHandler() { XlogoutShownPage(); }

// Clears the login before searching and leaves the page even if it has no password. With a single
// page the search finds nothing, and the screen selection opens.
void XPokana::XlogoutShownPage()
{
    xenableMenuButtons(false);
    if (currentPage >= 0)
        pageLogins.set(currentPage, {});
    xshowNextUnlockedPage();
    // The screen selection that now waits for a login keeps the buttons disabled.
    if (activeDialog == nullptr)
        xenableMenuButtons(true);
}

// Starts behind the shown page, which is itself never chosen. When no other page is unlocked, the
// panel ends with currentPage -1 and the screen selection.
void XPokana::xshowNextUnlockedPage()
{
    const int next = xsearchNextUnlockedPage(currentPage + 1);
    if (next >= 0)
        xchangePage(next);
    else
    {
        xhideControlScreens();
        currentPage = -1;
        xwaitForAnyPageLogin();
    }
}

// Run on suspend, before the panel sleeps. It only forgets logins and moves no page; on resume,
// xcheckShownPageLock leaves the shown page if that locked it.
void XPokana::xforgetTimeoutLogins()
{
    for (int i = 0; i < pageDisplays.size(); ++i)
        if (auto* settings = xpageSettings(i); settings != nullptr && settings->password.isNotEmpty() && settings->timeoutLogout)
        {
            pageVisited.set(i, false);
            pageLogins.set(i, {});
        }
}

void XPokana::xcheckShownPageLock()
{
    if (currentPage < pageDisplays.size() && !xisPageUnlocked(currentPage))
        xshowNextUnlockedPage();
}

void XPokana::XpanelLogoutRequestHandler()
{
    // Withdrawn before the dialog opens, so the page cannot be restored behind it; the shown page
    // becomes the one waiting for the password.
    panelAccessGranted = false;
    xaskForPanelAccess(currentPage);
}

void XPokana::XdisplaySwipeRequest(DormekSwipeType swipe)
{
    const bool barShown = xisMenuBarShown();
    switch (swipe)
    {
        case XSWIPE_UP:
            if (!barShown)
                xshowMenuBar();
            return;
        case XSWIPE_DOWN:
            if (barShown)
                xhideMenuBar();
            return;
        case XSWIPE_LEFT:
            // Sideways swipes count only while the bar is hidden, and they stop at the first and
            // last page instead of wrapping round.
            if (!barShown && currentPage < pageDisplays.size() - 1)
                XmenuPageChangeHandler(currentPage + 1);
            return;
        case XSWIPE_RIGHT:
            if (!barShown && currentPage > 0)
                XmenuPageChangeHandler(currentPage - 1);
            return;
        default:
            return;
    }
}

// Called with the milliseconds since the last pass. Away from page 0 the return home goes first,
// and the logout countdown stands still while the home countdown runs. Page 0 skips the home
// branch, so only its logout can run.
void XPokana::xrunPageTimeouts(int stepMilliseconds)
{
    // A dialog over the pages or a locked panel holds the time-outs: nothing is on screen to
    // leave, and a page shown behind a dialog would bypass its answer.
    if (currentPage < 0 || activeDialog != nullptr || xisPanelLocked())
        return;
    if (auto* settings = xpageSettings(currentPage))
    {
        // A countdown at 0 or below is spent or was never set, so it fires once per page entry:
        // 30000 ms in steps of 1000 fires on the 30th pass.
        if (currentPage != 0 && settings->timeoutHome && homeCountdownMs >= 1)
        {
            homeCountdownMs -= stepMilliseconds;
            if (homeCountdownMs <= 0)
                xreturnHome();
        }
        else if (settings->timeoutLogout && logoutCountdownMs >= 1)
        {
            logoutCountdownMs -= stepMilliseconds;
            if (logoutCountdownMs <= 0)
                XlogoutShownPage();
        }
    }
    // activeDialog is tested again because the page time-outs above may just have opened the
    // screen selection.
    if (controlDevice != nullptr && panelAccessGranted && controlDevice->accessPassword.isNotEmpty()
        && controlDevice->accessTimeout > 0 && activeDialog == nullptr)
    {
        accessCountdown -= stepMilliseconds;
        if (accessCountdown <= 0)
        {
            panelAccessGranted = false;
            xaskForPanelAccess(currentPage);
        }
    }
}

// Home is the lowest page that is unlocked, not always page 0: if page 0 waits for a password and
// page 1 is open, home is 1. When that is already the shown page nothing happens, and a logout
// time-out can start counting on the next pass.
void XPokana::xreturnHome()
{
    const int home = xsearchNextUnlockedPage(0);
    if (home < 0)
    {
        xhideControlScreens();
        currentPage = -1;
        xwaitForAnyPageLogin();
    }
    else if (home != currentPage)
        xchangePage(home);
}

void XPokana::xaskForPanelAccess(int page)
{
    pendingPage = page;
    xaskForPassword(XLiteral::XgetText(C_accessPasswordLiteral), C_dialogAccessPassword);
}

void XPokana::xaskForPassword(const juce::String& message, int dialogID)
{
    auto* dialog = PokanaPasswordDialog::XgetInstance();
    PokanaPasswordDialog::XsetMessage(message, false);
    xshowDialogOverPages(*dialog, *dialog, dialogID, getLocalBounds());
}

// Callers pass the same object twice: as dialog for its ID and button listener, as component for
// its bounds and place on screen. The page goes down and the menu buttons are disabled first, so
// neither can be used behind the dialog. Setting activeDialog also holds the page time-outs.
void XPokana::xshowDialogOverPages(XBaseDialog& dialog, juce::Component& component, int dialogID,
                                   juce::Rectangle<int> bounds)
{
    xhideControlScreens();
    xenableMenuButtons(false);
    dialog.dialogID = dialogID;
    dialog.XaddDialogButtonListener(this);
    component.setBounds(bounds);
    activeDialog = &component;
    addAndMakeVisible(component);
    component.toFront(false);
    dialogShown = true;
}

// ---------------------------------------------------------------- menu bar

bool XPokana::xisMenuBarShown() const { return menuBar != nullptr && menuBar->getParentComponent() == this; }

void XPokana::xshowMenuBar()
{
    if (menuBar != nullptr)
        menuBar->XshowOver(*this);
}

void XPokana::xhideMenuBar()
{
    if (menuBar != nullptr)
        menuBar->XhideFrom(*this);
}

void XPokana::xenableMenuButtons(bool enabled)
{
    if (menuBar != nullptr)
        menuBar->XenableAllButtons(enabled);
}

// Has to run before the first XsetCurrentPage for these pages, which checks against this count.
// The index stays -1 until xchangePage shows a page, and that call also lays out the row for the
// changed screens button.
void XPokana::xsetMenuBarPages(int count, bool screens)
{
    if (menuBar == nullptr)
        return;
    menuBar->pageCount = count;
    menuBar->menuPage = -1;
    menuBar->screensButton.setVisible(screens);
}
