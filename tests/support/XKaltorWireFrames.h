#pragma once
// Kaltor frames as tests read them from the wire format, without the system's own reader: the body
// between the command word's blank and the final CR is "/target:data" segments joined by ";";
// string data end with a NUL, which is dropped here.

#include <string>
#include <utility>
#include <vector>

using XKaltorWireSegments = std::vector<std::pair<std::string, std::string>>;

/** The segments of a numeric or string frame body; false when a segment has no ":". */
inline bool XsplitKaltorSegments(const std::string& body, XKaltorWireSegments& segments)
{
    segments.clear();
    size_t position = 0;
    while (position < body.size())
    {
        auto end = body.find(';', position);
        if (end == std::string::npos)
            end = body.size();
        const std::string segment = body.substr(position, end - position);
        const auto colon = segment.find(':');
        if (colon == std::string::npos)
            return false;
        std::string data = segment.substr(colon + 1);
        if (!data.empty() && data.back() == '\0')
            data.pop_back();
        segments.emplace_back(segment.substr(0, colon), data);
        position = end + 1;
    }
    return true;
}
