#pragma once
// Framed exchanges of the client pool with a peer whose frames end with CR (as the Kaltor device
// peers' do): a reply names its request by its first four bytes (ESC and the command word's
// first three letters, "\x1bGet" or "\x1bSet").

#include <cstring>

#include "net/XTCPClient.h"

inline XTCPFrameCut XcutAtCR(const unsigned char* bytes, size_t held, juce::uint64& length)
{
    XTCPFrameCut cut;
    const auto* end = static_cast<const unsigned char*>(std::memchr(bytes, '\r', held));
    if (end == nullptr)
    {
        cut.needed = held + 1;
        return cut;
    }
    cut.frameSize = (size_t) (end - bytes) + 1;
    length = cut.frameSize;
    return cut;
}

inline XRequestLine::XFit XanswersByFirstWord(const unsigned char* request, size_t requestLength,
                                              const unsigned char* frame, size_t frameLength)
{
    return requestLength >= 4 && frameLength >= 4 && std::memcmp(request, frame, 4) == 0 ? XRequestLine::XFit::names
                                                                                         : XRequestLine::XFit::fitsNot;
}

inline const XFramedReplies C_lineFramedReplies { &XcutAtCR, &XanswersByFirstWord, nullptr };
