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

/** The number of Down presses that highlight each item of the path, level by level (separators
    and disabled items are passed over), and each item's place among the menu window's children
    (separators counted); empty when one is missing. */
juce::Array<int> xpathSteps(const juce::PopupMenu& top, const juce::StringArray& path, juce::Array<int>& places)
{
    juce::Array<int> steps;
    const juce::PopupMenu* menu = &top;
    for (const auto& text : path)
    {
        if (menu == nullptr)
            return {};
        int step = 0, found = -1, place = -1;
        const juce::PopupMenu* next = nullptr;
        for (juce::PopupMenu::MenuItemIterator it(*menu); it.next();)
        {
            const auto& item = it.getItem();
            ++place;
            if (item.isSeparator || !item.isEnabled)
                continue;
            ++step;
            if (item.text == text)
            {
                found = step;
                places.add(place);
                next = item.subMenu.get();
                break;
            }
        }
        if (found < 0)
            return {};
        steps.add(found);
        menu = next;
    }
    return steps;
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
    juce::Array<int> places;
    const auto steps = xpathSteps(menu, path, places);
    if (steps.isEmpty())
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
        // The menu opens under the pointer: moved off it, the pointer opens no sub-menu by hovering
        // over the first item, so the keys alone choose.
        Xxdotool({ "mousemove_relative", "--", "-60", "0" });
        // Sub-menus are opened with the keys (Down to the item, Right into it), each level waiting
        // for its window; the last item is clicked.
        const int last = steps.size() - 1;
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
            if (level == last)
            {
                if (!XclickWhenSeen(*window->getChildComponent(places[level])))
                    return false;
                // The release is delivered once the pointer moves on.
                Xxdotool({ "sleep", "0.3", "mousemove_relative", "1", "0", "sleep", "0.3", "mousemove_relative", "--",
                           "-1", "0" });
                break;
            }
            juce::StringArray keys { "key", "--delay", "80" };
            for (int i = 0; i < steps[level]; ++i)
                keys.add("Down");
            keys.add("Right");
            if (!Xxdotool(keys))
                return false;
        }
        if (shown && XwaitForWindowMessages([] { return xmenuWindows().isEmpty(); }, 5000))
            return true;
    }
    return false;
}
