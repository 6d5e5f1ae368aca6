#include "object/XObjectIDTable.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// One range of the look-up index with the row that holds it.
struct IndexedRange
{
    DormekObjectID first;
    DormekObjectID last;
    const XObjectIDEntry* entry;
};

// Every range of every row, sorted by first ID. Built once on first use (thread-safe static
// initialisation) and only read afterwards. Rows do not overlap; a malformed row is left out.
const std::vector<IndexedRange>& rangeIndex()
{
    static const std::vector<IndexedRange> index = []
    {
        std::vector<IndexedRange> ranges;
        for (int i = 0; i < XObjectIDTable::C_entryCount; ++i)
        {
            juce::Array<XObjectIDRange> rowRanges;
            if (!XObjectIDTable::XparseIDRanges(XObjectIDTable::C_entries[i].ids, rowRanges))
                continue;
            for (const auto& range : rowRanges)
                ranges.push_back({ range.first, range.last, &XObjectIDTable::C_entries[i] });
        }
        std::sort(ranges.begin(), ranges.end(),
                  [](const IndexedRange& a, const IndexedRange& b) { return a.first < b.first; });
        return ranges;
    }();
    return index;
}

// The creators the layers registered, by class name: written at start-up, read by every creation.
struct CreatorRegistry
{
    std::mutex lock;
    std::map<std::string, const XObjectCreator*, std::less<>> byClassName;
};

CreatorRegistry& creatorRegistry()
{
    static CreatorRegistry registry;
    return registry;
}

bool readNumber(const char*& p, DormekObjectID& number)
{
    if (*p < '0' || *p > '9')
        return false;
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p++ - '0');
        if (value > std::numeric_limits<DormekObjectID>::max())
            return false;
    }
    number = (DormekObjectID) value;
    return true;
}

void skipBlanks(const char*& p)
{
    while (*p == ' ')
        ++p;
}
} // namespace

const XObjectIDEntry* XObjectIDTable::XfindEntry(DormekObjectID id)
{
    const auto& index = rangeIndex();
    // The last range that starts at or below id.
    auto it = std::upper_bound(index.begin(), index.end(), id,
                               [](DormekObjectID value, const IndexedRange& range) { return value < range.first; });
    if (it == index.begin())
        return nullptr;
    --it;
    return id <= it->last ? it->entry : nullptr;
}

void XObjectIDTable::XregisterCreators(const XClassCreator* creators, int count)
{
    auto& registry = creatorRegistry();
    const std::lock_guard<std::mutex> guard(registry.lock);
    for (int i = 0; i < count; ++i)
        if (creators[i].className != nullptr && creators[i].creator != nullptr)
            registry.byClassName[creators[i].className] = creators[i].creator;
}

const XObjectCreator* XObjectIDTable::XfindCreator(const char* className)
{
    if (className == nullptr)
        return nullptr;
    auto& registry = creatorRegistry();
    const std::lock_guard<std::mutex> guard(registry.lock);
    const auto it = registry.byClassName.find(std::string_view(className));
    return it != registry.byClassName.end() ? it->second : nullptr;
}

bool XObjectIDTable::XparseIDRanges(const char* ids, juce::Array<XObjectIDRange>& ranges)
{
    ranges.clear();
    if (ids == nullptr)
        return false;
    const char* p = ids;
    for (;;)
    {
        XObjectIDRange range;
        skipBlanks(p);
        if (!readNumber(p, range.first))
            return false;
        range.last = range.first;
        skipBlanks(p);
        if (*p == '-')
        {
            ++p;
            skipBlanks(p);
            if (!readNumber(p, range.last) || range.last < range.first)
                return false;
            skipBlanks(p);
        }
        ranges.add(range);
        if (*p == 0)
            return true;
        if (*p != ',')
            return false;
        ++p;
    }
}
