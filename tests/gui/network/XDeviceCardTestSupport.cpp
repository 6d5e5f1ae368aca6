/*
 * Has a card fill a fresh pop-up menu on each call, then either flattens it depth-first into text
 * lines or passes it to the menu chooser, so both see the card's current state.
 */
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
            // The parent's line precedes its items: an enabled, unticked item 5 "B" under "A"
            // gives "A >", then "A / 5 B".
            items.add(prefix + item.text + " >");
            xlistMenu(*item.subMenu, prefix + item.text + " / ", items);
        }
        else
            items.add(prefix + juce::String(item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)")
                      + (item.isTicked ? " (on)" : ""));
    }
}
} // namespace

juce::StringArray XcardMenu(XGUIComponent& card)
{
    juce::PopupMenu menu;
    // A false return fails the test without ending it; the listing continues.
    EXPECT_TRUE(card.XpreparePopup(&menu));
    juce::StringArray items;
    xlistMenu(menu, {}, items);
    // Only a top-level separator matches; one closing a sub-menu carries its prefix and stays.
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
    return XchooseMenuPath(card, menu, path);
}
