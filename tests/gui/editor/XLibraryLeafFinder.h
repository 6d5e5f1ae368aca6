#pragma once
// Finds a leaf of the object library tree by its text, as a user finds it: the branches on the way
// are opened so that the leaf has a row on the screen.

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/toolkit/XTreeItem.h"

/** The leaf below item with that text, its branches opened on the way; null when none. */
inline XTreeLeafItem* XfindLibraryLeaf(juce::TreeViewItem* item, const juce::String& text)
{
    for (int i = 0; item != nullptr && i < item->getNumSubItems(); ++i)
    {
        auto* sub = item->getSubItem(i);
        if (auto* leaf = dynamic_cast<XTreeLeafItem*>(sub))
        {
            if (leaf->name == text)
                return leaf;
        }
        else if (auto* found = XfindLibraryLeaf(sub, text))
        {
            sub->setOpen(true);
            return found;
        }
    }
    return nullptr;
}
