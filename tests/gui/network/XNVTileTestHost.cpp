/*
 * Operates a tile's pop-up menu with real X11 pointer input and reads a window's pixels from the
 * display. The menu is first prepared in memory to find the item's position; a right-click then
 * opens it, and the child at that position in the menu window is clicked. A try that fails after
 * the right-click is repeated, up to three in all.
 */
#include "tests/gui/network/XNVTileTestHost.h"
#include "tests/support/XRunningPanel.h"

namespace
{
juce::Component* xmenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}
} // namespace

bool XchooseTileMenuItem(XNVDeviceGUIComponent& tile, int itemID)
{
    // The menu window holds one child per item of the menu, separators included, in order.
    juce::PopupMenu menu;
    tile.XpreparePopup(&menu);
    int index = -1, position = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next(); ++position)
        if (!it.getItem().isSeparator && it.getItem().itemID == itemID)
            index = position;
    if (index < 0)
        return false;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        XgiveKeyboardTo(tile);
        if (!XpointWhenSeen(tile, { tile.getWidth() / 2, 60 }) || !Xxdotool({ "click", "3" }))
            return false;
        juce::Component* window = nullptr;
        // Waiting for more than index children makes the getChildComponent call below valid, even
        // if the window shows before it is filled.
        if (!XwaitForWindowMessages([&] {
                window = xmenuWindow();
                return window != nullptr && window->getNumChildComponents() > index;
            }, 5000))
            continue;
        if (XclickMenuItem(*window->getChildComponent(index), [] { return xmenuWindow() == nullptr; }))
            return true;
        // Clears a menu left open, so that the next attempt does not find the old window.
        juce::PopupMenu::dismissAllActiveMenus();
        XwaitForWindowMessages([] { return xmenuWindow() == nullptr; });
    }
    return false;
}

juce::Image XwindowPicture(juce::Component& window)
{
    Display* connection = XRunningPanel::x11().open(nullptr);
    if (connection == nullptr || window.getPeer() == nullptr)
        return {};
    const juce::Image picture = XRunningPanel::XreadWindowPixels(
        connection, (Window) (juce::pointer_sized_int) window.getPeer()->getNativeHandle());
    XRunningPanel::x11().closeDisplay(connection);
    return picture;
}
