#pragma once
// The constant vocabulary that the component families share: the 21 signal types of I/O points
// (display names, object IDs of their point and link classes, element prefixes), the element names
// of points and links, the point elements each family accepts when it loads, and the type tables of
// I/O cards and user-set point counts. Built during static initialisation and only read afterwards,
// from any thread. The point, link, connectivity and card classes read their tables from here.

#include <juce_core/juce_core.h>

/** Signal type of an I/O point (0 to 20): the point class, its object ID, its display name, its
    element prefix and the link class of its connections. */
enum DormekIOType : int
{
    DORMEK_IO_LOCAL_AUDIO = 0,
    DORMEK_IO_LOCAL_LOGIC = 1,
    DORMEK_IO_NETWORK_AUDIO = 2,
    DORMEK_IO_NETWORK_LOGIC = 3,
    DORMEK_IO_SYSTEM_AUDIO = 4,
    DORMEK_IO_SYSTEM_LOGIC = 5,
    DORMEK_IO_LOCAL_CONTROL = 6,
    DORMEK_IO_NETWORK_CONTROL = 7,
    DORMEK_IO_SYSTEM_CONTROL = 8,
    DORMEK_IO_ETHERNET = 9,
    DORMEK_IO_RS232 = 10,
    DORMEK_IO_RS485 = 11,
    DORMEK_IO_POT = 12,
    DORMEK_IO_DANTE_DETAIL = 13,
    DORMEK_IO_HW_AUDIO = 14,
    DORMEK_IO_HW_LOGIC = 15,
    DORMEK_IO_HW_CONTROL = 16,
    DORMEK_IO_CTL_LOGIC = 17,
    DORMEK_IO_CTL_NUMERIC = 18,
    DORMEK_IO_CTL_BYTE_STREAM = 19,
    DORMEK_IO_USB = 20
};

/** Direction of an I/O point; in-out points are kept among the inputs. */
enum DormekIOBehavior : int
{
    DORMEK_IO_INPUT = 0,
    DORMEK_IO_OUTPUT = 1,
    DORMEK_IO_INPUT_OUTPUT = 2
};

/** The component families that recognise point elements by name when they load. */
enum DormekPointFamily : int
{
    DORMEK_POINTS_NONE = 0,
    DORMEK_POINTS_DSP_MODULE = 1,
    DORMEK_POINTS_CONTROL_LOGIC = 2,
    DORMEK_POINTS_SYSTEM = 3,
    DORMEK_POINTS_DEVICE = 4
};

/** The three accepted-name lists of one family, of one common length (0 for no family). */
struct XPointElementLists
{
    const juce::String* inputs = nullptr;
    const juce::String* outputs = nullptr;
    const juce::String* inOuts = nullptr;
    int length = 0;
};

class XComponentVocabulary
{
public:
    XComponentVocabulary() = delete;

    static constexpr int C_IOTypeCount = 21;
    /** Display name of each type ("Audio" stands for types 0 and 4 alike). */
    static const juce::String C_IOTypeName[C_IOTypeCount];
    /** Object ID of each type's point class: 280000 + type. */
    static const int C_IOTypeToObjectID[C_IOTypeCount];
    /** Object ID of the link class each type's connections use. */
    static const int C_IOTypeToLinkObjectID[C_IOTypeCount];
    /** Prefix of each type's point element names ("LA", "S232", "SUSB"). */
    static const juce::String C_IOTypePrefix[C_IOTypeCount];

    static constexpr int C_DSPPointListLength = 9;
    static const juce::String C_DSPAllowedInputIO[C_DSPPointListLength];
    static const juce::String C_DSPAllowedOutputIO[C_DSPPointListLength];
    static const juce::String C_DSPAllowedInputOutputIO[C_DSPPointListLength];
    static constexpr int C_CTLPointListLength = 3;
    static const juce::String C_CTLAllowedInputIO[C_CTLPointListLength];
    static const juce::String C_CTLAllowedOutputIO[C_CTLPointListLength];
    static const juce::String C_CTLAllowedInputOutputIO[C_CTLPointListLength];
    /** System-diagram components and devices accept the same names. */
    static constexpr int C_SystemPointListLength = 11;
    static const juce::String C_SystemAllowedInputIO[C_SystemPointListLength];
    static const juce::String C_SystemAllowedOutputIO[C_SystemPointListLength];
    static const juce::String C_SystemAllowedInputOutputIO[C_SystemPointListLength];
    static const juce::String C_DeviceAllowedInputIO[C_SystemPointListLength];
    static const juce::String C_DeviceAllowedOutputIO[C_SystemPointListLength];
    static const juce::String C_DeviceAllowedInputOutputIO[C_SystemPointListLength];

    /** The point types an I/O card can carry, in the card's own order. */
    static constexpr int C_IOTypeMappingCount = 12;
    static const int C_IOTypeMapping[C_IOTypeMappingCount];
    /** The point types whose counts a user can set on a module. */
    static constexpr int C_userPointTypeCount = 6;
    static const int C_userPointTypes[C_userPointTypeCount];

    /** Element name of a point: its type's prefix and "_IN", "_OUT" or (in-out and any other
        behaviour) "_INOUT"; empty for a type outside 0 to 20. */
    static juce::String XpointElementName(int type, int behavior);
    /** Element name of the links a point of the type writes ("LA_LNK"; the hardware types write
        the local link elements); empty for a type outside 0 to 20. */
    static juce::String XlinkElementName(int type);

    /** The accepted-name lists of a family (length 0 for none). */
    static XPointElementLists XgetPointElementLists(DormekPointFamily family);
    /** How a family's loader takes a child element: as an input point (input or in-out name), as an
        output point, or not at all (-1). Names compare exactly, index by index: at each index the
        input, then the in-out, then the output entry. */
    static int XclassifyPointElement(const XPointElementLists& lists, const juce::String& elementName);
};
