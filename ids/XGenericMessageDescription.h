#pragma once
// One message of a generic protocol (MSG): its ID, name, description text, value lookup table,
// direction, fields in frame order (FIELD) and the processing proxies that turn a received frame
// into parameter updates (PROCESS_PROXY). Owned by its protocol description; written and read on
// the thread that saves or loads the definition library, afterwards only read (by the generic
// service, connection and UDP server threads) without a lock.

#include <juce_core/juce_core.h>
#include "ids/DormekGenericFieldDataType.h"
#include "ids/XGenericHardcodedKeyList.h"
#include "ids/XGenericProxyParamDescription.h"
#include <memory>

class XGenericStringToValueTable;

/** The other parameter of a proxy field: the sent parameter's identity with each listed key
    attribute replaced (FIELD_PROXY with HARDCODE_PARAM_ID entries). */
class XGenericProxyFieldDescription : public XGenericHardcodedKeyList
{
public:
    XGenericProxyFieldDescription();
    ~XGenericProxyFieldDescription() override;
};

/** One field of a message: its layout on the wire and the source of its value. */
class XGenericFieldDescription
{
public:
    XGenericFieldDescription();
    ~XGenericFieldDescription();

    /** Reads every member from a FIELD element (missing attributes take their reading defaults),
        converts DEFINED_V and, for a proxy field, reads its first FIELD_PROXY child. */
    void XloadXML(const juce::XmlElement& element);
    /** Writes the FIELD element with its FIELD_PROXY child; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream);
    /** Replaces the defined value by the conversion of the text for the field's data type (numbers
        in the machine's byte order); sets the has-defined-value flag and DEFINED_V. */
    void XsetupDataValue(juce::String& text);

    /** Number of the field; kept and written back (fields are addressed by position). */
    unsigned char ID = 0;
    bool isKey = false;
    bool isDeviceKey = false;
    bool isValue = false;
    bool hasDefinedValue = false;
    bool isProxy = false;
    bool isDynamicUDPPort = false;
    bool isSequenceNumber = false;
    /** Key or device attribute number used by isKey and isDeviceKey; below 0 none. */
    signed char paramNum = -1;
    /** True when width is 1 or more. */
    bool fixedWidth = true;
    /** Fixed width in bytes; below 1 variable. */
    int width = 1;
    bool byteOrderLE = false;
    bool writeTerm = false;
    bool readTerm = false;
    unsigned char termByte = 0;
    /** printf-style format of a number sent as text (types 34 and 35 with a fixed width). */
    juce::String strFormat;
    /** DormekGenericFieldDataType. */
    int dataType = DORMEK_GENERIC_FIELD_NONE;
    /** Decimals of a received floating-point value. */
    int valueNumDec = 0;
    bool csReq = false;
    /** DormekGenericChecksumType. */
    int csType = 0;
    bool validate = false;
    /** ID of the string-to-integer table; below 0 none. */
    int stringLookupTable = -1;
    /** That table, bound by the protocol reader; not owned. */
    XGenericStringToValueTable* stringTable = nullptr;
    /** The FIELD_PROXY child of a proxy field. */
    std::unique_ptr<XGenericProxyFieldDescription> proxyFieldDescription;
    /** The constant value in text form, as in the file. */
    juce::String definedV;
    /** The constant value converted from definedV; empty when none. */
    juce::MemoryBlock definedValue;

    static const juce::String C_tag;      // "FIELD"
    static const juce::String C_proxyTag; // "FIELD_PROXY"

    JUCE_DECLARE_NON_COPYABLE(XGenericFieldDescription)
};

class XGenericMessageDescription
{
public:
    XGenericMessageDescription();
    ~XGenericMessageDescription();

    /** Reads ID, NAME, DESC, LOOKUP_TABLE and IN_OUT, the FIELD and PROCESS_PROXY children in
        document order, and builds the proxy field list. The protocol reader accepts or discards
        the message afterwards. */
    void XloadXML(const juce::XmlElement& element);
    /** Writes the MSG element with its fields and processing proxies; false at the first failed
        write. */
    bool XupdateXML(juce::FileOutputStream* stream);

    /** Appends a new field with its creation defaults and returns it. */
    XGenericFieldDescription* xcreateField();
    /** Appends a new, empty processing proxy and returns it. */
    XGenericProxyParamDescription* xcreateProcessingProxy();
    /** The proxy field list again: every field with isProxy, in field order. */
    void xregenerateDynamicProxyFieldList();
    /** Frees every field and processing proxy and empties the proxy field list; the texts stay. */
    void xcleanup();

    /** The fields in frame order. */
    juce::OwnedArray<XGenericFieldDescription> fieldList;
    /** How a received frame of this message updates parameters. */
    juce::OwnedArray<XGenericProxyParamDescription> processingProxyList;
    /** The fields with isProxy, in field order; not owned. */
    juce::Array<XGenericFieldDescription*> proxyFieldList;
    /** Message ID, 1 or more and unique in the protocol. */
    int ID = 0;
    juce::String name;
    juce::String desc;
    /** ID of the value table of parameters written or read through this message; below 0 none. */
    int lookupTable = -1;
    /** 1 marks a message that received frames are tried against. */
    int inOut = 0;

    static const juce::String C_tag; // "MSG"

    JUCE_DECLARE_NON_COPYABLE(XGenericMessageDescription)
};
