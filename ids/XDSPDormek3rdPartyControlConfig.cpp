/*
 * Keeps a counted table of fixed-size records in one byte block: the count in front, the records
 * behind it, unused bytes at 0xFF. A caller appends a record, fills the bytes it gets back, and
 * can then hash the block or write it to the device's cache file. The derived layouts differ in
 * count width, record size and limits, and share xnextRecord.
 */
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include <cstring>

const XDeviceImageCacheKind XDSPDormek3rdPartyControlConfig::C_cacheKind { "XDSPDormek3rdPartyControlConfig",
                                                                          "3rd Party Config", "_3rdParty.dat" };

XDSPDormek3rdPartyControlConfig::XDSPDormek3rdPartyControlConfig(int max, unsigned int length)
    : maxConfig(max), buffer(length), bufferLength(length)
{
    std::memset(buffer, 0xFF, bufferLength);
    buffer[0] = 0;
}

void XDSPDormek3rdPartyControlConfig::XinitializeBuffer()
{
    juce::HeapBlock<unsigned char> fresh(bufferLength);
    std::memset(fresh, 0xFF, bufferLength);
    fresh[0] = 0;
    // The former block is freed on return, so pointers taken earlier from XgetBuffer or
    // XappendConfigRecord are no longer valid.
    buffer.swapWith(fresh);
    deviceID = 0;
}

unsigned short XDSPDormek3rdPartyControlConfig::XgetNumOfConfig()
{
    return buffer[0];
}

juce::String XDSPDormek3rdPartyControlConfig::XgenerateHash()
{
    return XDeviceImageCache::XgenerateMD5Text(buffer.get(), bufferLength);
}

bool XDSPDormek3rdPartyControlConfig::XwriteToCacheFile()
{
    return XDeviceImageCache::XwriteCacheFile(C_cacheKind, deviceID, [this](juce::OutputStream& out) {
        return out.write(buffer, bufferLength);
    });
}

XDSPKaltor3rdPartyControlConfig::XDSPKaltor3rdPartyControlConfig()
    : XDSPDormek3rdPartyControlConfig(C_maxConfig, C_bufferLength)
{
    // Without this the 0xFF fill would read as a count of 255.
    buffer[1] = 0;
}

void XDSPKaltor3rdPartyControlConfig::XinitializeBuffer()
{
    XDSPDormek3rdPartyControlConfig::XinitializeBuffer();
    buffer[1] = 0;
}

unsigned short XDSPKaltor3rdPartyControlConfig::XgetNumOfConfig()
{
    return (unsigned short) ((buffer[0] << 8) | buffer[1]);
}

XDSPBrivanta3rdPartyControlConfig::XDSPBrivanta3rdPartyControlConfig()
    : XDSPDormek3rdPartyControlConfig(C_maxConfig, C_bufferLength)
{
}

unsigned char* XDSPDormek3rdPartyControlConfig::xnextRecord(unsigned int countBytes, unsigned int recordSize)
{
    const unsigned int count = XgetNumOfConfig();
    const unsigned int offset = countBytes + count * recordSize;
    if ((int) count >= maxConfig || offset + recordSize > bufferLength)
        return nullptr;
    // In the Kaltor layout a count of 255 puts the new record at 2 + 255 * 128 = 32642 and turns
    // the count bytes into 01 00.
    const unsigned int raised = count + 1;
    if (countBytes == 2)
        buffer[0] = (unsigned char) (raised >> 8);
    buffer[countBytes - 1] = (unsigned char) raised;
    return buffer + offset;
}

unsigned char* XDSPKaltor3rdPartyControlConfig::XappendConfigRecord()
{
    return xnextRecord(2, C_recordSize);
}

unsigned char* XDSPBrivanta3rdPartyControlConfig::XappendConfigRecord()
{
    return xnextRecord(1, C_recordSize);
}
