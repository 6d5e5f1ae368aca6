#include "object/XUniqueName.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

#include <cstring>
#include <limits>

// ------------------------------------------------------------------------------ XUniqueName

namespace
{
/** The name as well-formed UTF-8: a text that holds malformed bytes (made from raw bytes elsewhere)
    would make the text class's character steps run past its end; it is repaired first. */
juce::String xwellFormed(const juce::String& name)
{
    const char* bytes = name.toRawUTF8();
    const size_t length = std::strlen(bytes); // the text class's count decodes, and stops early on bad bytes
    return XUtility::XisValidUTF8(bytes, length) ? name : XUtility::XconvertBytesToString(bytes, length);
}
} // namespace

juce::uint64 XUniqueName::XnameKey(const juce::String& name)
{
    const juce::String upper = xwellFormed(name).toUpperCase();
    juce::uint64 key = 0;
    for (auto p = upper.getCharPointer(); !p.isEmpty();)
        key = key * 101 + (juce::uint64) p.getAndAdvance();
    return key;
}

void XUniqueName::XaddName(const juce::String& name)
{
    if (!usedNames.insert(XnameKey(name)).second)
        XLogger::Xlog(XLOG_ERROR, "XUniqueName::XaddName: Duplicate name already exists Name=\"" + name + "\"");
}

bool XUniqueName::XisNameUsed(const juce::String& name) const
{
    return usedNames.count(XnameKey(name)) != 0;
}

void XUniqueName::XreleaseName(const juce::String& name)
{
    if (usedNames.erase(XnameKey(name)) != 0)
        ++releaseCount;
}

void XUniqueName::XclearAllNames()
{
    usedNames.clear();
    walks.clear();
}

juce::String XUniqueName::XfirstFreeName(const juce::String& name)
{
    if (!XisNameUsed(name))
        return name;
    // Every name the remembered walk passed is still used when nothing was released since: the
    // walk goes on from where it stopped.
    auto& walk = walks[(juce::uint64) name.hashCode64()];
    juce::String candidate = walk.releases == releaseCount && walk.reached.isNotEmpty() ? walk.reached : name;
    while (XisNameUsed(candidate))
        candidate = XgenerateName(candidate);
    walk = { candidate, releaseCount };
    return candidate;
}

juce::String XUniqueName::XgenerateName(const juce::String& given) const
{
    const juce::String name = xwellFormed(given);
    if (!XisNameUsed(name))
        return name;

    // The trailing number; a "-" before the digits makes it negative.
    const int length = name.length();
    int start = length;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
        --start;
    juce::int64 digits = 0;
    for (int i = start; i < length && digits <= std::numeric_limits<juce::int32>::max(); ++i)
        digits = digits * 10 + (name[i] - '0');
    // A number beyond 32 bits gets no successor: counting on in 32 bits would wrap and go back to
    // a name already used, and callers that ask again until a name is free would never end.
    if (digits > std::numeric_limits<juce::int32>::max())
        return name + "-1";
    const juce::int32 number = (juce::int32) (start > 0 && start < length && name[start - 1] == '-' ? -digits : digits);

    if (number == 0 && !name.endsWithChar('0'))
        return name + "-1";

    const juce::int64 magnitude = std::abs((juce::int64) number);
    const int numberLength = juce::String(magnitude).length();
    const juce::String prefix = name.dropLastCharacters(numberLength);
    const juce::juce_wchar last = prefix.getLastCharacter();
    if (prefix.isNotEmpty() && (last == '_' || last == '-' || last == ' '))
        return prefix + juce::String(magnitude + 1);
    return name + "-1";
}

// --------------------------------------------------------------------------- XUnique32BitID

unsigned int XUnique32BitID::XnextID(const void* object)
{
    // A released ID first; a released 0 is never handed out.
    auto reusable = released.upper_bound(0u);
    if (reusable != released.end())
    {
        const unsigned int id = *reusable;
        released.erase(reusable);
        objects[id] = object;
        if (id > searchStart)
            searchStart = id;
        return id;
    }

    if (searchStart == 0xFFFFFFFFu)
        return 0;
    unsigned int id = searchStart;
    while (objects.count(id) != 0)
    {
        ++id;
        if (id == 0xFFFFFFFFu)
            return 0;
    }
    objects[id] = object;
    searchStart = id;
    return id;
}

void XUnique32BitID::XreleaseID(unsigned int id)
{
    objects.erase(id);
    released.insert(id);
}

// ------------------------------------------------------------------------------------ 16-bit IDs

bool XUnique16BitID::XaddID(unsigned short id, const void* object)
{
    const auto found = holders.find(id);
    if (found != holders.end() && found->second != object)
    {
        XLogger::Xlog(XLOG_ERROR, "XUnique16BitID::XaddID: Duplicate ID already exists ID=\"" + juce::String(id) + "\"");
        return false;
    }
    holders[id] = object;
    released.erase(id);
    if (id > highestID)
        highestID = id;
    return true;
}

unsigned short XUnique16BitID::XnextID(const void* object)
{
    const auto reuse = released.upper_bound(0);
    if (reuse != released.end())
    {
        const unsigned short id = *reuse;
        released.erase(reuse);
        holders[id] = object;
        if (id > highestID)
            highestID = id;
        return id;
    }
    for (unsigned int candidate = highestID; candidate < C_noMoreIDs; ++candidate)
    {
        if (candidate != 0 && holders.count((unsigned short) candidate) == 0)
        {
            const auto id = (unsigned short) candidate;
            holders[id] = object;
            highestID = id;
            return id;
        }
    }
    return 0;
}

bool XUnique16BitID::XreleaseID(unsigned short id, const void* object)
{
    const auto found = holders.find(id);
    if (found == holders.end() || found->second != object)
        return false;
    holders.erase(found);
    released.insert(id);
    return true;
}

const void* XUnique16BitID::XgetHolder(unsigned short id) const
{
    const auto found = holders.find(id);
    return found == holders.end() ? nullptr : found->second;
}

void XUnique16BitID::XclearAllIDs()
{
    holders.clear();
    released.clear();
    highestID = 1;
}
