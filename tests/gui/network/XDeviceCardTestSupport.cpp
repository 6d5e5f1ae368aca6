#include "tests/gui/network/XDeviceCardTestSupport.h"

namespace
{
void xlistMenu(const juce::PopupMenu& menu, const juce::String& prefix, juce::StringArray& items)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            items.add(prefix + "-");
        else if (item.subMenu != nullptr)
        {
            items.add(prefix + item.text + " >");
            xlistMenu(*item.subMenu, prefix + item.text + " / ", items);
        }
        else
            items.add(prefix + juce::String(item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)")
                      + (item.isTicked ? " (on)" : ""));
    }
}

/** The menu windows showing, the top-level one first. */
juce::Array<juce::Component*> xmenuWindows()
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu" && c->isShowing())
            windows.add(c);
    return windows;
}

/** Each item of the path's place among its menu window's children (separators counted), level by
    level; empty when one is missing or disabled. */
juce::Array<int> xpathPlaces(const juce::PopupMenu& top, const juce::StringArray& path)
{
    juce::Array<int> places;
    const juce::PopupMenu* menu = &top;
    for (const auto& text : path)
    {
        if (menu == nullptr)
            return {};
        int place = -1, found = -1;
        const juce::PopupMenu* next = nullptr;
        for (juce::PopupMenu::MenuItemIterator it(*menu); it.next() && found < 0;)
        {
            const auto& item = it.getItem();
            ++place;
            if (!item.isSeparator && item.isEnabled && item.text == text)
            {
                found = place;
                next = item.subMenu.get();
            }
        }
        if (found < 0)
            return {};
        places.add(found);
        menu = next;
    }
    return places;
}
} // namespace

juce::StringArray XcardMenu(XGUIComponent& card)
{
    juce::PopupMenu menu;
    EXPECT_TRUE(card.XpreparePopup(&menu));
    juce::StringArray items;
    xlistMenu(menu, {}, items);
    if (items.size() > 0 && items[items.size() - 1] == "-")
        items.remove(items.size() - 1); // a closing separator does not show
    return items;
}

bool XchooseCardMenuPath(juce::Component& card, const juce::StringArray& path)
{
    auto* view = dynamic_cast<XGUIComponent*>(&card);
    if (view == nullptr)
        return false;
    juce::PopupMenu menu;
    view->XpreparePopup(&menu);
    const auto places = xpathPlaces(menu, path);
    if (places.isEmpty())
        return false;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // A menu left open by a lost step is closed first.
        for (int i = 0; i < 4 && !xmenuWindows().isEmpty(); ++i)
        {
            Xxdotool({ "key", "Escape" });
            XwaitForWindowMessages([] { return xmenuWindows().isEmpty(); }, 1000);
        }
        XgiveKeyboardTo(card);
        if (!XpointWhenSeen(card, { card.getWidth() / 2, card.getHeight() / 2 }) || !Xxdotool({ "click", "3" }))
            return false;
        // Each sub-menu is opened by pointing at its item (Right if the hover went unseen), each
        // level waiting for its window; the last item is clicked. The pointer decides, not a count
        // of Down keys: whether an item is highlighted when the menu opens under the pointer
        // depends on how soon the menu saw the pointer.
        const int last = places.size() - 1;
        bool shown = true;
        for (int level = 0; level <= last && shown; ++level)
        {
            juce::Component* window = nullptr;
            shown = XwaitForWindowMessages(
                [&]
                {
                    auto windows = xmenuWindows();
                    window = windows.size() > level ? windows[level] : nullptr;
                    return window != nullptr && window->getNumChildComponents() > places[level];
                },
                5000);
            if (!shown)
                break;
            auto* item = window->getChildComponent(places[level]);
            if (level == last)
            {
                // The toolkit's menu takes no release in the first 250 ms after it opened.
                XwaitForWindowMessages([] { return false; }, 300);
                if (!XclickWhenSeen(*item))
                    return false;
                // The release is delivered once the pointer moves on.
                Xxdotool({ "sleep", "0.3", "mousemove_relative", "1", "0", "sleep", "0.3", "mousemove_relative", "--",
                           "-1", "0" });
                break;
            }
            if (!XpointWhenSeen(*item, item->getLocalBounds().getCentre()))
                return false;
            if (!XwaitForWindowMessages([&] { return xmenuWindows().size() > level + 1; }, 1500)
                && !Xxdotool({ "key", "Right" }))
                return false;
        }
        if (shown && XwaitForWindowMessages([] { return xmenuWindows().isEmpty(); }, 5000))
            return true;
    }
    return false;
}
