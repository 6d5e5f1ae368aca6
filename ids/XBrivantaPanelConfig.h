#pragma once
// Records that the design side prepares for panel and web-server devices: the panel design file
// (with its hash and "_Panel.xml" cache), the Brivanta mini-panel control table (hash and
// "_MiniPanel.dat" cache, read back), the list of panel images, the web file lists, and one
// device's network settings. Filled by the compile, then used by the proxy's command thread.

#include <juce_core/juce_core.h>
#include <cstdint>
#include "ids/XDeviceImageCache.h"

class XBrivantaPanelConfig : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XBrivantaPanelConfig>;
    static const XDeviceImageCacheKind C_cacheKind;

    /** A new uninitialised panel buffer of size bytes replaces the old one. */
    unsigned char* XcreatePanelConfigBuffer(unsigned int size);
    /** The same for the custom generic-protocol file. */
    unsigned char* XcreatePanelGenericProtocolBuffer(unsigned int size);
    /** Releases the generic-protocol buffer: the panel has no custom protocol file. */
    void XclearGenericProtocolBuffer();
    /** MD5 over the panel buffer only. */
    juce::String XgenerateHash();
    /** Writes the panel buffer to "_Panel.xml". */
    bool XwriteToCacheFile();

    uint64_t deviceID = 0;
    juce::String hash;
    unsigned int panelSize = 0;
    juce::HeapBlock<unsigned char> panelBuffer;
    unsigned int genericProtocolSize = 0;
    juce::HeapBlock<unsigned char> genericProtocolBuffer;
};

class XBrivantaMiniPanelConfig : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XBrivantaMiniPanelConfig>;
    static const XDeviceImageCacheKind C_cacheKind;
    static constexpr unsigned int C_dataAreaSize = 15360;
    static constexpr unsigned int C_recordSize = 64;

    XBrivantaMiniPanelConfig();

    /** The data size rounded up to whole kilobytes. */
    unsigned int XgetRoundedSize() const { return (dataSize + 1023u) & ~1023u; }
    /** MD5 over the first rounded-size bytes of the data area. */
    juce::String XgenerateHash();
    bool XwriteToCacheFile();
    bool XloadFromCacheFile();
    /** Takes (bytes, length) read from the device or the cache as the table: the one reader of
        mini-panel bytes. More than 15360 bytes are refused and the data size becomes 0. */
    bool XloadFromMemoryBuffer(const void* bytes, size_t length);
    /** Sets write position and data size after a device read into the data area; a size above
        15360 is refused. */
    bool XsetDataSize(unsigned int size);

    uint64_t deviceID = 0;
    juce::String hash;
    unsigned char dataArea[C_dataAreaSize];
    unsigned int writePosition = 0;
    unsigned int dataSize = 0;
};

class XBrivantaPanelImageConfig : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XBrivantaPanelImageConfig>;

    /** Appends a copy of the block's bytes (null stays an empty entry) and returns its device file
        name "PanelImage_<n>.img". The list may outlive the design object that showed the image. */
    juce::String XsetNextImage(const juce::MemoryBlock* image);

    uint64_t deviceID = 0;
    /** The entered pictures, owned; an entry may be null. */
    juce::OwnedArray<juce::MemoryBlock> images;
};

class XBrivantaWebFileListConfig : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XBrivantaWebFileListConfig>;

    void XaddFileNameToList(juce::String name, juce::String target);
    void XaddResourceNameToList(juce::String name, juce::String target);
    void XclearArrays();

    uint64_t deviceID = 0;
    juce::StringArray fileNames, fileTargets, resourceNames, resourceTargets;
    /** The local files' bytes as the push took them when it queued the list, by index of
        fileNames (null: the file was missing, unreadable or too large); the upload sends these, so
        that a site compiled again while it waits for its turn does not change what it sends.
        Without contentsTaken the upload reads the files itself. */
    juce::OwnedArray<juce::MemoryBlock> fileContents;
    bool contentsTaken = false;
};

/** The network settings of one device, handed by reference with the proxy's set-network command. */
class XDormekNetworkConfig : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDormekNetworkConfig>;

    unsigned char ipAddress[4] = {};
    unsigned char subnetMask[4] = {};
    unsigned char gateway[4] = {};
    unsigned char dhcp = 0;
    unsigned char dnsServer[4] = {};
    unsigned char danteIPAddress[2][4] = {};
    unsigned char danteSubnetMask[2][4] = {};
    unsigned char danteGateway[2][4] = {};
    unsigned char danteDHCP[2] = {};
};
