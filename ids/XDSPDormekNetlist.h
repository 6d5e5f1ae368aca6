#pragma once
// Netlist images: the compiled DSP program of one device (core areas of module records, then the
// sections in which the device finds its parameters) with its MD5 hash and cache file. Kaltor and
// Dalmirante images have one to three 8192-byte cores and carry side blocks; a Brivanta image is
// one 4096-byte core and ten tables, 65536 bytes. Filled by the compile on its thread or by a
// device proxy on its command thread; one thread at a time, no lock.

#include <juce_core/juce_core.h>
#include <cstdint>
#include <map>
#include <string>
#include "ids/XDeviceImageCache.h"

class XDSPDormekParameterID;

class XDSPDormekNetlist : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPDormekNetlist>;

    static constexpr unsigned int C_maxCore = 3;
    static constexpr unsigned int C_coreHeaderSize = 24;
    static const XDeviceImageCacheKind C_cacheKind; // "_Netlist.dat", every family

    ~XDSPDormekNetlist() override = default;

    /** Prepares the buffer for a device: device ID, core count, zeroed core headers, section starts. */
    virtual void XinitializeNetlistHeader(uint64_t deviceID, unsigned int coreCount);
    /** Sizes the buffer for the core count; a buffer of the same sizes keeps its bytes. */
    virtual void XreAllocateMemory(unsigned int coreCount) = 0;
    /** Writes every core's size trailer: its write position, then 0x0000. */
    virtual void XupdateNetlistSize();
    /** Takes the first length bytes of the buffer as the netlist and rebuilds the perm ID maps.
        false (nothing changed) when length lies outside core-area total to capacity. */
    virtual bool XUpdateCacheFromBuffer(unsigned int length);
    /** MD5 over the core areas (Dalmirante: over its parameter text); stored and returned. */
    virtual juce::String XgenerateHash();
    /** Debug output of the parameter sections to a text file in the application folder. */
    virtual void XdumpParamSection() = 0;

    // Compile support: the core section dump and the action-trigger table.
    /** Debug output of core section core: "DSP_debug_" + core + ".txt" in the application folder
        started afresh, one line "0x%02x%02x%02x%02x," per 4 bytes of the whole section, CR LF line
        ends. Nothing for a core the netlist does not hold. */
    void XdumpCoreSection(unsigned int core) const;
    /** Whether the image holds the 64-entry action-trigger table (Kaltor layout, initialised). */
    bool XhasActionTriggerSection() const;
    /** Entry channel of the action-trigger table := 1, the value (big-endian 16-bit) and 253 bytes
        0xFF; false (nothing written) for a channel above 63 or without the table. */
    bool XwriteActionTrigger(unsigned int channel, unsigned short value);
    static constexpr unsigned int C_actionTriggerEntries = 64;
    static constexpr unsigned int C_actionTriggerEntrySize = 256;

    void XsetHeaderNumOfModule(unsigned int core, unsigned short value);
    void XsetHeaderNumOfAudioIOBuffer(unsigned int core, unsigned short value);
    void XsetHeaderNumOfIOPin(unsigned int core, unsigned short value);
    void XsetHeaderNumOfIIR(unsigned int core, unsigned short value);
    void XsetHeaderNumOfEQ(unsigned int core, unsigned short value);
    void XsetHeaderNumOfBand(unsigned int core, unsigned short value);
    void XsetHeaderNumOfInterCoreAudioBuffer(unsigned int core, unsigned short value);
    void XsetHeaderNumOfFIR(unsigned int core, unsigned int value);
    void XsetHeaderNumOfLogicIOBuffer(unsigned int core, unsigned short value);
    void XsetHeaderSamplingRate(unsigned int core, unsigned char value);

    /** The core's write position; 0 and a log line for a core that does not exist. */
    unsigned short XgetNetlistPos(unsigned int core);
    /** Appends one big-endian word to the core's module records; a full core sets its position to
        the core-area size and writes nothing. */
    void XwriteBinaryDataArray(unsigned int core, unsigned short value);

    /** Appends a module's component ID and dynamic ID (big-endian 16-bit each) to the perm ID and
        dynamic ID lists; false when the header is not ready or either list is full. */
    bool XwriteModuleIDs(unsigned short permID, unsigned short dynamicID);

    /** Restores the netlist from a block of memory (bytes, length): the one reader of netlist bytes
        from outside, also behind the cache-file load. */
    bool XloadFromMemoryBuffer(const void* bytes, size_t length);
    bool XloadFromCacheFile();
    bool XwriteToCacheFile();

    uint64_t XgetDeviceID() const { return deviceID; }
    const juce::String& XgetHash() const { return hash; }
    unsigned char* XgetBuffer() { return buffer.get(); }
    const unsigned char* XgetBuffer() const { return buffer.get(); }
    unsigned int XgetCapacity() const { return capacity; }
    unsigned int XgetUsedLength() const { return usedLength; }
    unsigned int XgetNetlistSize() const { return coreAreaTotal; }
    unsigned int XgetNumOfCore() const { return coreCount; }
    unsigned int XgetModulesPerCoreLimit() const { return modulesPerCoreLimit; }
    unsigned short XgetNumOfModule(unsigned int core) const { return core < C_maxCore ? moduleCount[core] : 0; }
    /** The dynamic ID restored for a perm ID; false when the perm ID is not in the netlist. */
    bool XgetDynamicID(unsigned short permID, unsigned short& dynamicID) const;
    /** The module definition name restored for a perm ID (Brivanta); empty when unknown. */
    juce::String XgetModuleName(unsigned short permID) const;

    unsigned short permIDEntryCount = 0;
    unsigned short dynamicIDEntryCount = 0;

    // Section starts as byte offsets in the buffer, valid once the header is initialised.
    unsigned int permIDSection = 0;
    unsigned int dynamicIDSection = 0;
    unsigned int actionTriggerSection = 0;
    unsigned int parameterSection = 0;

protected:
    XDSPDormekNetlist(unsigned int coreAreaSize, unsigned int sectionsCapacity, unsigned int permIDEntries);

    /** Allocates capacity bytes of 0xFF for the core count unless the sizes are unchanged. */
    bool xreAllocate(unsigned int cores);
    /** Stores a big-endian header field of a core; logs for a core that does not exist. */
    void xsetHeaderField(const char* setter, unsigned int core, unsigned int offset, unsigned int width,
                         uint32_t value);
    /** Applies the load: copies, then rebuilds the maps; text is the log line for a bad length. */
    bool xloadBytes(const void* bytes, size_t length, const juce::String& badLengthText);
    /** Adds the module names of the Brivanta table to the map (no-op for the other families). */
    virtual void xrestoreModuleNames(unsigned int entries) { juce::ignoreUnused(entries); }
    /** The Kaltor and Dalmirante layout behind the core areas; text is the too-many-cores line. */
    bool xinitializeKaltorLayout(uint64_t id, unsigned int cores, const char* text);
    /** Starts the debug file of the name afresh in the application folder. */
    static juce::File xstartDumpFile(const char* name);
    /** Appends one piece of the debug text, each line feed as CR LF; skipped when the file does
        not open. */
    static void xappendDump(const juce::File& file, const std::string& piece);
    /** One row of 16 bytes: "%06d: " and the bytes in four groups (prefix replaces the offset
        when given); no row end. */
    static std::string xdumpRow(const unsigned char* bytes, unsigned int offset, const char* prefix = nullptr);
    /** Rows of 16 bytes over size bytes, each ending with a blank and a line feed. */
    static std::string xdumpRows(const unsigned char* bytes, unsigned int size);
    /** The Kaltor dump of the perm ID, dynamic ID, action-trigger and parameter sections. */
    void xdumpKaltorSections(const juce::File& file, unsigned int parameterTargetLength) const;
    /** Number of perm ID entries the restore reads for the module counts in the core headers. */
    unsigned int xrestoreEntryCount() const;

    const unsigned int coreAreaSize;
    const unsigned int sectionsCapacity;
    const unsigned int permIDEntries;

    uint64_t deviceID = 0;
    juce::String hash;
    juce::HeapBlock<unsigned char> buffer;
    unsigned int capacity = 0;
    unsigned int usedLength = 0;
    unsigned int coreAreaTotal = 0;
    unsigned int coreCount = 1;
    unsigned int modulesPerCoreLimit = 0;
    unsigned short writePos[C_maxCore] = { 24, 24, 24 };
    unsigned short moduleCount[C_maxCore] = { 0, 0, 0 };
    bool sectionsReady = false;

    std::map<unsigned short, juce::String> moduleNameMap;
    std::map<unsigned short, unsigned short> dynamicIDMap;
};

/** Side blocks that travel with a Kaltor or Dalmirante netlist as separate files. */
struct XKaltorNetlistSideBlocks
{
    static constexpr unsigned int C_maxCard = 24;
    static constexpr unsigned int C_networkBlockSize = 768;
    static constexpr int C_networkEntries = 64;

    unsigned int cardCount = 0;
    uint32_t cardConfig[C_maxCard] = {};
    unsigned int genericProtocolSize = 0;
    juce::HeapBlock<unsigned char> genericProtocolBuffer;
    juce::String luaDriverList;
    unsigned int networkLogicSize = C_networkBlockSize;
    unsigned int networkVoltageSize = C_networkBlockSize;
    unsigned char networkLogicConfig[C_networkBlockSize] = {};
    unsigned char networkVoltageConfig[C_networkBlockSize] = {};
    /** The design runs the web interface, the scheduler or the controller: their files go with
        the design. */
    bool webEnabled = false;
    bool schedulerEnabled = false;
    bool controllerEnabled = false;

    /** A new uninitialised generic-protocol buffer of size bytes replaces the old one. */
    unsigned char* XcreateGenericProtocolBuffer(unsigned int size);
    /** Entry index of the network logic block := device ID (64-bit) and point index (32-bit). */
    void XsetNetworkLogicConfig(int index, uint64_t deviceID, int pointIndex);
    /** Entry index of the network control block := device ID (64-bit) and point index (32-bit). */
    void XsetNetworkControlConfig(int index, uint64_t deviceID, int pointIndex);
    /** Card count and every card entry := 0. */
    void xresetCards();
};

class XDSPKaltorNetlist : public XDSPDormekNetlist, public XKaltorNetlistSideBlocks
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPKaltorNetlist>;
    static constexpr unsigned int C_coreAreaSize = 8192;
    static constexpr unsigned int C_sectionsCapacity = 1073152;
    static constexpr unsigned int C_parameterRoom = 1048576;

    XDSPKaltorNetlist();

    void XinitializeNetlistHeader(uint64_t deviceID, unsigned int coreCount) override;
    void XreAllocateMemory(unsigned int coreCount) override;
    void XdumpParamSection() override;
    /** Appends the string segment target ':' data NUL CR; false when it does not fit. */
    bool XwriteParameterTarget(const juce::String& target, const juce::String& data);
    void XsetLuaDriverList(const juce::String& list) { luaDriverList = list; }

    unsigned int parameterTargetLength = 0;
};

class XDSPDalmiranteNetlist : public XDSPDormekNetlist, public XKaltorNetlistSideBlocks
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPDalmiranteNetlist>;

    XDSPDalmiranteNetlist();

    void XinitializeNetlistHeader(uint64_t deviceID, unsigned int coreCount) override;
    void XreAllocateMemory(unsigned int coreCount) override;
    void XdumpParamSection() override;
    juce::String XgenerateHash() override;
    /** Appends one JSON-like object to the parameter text, each value escaped as a JSON string. */
    void XwriteParameterTarget(const juce::String& resource, const juce::String& alias, const juce::String& dspString,
                               unsigned int target, const juce::String& defaultValue, const juce::String& minimum,
                               const juce::String& maximum);
    void XsetLuaDriverList(const juce::String& list) { luaDriverList = list; }

    unsigned int parameterTargetLength = 0;
    juce::String parameterText;
    juce::String awFilePath;
};

class XDSPBrivantaNetlist : public XDSPDormekNetlist
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPBrivantaNetlist>;
    static constexpr unsigned int C_coreAreaSize = 4096;
    static constexpr unsigned int C_sectionsCapacity = 61440;
    static constexpr unsigned int C_maxParamIndex = 4094;

    // Table offsets in the 65536-byte buffer.
    static constexpr unsigned int C_moduleNumberSection = 4096;
    static constexpr unsigned int C_channelNumberSection = 12288;
    static constexpr unsigned int C_auxNumberSection = 20480;
    static constexpr unsigned int C_parameterNumberSection = 28672;
    static constexpr unsigned int C_modTypeSection = 36864;
    static constexpr unsigned int C_defaultValueSection = 40960;
    static constexpr unsigned int C_moduleNameSection = 57344;
    static constexpr unsigned int C_networkConfigSection = 61440;
    static constexpr unsigned int C_permIDSection = 62464;
    static constexpr unsigned int C_dynamicIDSection = 63488;

    XDSPBrivantaNetlist();

    void XinitializeNetlistHeader(uint64_t deviceID, unsigned int coreCount) override;
    void XreAllocateMemory(unsigned int coreCount) override;
    void XdumpParamSection() override;
    /** Fills the identity of the parameter with the index from the tables; false for an index of
        4094 or more (logged) or one that no parameter has. */
    bool XobtainParamIDFromIndex(const unsigned int& index, XDSPDormekParameterID& id);
    /** Appends one parameter to the six parallel tables (component ID, mod type, channel, aux,
        parameter ID, value, all big-endian); false when the tables hold C_maxParamIndex entries. */
    bool XwriteParameterEntry(unsigned short permID, unsigned char modType, unsigned char channel,
                              unsigned char aux, unsigned char paramID, int value);
    /** Appends an 8-byte module name to the name table; false when the table is full. */
    bool XwriteModuleName(const juce::String& name);

    unsigned short moduleNumberCount = 0, channelNumberCount = 0, auxNumberCount = 0, parameterNumberCount = 0,
                   modTypeCount = 0, defaultValueCount = 0;
    unsigned short moduleNameOffset = 0;

protected:
    void xrestoreModuleNames(unsigned int entries) override;
};
