#pragma once
// One user-described protocol of another maker's device: how the device is reached (TCP or UDP,
// ports), how frames are delimited, the key and device attributes of its parameter identities,
// its value and string tables, its messages, the messages received frames are tried against, and
// the messages sent at start and periodically. Held by value in its generic-protocol definition,
// whose DEFINITION element carries the protocol's attributes and children. Read and written on
// the thread that loads or saves the definition library; afterwards read without a lock by the
// generic service, its TCP connections and UDP servers. All members are read directly.

#include <juce_core/juce_core.h>
#include "ids/DormekControlTransportType.h"
#include "ids/XGenericMessageDescription.h"
#include "ids/XGenericOutgoingMessageDescription.h"
#include "ids/XGenericParameterIDDescription.h"
#include "ids/XGenericValueTable.h"
#include <map>
#include <memory>

class XDSPGenericParameterID;
class XDeviceGenericParameterID;

/** FRAME_TYPE: how frames are delimited in the byte stream; any other value reads no frames. */
enum DormekGenericFrameType
{
    DORMEK_GENERIC_FRAME_START_STOP = 1, ///< start bytes ... stop bytes
    DORMEK_GENERIC_FRAME_STOP = 2,       ///< ... stop bytes
    DORMEK_GENERIC_FRAME_ONE_READ = 4    ///< what one read returns is one frame
};

class XGenericProtocolDescription
{
public:
    XGenericProtocolDescription();
    ~XGenericProtocolDescription();

    /** Reads the protocol from its definition's element: the scalar members and the start and stop
        bytes are replaced, the lists and maps appended to. Tables and messages with a missing or
        repeated ID are logged and discarded; a start or stop byte above FF ends the reading. */
    void XloadXML(juce::XmlElement* element);
    /** Writes the protocol's attributes, the ">" that ends the definition's start tag and the
        children; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream);
    /** Frees every message, table, parameter-ID description and outgoing entry and empties the
        lists and maps; scalar members, start and stop bytes stay. */
    void xcleanup();
    /** Makes this description a deep copy of the other: everything owned is new, and references
        to messages and string tables point at this description's own copies. */
    void XcopyFrom(const XGenericProtocolDescription& other);

    /** Gives the identity the protocol's key attributes and device attributes, each holding its
        declared default; null does nothing. */
    void XinitializeParameterIDData(XDSPGenericParameterID* id);
    /** Gives the key the protocol's device attributes with their defaults; null does nothing. */
    void XinitializeDeviceParameterIDData(XDeviceGenericParameterID* key);

    DormekControlTransportType transport = DORMEK_CONTROL_TRANSPORT_TCP;
    /** The device's port, for TCP connections and UDP datagrams. */
    int remotePort = 0;
    /** UDP: the local port used to send to the device. */
    int localUDPPort = 0;
    /** TCP: keep the connection however long it is idle. */
    bool tcpKeep = true;
    /** Open a UDP server for the device's frames when the device is registered. */
    bool needUDPServer = false;
    int udpServerPort = 0;
    /** DormekGenericFrameType. */
    int frameType = DORMEK_GENERIC_FRAME_ONE_READ;
    /** The byte sequence that opens a frame. */
    juce::MemoryBlock startBytes;
    /** The byte sequence that closes a frame. */
    juce::MemoryBlock stopBytes;
    /** Kept and copied; neither written back nor used by any framing. */
    int fixedLength = 0;
    int lengthSize = 0;
    int lengthStart = -1;
    /** KEY_PARAM_ID: one key attribute each, in list order. */
    juce::OwnedArray<XGenericParameterIDDescription> keyParamList;
    /** DEVICE_PARAM_ID: one device attribute each, in list order. */
    juce::OwnedArray<XGenericParameterIDDescription> deviceParamList;
    /** The messages by message ID. */
    std::map<int, std::unique_ptr<XGenericMessageDescription>> messageMap;
    /** The messages received frames are tried against (PROCESS_MESSAGE_ID_LIST); point into the map. */
    juce::Array<XGenericMessageDescription*> processMessageList;
    /** TCP_START_MESSAGE: sent whenever a new TCP connection to the device opens. */
    juce::OwnedArray<XGenericOutgoingMessageDescription> tcpStartMessageList;
    /** TCP_PERIODIC_MESSAGE. */
    juce::OwnedArray<XGenericOutgoingMessageDescription> tcpPeriodicMessageList;
    /** UDP_PERIODIC_MESSAGE. */
    juce::OwnedArray<XGenericOutgoingMessageDescription> udpPeriodicMessageList;
    /** The value tables by table ID. */
    std::map<int, std::unique_ptr<XGenericValueTable>> valueTableMap;
    /** The string-to-integer tables by table ID. */
    std::map<int, std::unique_ptr<XGenericStringToValueTable>> stringTableMap;
    /** Frames received for the protocol go to the special handler of Varn devices. */
    bool varnSpecialHandle = false;

    /** Longest START_BYTES or STOP_BYTES text that is read, in UTF-8 bytes. */
    static constexpr int C_maxByteSequenceText = 30;
    static const juce::String C_tcpStartTag, C_tcpPeriodicTag, C_udpPeriodicTag;

private:
    /** Reads a start or stop byte text into the sequence; false for a byte above FF. */
    static bool xreadByteSequence(const juce::String& text, juce::MemoryBlock& sequence);
    /** Reads the children of one outgoing list name into the list. */
    void xloadOutgoingList(const juce::XmlElement& element, const juce::String& tag,
                           juce::OwnedArray<XGenericOutgoingMessageDescription>& list);
    /** Writes one outgoing list element, nothing for an empty list. */
    static bool xupdateOutgoingList(juce::FileOutputStream* stream, const juce::String& tag,
                                    juce::OwnedArray<XGenericOutgoingMessageDescription>& list);

    JUCE_DECLARE_NON_COPYABLE(XGenericProtocolDescription)
};
