#pragma once
// 3rd-party control configuration images: the table with which a DSP device controls other
// makers' equipment (a count and fixed-size records, 0xFF behind them), its MD5 hash over the whole
// table and the device's "_3rdParty.dat" cache file (written, never read back). Kaltor tables also
// serve Dalmirante devices. One thread at a time, no lock.

#include <juce_core/juce_core.h>
#include <cstdint>
#include "ids/XDeviceImageCache.h"

class XDSPDormek3rdPartyControlConfig : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPDormek3rdPartyControlConfig>;
    static const XDeviceImageCacheKind C_cacheKind;

    ~XDSPDormek3rdPartyControlConfig() override = default;

    /** A fresh table: count 0, every other byte 0xFF; the device ID becomes 0. */
    virtual void XinitializeBuffer();
    /** The count field (8-bit in the base and Brivanta layout). */
    virtual unsigned short XgetNumOfConfig();
    /** The next record's bytes, the count raised by one; null (count unchanged) when the table
        holds its maximum or the record would not fit. The base has no record layout: null. */
    virtual unsigned char* XappendConfigRecord() { return nullptr; }
    /** MD5 over all buffer-length bytes. */
    juce::String XgenerateHash();
    bool XwriteToCacheFile();

    unsigned char* XgetBuffer() { return buffer.get(); }
    unsigned int XgetBufferLength() const { return bufferLength; }
    int XgetMaxConfig() const { return maxConfig; }

    uint64_t deviceID = 0;

protected:
    XDSPDormek3rdPartyControlConfig(int maxConfig, unsigned int bufferLength);
    /** The record after countBytes of count and count records of recordSize, or null when full. */
    unsigned char* xnextRecord(unsigned int countBytes, unsigned int recordSize);

    const int maxConfig;
    juce::HeapBlock<unsigned char> buffer;
    const unsigned int bufferLength;
};

class XDSPKaltor3rdPartyControlConfig : public XDSPDormek3rdPartyControlConfig
{
public:
    static constexpr int C_maxConfig = 1000;
    static constexpr unsigned int C_bufferLength = 131072;
    static constexpr unsigned int C_recordSize = 128;

    XDSPKaltor3rdPartyControlConfig();
    void XinitializeBuffer() override;
    unsigned short XgetNumOfConfig() override;
    unsigned char* XappendConfigRecord() override;
};

class XDSPBrivanta3rdPartyControlConfig : public XDSPDormek3rdPartyControlConfig
{
public:
    static constexpr int C_maxConfig = 100;
    static constexpr unsigned int C_bufferLength = 8192;
    static constexpr unsigned int C_recordSize = 64;

    XDSPBrivanta3rdPartyControlConfig();
    unsigned char* XappendConfigRecord() override;
};
