#pragma once
// Kaltor frames as tests read them from the wire format, without the system's own reader: the body
// between the command word's blank and the final CR is "/target:data" segments joined by ";";
// string data end with a NUL, which is dropped here.

#include <string>

#include "net/XKaltorMessage.h"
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

/** Frames as a simulated device writes them, and their reading back. */
namespace kaltor_wire
{
const std::string kEsc = "\x1b";
const std::string kCr = "\r";
const std::string kNul(1, '\0');

inline std::string numericFrame(const std::string& word, const XKaltorWireSegments& segments = {})
{
    std::string frame = kEsc + word + " ";
    for (size_t i = 0; i < segments.size(); ++i)
        frame += (i > 0 ? ";" : "") + segments[i].first + ":" + segments[i].second;
    return frame + kCr;
}

inline std::string stringFrame(const std::string& word, const XKaltorWireSegments& segments)
{
    std::string frame = kEsc + word + " ";
    for (size_t i = 0; i < segments.size(); ++i)
        frame += (i > 0 ? ";" : "") + segments[i].first + ":" + segments[i].second + kNul;
    return frame + kCr;
}

inline std::string binaryFrame(const std::string& word, const std::string& target, const std::string& data)
{
    std::string encoded(XKaltorBinaryMessage::XencodedLengthBound(data.size()), '\0');
    encoded.resize(XKaltorBinaryMessage::XencodeBuffer(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                                       reinterpret_cast<unsigned char*>(&encoded[0])));
    return kEsc + word + " " + target + ":" + encoded + kCr;
}

/** Target and decoded data of a binary frame. */
inline std::pair<std::string, std::string> binaryOf(const std::string& frame)
{
    const auto blank = frame.find(' ');
    const auto colon = frame.find(':', blank);
    const std::string encoded = frame.substr(colon + 1, frame.size() - colon - 2);
    std::string decoded(encoded.size(), '\0');
    size_t length = 0;
    XKaltorBinaryMessage::XdecodeBuffer(reinterpret_cast<const unsigned char*>(encoded.data()), encoded.size(),
                                        reinterpret_cast<unsigned char*>(&decoded[0]), length);
    decoded.resize(length);
    return { frame.substr(blank + 1, colon - blank - 1), decoded };
}
inline bool isKeepAlive(const std::string& frame) { return frame.rfind(kEsc + "KeepAlive ", 0) == 0; }
} // namespace kaltor_wire
