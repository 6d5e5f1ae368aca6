#pragma once
// The identity of one parameter of another maker's device controlled through a generic protocol
// or a Lua device driver: the device's IP text, the protocol or driver definition ID, the
// protocol messages that write and read the value, the device range and display settings, and
// the key attributes that say which parameter of the device this is. The proxy and parameter keys
// are hashes of the key-attribute bytes alone. Element GENERIC_CONTROL with KEY_ATTR and DEV_ATTR
// children. Owned by widget models, logic blocks, dialogs, the generic service and (as a copy) by
// value proxies; no lock, one thread at a time.

#include "ids/XDSPParameterID.h"
#include "ids/XDeviceGenericParameterID.h"
#include <atomic>

class XGenericValueTable;

class XDSPGenericParameterID : public XDSPParameterID, public XDeviceGenericParameterID
{
public:
    XDSPGenericParameterID();
    ~XDSPGenericParameterID() override;

    /** Reads GENERIC_CONTROL: the attributes, the KEY_ATTR and DEV_ATTR children. Always true;
        the keys, the device physical ID and the value table are not touched. */
    bool XloadDSPParamXMLAttribute(juce::XmlElement* element) override;
    /** Writes the whole element; false at the first failed write. */
    bool XupdateDSPParamXML(juce::FileOutputStream* stream) override;
    /** Writes this class's attributes (only those that differ from their reading defaults). */
    bool XupdateDSPParamXMLAttribute(juce::FileOutputStream* stream) override;

    /** Both stored proxy keys equal (neither is computed here). */
    bool XisTheSame(XDSPParameterID* other) override;
    /** Exactly the same IP text. */
    bool XisTheSameDevice(XDSPParameterID* other) override;
    /** Same protocol, message IDs, range and decimals. */
    bool XisSimilarModuleParamType(XDSPParameterID* other) override;
    /** Copies every field but the cached proxy key; the root copies the description name. */
    void XcopyFromIDObject(XDSPParameterID* other) override;

    uint64_t XgetDevicePhysicalID() override;
    unsigned short XgetDeviceProjectPermID() override;
    /** The low 32 bits become the IP text; the stored ID only takes the 0x0F mark until the proxy
        key is generated again. */
    void XsetDevicePhysicalID(unsigned long long id) override;
    void XsetDeviceProjectPermID(unsigned short id) override;

    juce::int64 XgenerateProxyKey() override;
    int XgenerateParamKey() override;
    /** Recomputes the device physical ID from the IP text and the proxy key from the key bytes. */
    juce::int64 XregenerateProxyKey() override;
    /** Recomputes the parameter key from the key bytes. */
    int XregenerateParamKey() override;

    /** Every value is accepted. */
    bool XvalidateDataValueRange(juce::var& value) override;

    /** Empties the key attributes, then the device attributes. */
    void XclearData();
    /** Appends a type-1 key attribute holding a copy of the bytes. */
    void XaddKeyAttr(const unsigned char* data, unsigned int length);
    /** Appends a type-12 key attribute holding the text's UTF-8 bytes. */
    void XaddKeyAttr(juce::String text);
    /** Replaces the bytes of a type-1 key attribute; nothing for another type or index. */
    void XreplaceKeyAttr(unsigned int index, const unsigned char* data, unsigned int length);
    /** Replaces the text of a type-12 key attribute; false when nothing was replaced. */
    bool XreplaceKeyAttr(unsigned int index, juce::String text);
    /** The text of a type-12 key attribute; false (text untouched) otherwise. */
    bool XreadKeyAttr(unsigned int index, juce::String& text);

    /** Internal: resizes one key slot, moving the later ones. */
    void xshiftKeyBuffer(unsigned int index, unsigned int oldSize, unsigned int newSize);
    /** Internal: room for the needed bytes after the key used length. */
    void xcheckKeyBufferSize(unsigned char** pendingPosition, unsigned int neededBytes);

    /** Sets the unit; changed tells whether it differed (exact comparison). */
    void XsetDisplayUnit(juce::String& unit, bool& changed);

    /** Display text of a user-interface value: through the value table, else by the decimals. */
    juce::String XconvertUIRawToUIString(int raw);
    /** User-interface value of a displayed number: through the value table, else rounded by the
        decimals. */
    int XconvertUIDoubleToUIRaw(double value);
    /** Display text of a device value: through the value table, else scaled from the device range
        onto the given user-interface range. A device range of one point shows the UI minimum. */
    juce::String XconvertDSPRawToUIString(int uiMax, int uiMin, int dspValue);

    /** Dotted IPv4 address of the device. */
    juce::String deviceIP;
    /** Whether the value is read periodically. */
    bool periodicRead = true;
    /** Project permanent ID of the device. */
    unsigned short devicePermID = 0;
    /** The key attributes: which parameter of the device this is. */
    XGenericAttributeList keyAttr;
    /** Object definition ID of the generic protocol or Lua driver. */
    unsigned int protocol = 0;
    unsigned int writeMsgID = 0;
    unsigned int writeReplyID = 0;
    unsigned int readMsgID = 0;
    unsigned int readReplyID = 0;
    /** Cached 32-bit parameter key; -1 while not computed. */
    int paramKey = -1;
    /** 0x0F in the top byte, the IPv4 address in the low 32 bits; set when the proxy key is made. */
    uint64_t devicePhysicalID = 0;

    /** Caches the table as one of the current library generation. */
    void XsetValueTable(XGenericValueTable* table);
    /** The value table of this parameter's protocol and messages in the library as it is now;
        null when there is none. */
    XGenericValueTable* XgetValueTable();

    /** Finds the value table of a protocol's messages in the generic-protocol library (set by
        that library; null while there is none). */
    using ValueTableResolver = XGenericValueTable* (*)(unsigned int protocol, unsigned int writeMsgID,
                                                       unsigned int writeReplyID, unsigned int readMsgID,
                                                       unsigned int readReplyID);
    static ValueTableResolver C_valueTableResolver;
    /** Raised each time the generic-protocol library is emptied; cached tables of an older
        generation are not used. */
    static std::atomic<unsigned int> C_libraryGeneration;
    int dspMax = 1;
    int dspMin = 0;
    /** Decimals of the display value when there is no value table. */
    int dspDecimal = 0;
    juce::String displayUnit;

    static const juce::String C_elementTag; // "GENERIC_CONTROL"
    static const juce::String C_keyAttrTag; // "KEY_ATTR"
    /** Top byte of the device physical ID of a generic device. */
    static constexpr uint64_t C_genericDeviceMark = 0x0F00000000000000ULL;
    // Attribute starts: a blank, the name, "=" and the opening double quote.
    static const juce::String C_paramIPTag, C_paramPeriodicReadTag, C_paramProjectDeviceIDTag, C_paramProtocolIDTag,
        C_paramWriteMsgIDTag, C_paramWriteReplyMsgIDTag, C_paramReadMsgIDTag, C_paramReadReplyMsgIDTag,
        C_paramDSPMaxTag, C_paramDSPMinTag, C_paramDSPNumOfDecTag, C_paramDSPUnitTag;

private:
    /** Value lookup of the protocol's messages, cached: it belongs to a definition of the
        generic-protocol library, which a panel reload empties and refills. The cache is trusted
        only while the library's generation is the one it was taken in; otherwise the table is
        fetched again by protocol and message IDs (XgetValueTable). Set through XsetValueTable. */
    XGenericValueTable* valueTable = nullptr;
    /** Library generation in which valueTable was taken. */
    unsigned int valueTableGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE(XDSPGenericParameterID)
};
