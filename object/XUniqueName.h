#pragma once
// Allocators of identities that must not collide: XUniqueName, the registry of the names used in
// one scope (a container's children, a list of control names), compared without regard to letter
// case; XUnique32BitID, the allocator of 32-bit IDs of run-time objects (connections, servers,
// processors) and of projects; and XUnique16BitID, the registry of a container's component IDs. Owned by their container, service or driver; neither takes a lock: callers that
// reach one from several threads serialise their calls.

#include <juce_core/juce_core.h>
#include <set>
#include <unordered_map>
#include <unordered_set>

class XUniqueName
{
public:
    XUniqueName() = default;

    /** Registers a name; a name already registered (in any letter case) is logged and ignored. */
    void XaddName(const juce::String& name);
    /** Whether the name is registered, in any letter case. */
    bool XisNameUsed(const juce::String& name) const;
    /** Forgets a name; an unknown name is ignored. */
    void XreleaseName(const juce::String& name);
    /** Forgets every name, as when the scope is emptied. */
    void XclearAllNames();
    /** The name itself when it is free, else one candidate derived from it ("Gain" gives "Gain-1",
        "Gain-1" gives "Gain-2", "Gain_9" gives "Gain_10"). The candidate is neither tested nor
        registered: callers ask again until XisNameUsed says it is free, then XaddName it. A name
        holding malformed UTF-8 is taken in its repaired form (XUtility::XconvertBytesToString). */
    juce::String XgenerateName(const juce::String& name) const;
    /** The first free name of the series that XgenerateName walks from name (name itself, as it
        is given, when it is free); not registered. Many names of one series cost one step each: the walk goes on
        where the last walk from the same name stopped, unless a name was released since. */
    juce::String XfirstFreeName(const juce::String& name);

    /** The key of a name: the 64-bit text hash (h = h * 101 + code point) of its upper-case form
        (of its repaired form when it holds malformed UTF-8). */
    static juce::uint64 XnameKey(const juce::String& name);

private:
    /** Where a walk of XfirstFreeName from a name stopped, and the count of releases then; kept by the
        64-bit hash of the name's own letters (a walk from the same name in other letter case gives
        candidates in those letters). */
    struct Walked
    {
        juce::String reached;
        juce::uint64 releases = 0;
    };

    std::unordered_set<juce::uint64> usedNames;
    std::unordered_map<juce::uint64, Walked> walks;
    /** Names released so far: a walk remembered before a release may have passed a name now free. */
    juce::uint64 releaseCount = 0;

    JUCE_DECLARE_NON_COPYABLE(XUniqueName)
};

class XUnique32BitID
{
public:
    XUnique32BitID() = default;

    /** A new nonzero ID registered for object: a released ID when one waits, else the next free ID
        counting up from the last one given (1 first); 0 when none is left. */
    unsigned int XnextID(const void* object);
    /** Unregisters the ID and queues it for reuse (also an ID that was never given). */
    void XreleaseID(unsigned int id);

private:
    /** Registered IDs and their objects (not read, not owned). */
    std::unordered_map<unsigned int, const void*> objects;
    /** Released IDs waiting for reuse; the lowest is taken first. */
    std::set<unsigned int> released;
    /** Where the search for a new ID starts. */
    unsigned int searchStart = 1;

    JUCE_DECLARE_NON_COPYABLE(XUnique32BitID)
};

class XUnique16BitID
{
public:
    XUnique16BitID() = default;

    /** Largest ID the registry never hands out. */
    static constexpr unsigned short C_noMoreIDs = 65535;

    /** Records object as the holder of a known ID (one read from a file or kept by a copy). An ID
        held by another object is logged and left as it is (false). The ID leaves the released set
        and raises the highest ID when larger. */
    bool XaddID(unsigned short id, const void* object);
    /** A new ID recorded for object: the lowest released nonzero ID when one waits, else the first
        free ID counting up from the highest one handed out (1 in an empty registry); 0 when the
        count reaches 65535 (nothing recorded). */
    unsigned short XnextID(const void* object);
    /** Releases the ID when object holds it: it is no longer used and waits for reuse. An ID held
        by another object (after a file with a duplicate ID) or by none stays as it is; false then. */
    bool XreleaseID(unsigned short id, const void* object);
    /** The object that holds the ID, or null. */
    const void* XgetHolder(unsigned short id) const;
    /** Forgets every ID; the highest goes back to 1. */
    void XclearAllIDs();
    /** The highest ID recorded so far (1 when none). */
    unsigned short XgetHighestID() const { return highestID; }

private:
    /** Used IDs and their holders (not owned, not read). */
    std::unordered_map<unsigned short, const void*> holders;
    /** Released IDs waiting for reuse; the lowest is taken first. */
    std::set<unsigned short> released;
    unsigned short highestID = 1;

    JUCE_DECLARE_NON_COPYABLE(XUnique16BitID)
};
