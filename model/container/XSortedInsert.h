#pragma once
// The bisection insert of the list editors' sorted fills (schedule list, 3rd-party control list):
// one entry into a list that is already in order, placed after the entry the search meets when
// the two compare equal. Entries already in the list take part; nothing is removed. Header only,
// no state.

#include <juce_core/juce_core.h>

/** Inserts entry into list by bisection. compare(a, b) answers -1, 0 or 1 as a goes before, with
    or after b. An entry equal to the one at the search's first index goes right after it. */
template <typename Entry, typename Compare>
void XinsertSorted(juce::Array<Entry*>& list, Entry* entry, Compare compare)
{
    if (list.isEmpty())
    {
        list.insert(0, entry);
        return;
    }
    int first = 0;
    int last = list.size();
    for (;;)
    {
        if (compare(entry, list.getUnchecked(first)) == 0)
        {
            list.insert(first + 1, entry);
            return;
        }
        const int half = (first + last) / 2;
        if (half == first)
        {
            list.insert(compare(entry, list.getUnchecked(first)) >= 0 ? first + 1 : first, entry);
            return;
        }
        if (compare(entry, list.getUnchecked(half)) < 0)
            last = half;
        else
            first = half;
    }
}

/** -1, 0 or 1 as a is before, equal to or after b. */
template <typename Value>
int XcompareOrder(const Value& a, const Value& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
