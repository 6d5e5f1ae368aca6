#pragma once
// The ports of the system diagram: the generic port and one port class per kind of physical
// connector (audio, logic, control, network audio, logic and control, Ethernet, RS-232, RS-485,
// potentiometer, USB, Dante connection detail). A typed port writes its element under its kind's
// prefix, reads back the cables of its kind from its children, draws its kind's mark in DXF and
// creates cables of its kind. Owned by the box or device that holds it; message thread only.

#include "model/component/XIO.h"

class XConnectivityComponent;

/** How a port kind marks itself in drawings next to its label. */
enum DormekSystemPortMark : int
{
    DORMEK_PORT_MARK_NONE = 0,
    DORMEK_PORT_MARK_RECTANGLE = 1,
    DORMEK_PORT_MARK_CONTROL = 2,
    DORMEK_PORT_MARK_TRIANGLE = 3,
    DORMEK_PORT_MARK_PICTURE = 4
};

/** What one port kind is: its signal type, element prefix, class name (for its log lines), cable,
    mark and colours. */
struct XSystemPortKind
{
    int ioType;
    const char* prefix;
    const char* className;
    int linkObjectID;
    const char* cableElement;
    DormekSystemPortMark mark;
    unsigned int connectedColour;
    unsigned int unconnectedColour;
    /** Name of the embedded picture of a picture mark. */
    const char* picture;
    /** The end tag starts on a new line. */
    bool endTagOnNewLine;
};

/** The generic port (object ID 80002): a point whose new links are generic cables. */
class XSystemIO : public XIO
{
public:
    static constexpr int C_systemLinkObjectID = 90002;

    XSystemIO() = default;
    ~XSystemIO() override = default;

    int XgetLinkObjectID() override;

private:
    JUCE_DECLARE_NON_COPYABLE(XSystemIO)
};

/** A port of one kind: its element, its cables and its mark. */
class XSystemTypedIO : public XSystemIO
{
public:
    explicit XSystemTypedIO(const XSystemPortKind& kind);
    ~XSystemTypedIO() override = default;

    /** The point initialisation, then the kind's signal type. */
    void XobjectInitialize() override;
    /** The point, then (output and in-out ports) the cable children of the kind's element name. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The element named by prefix and behaviour, with the owned cables inside. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The label, then the kind's mark. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    int XgetLinkObjectID() override;

    /** The element name: prefix and "_IN", "_OUT" or "_INOUT". */
    juce::String XgetElementName() const;

    const XSystemPortKind& kind;

protected:
    /** For the connection queries: the port of this same kind at the source end of this input
        port's cable, when that cable is of this kind's cable class and comes from a device model
        (which is stored in device); null otherwise, also when the cable's source index lies
        outside its side. */
    const XSystemTypedIO* xfarDevicePort(const XConnectivityComponent*& device) const;

private:
    JUCE_DECLARE_NON_COPYABLE(XSystemTypedIO)
};

/** A network logic or network control port: a device model that pushes its design asks it which
    device and pin drive it. */
class XSystemNetworkPinIO : public XSystemTypedIO
{
public:
    explicit XSystemNetworkPinIO(const XSystemPortKind& portKind) : XSystemTypedIO(portKind) {}

    /** The mapped device ID of the device model at the source end of this input port's cable and
        the pin index of the port there; 0 and 0 when the port is no input, has no cable of its
        kind, or the source is no port of its kind on a device model. */
    void XgetConnectedNetworkGPIOInfo(unsigned long long& deviceID, int& pin) const;
};

#define DZ_SYSTEM_PORT_CLASS(NAME)                                                                                     \
    class NAME : public XSystemTypedIO                                                                                 \
    {                                                                                                                  \
    public:                                                                                                            \
        static const XSystemPortKind C_kind;                                                                           \
        NAME() : XSystemTypedIO(C_kind) {}                                                                             \
    };

DZ_SYSTEM_PORT_CLASS(XSystemAudioIO)
DZ_SYSTEM_PORT_CLASS(XSystemLogicIO)
DZ_SYSTEM_PORT_CLASS(XSystemControlIO)
DZ_SYSTEM_PORT_CLASS(XSystemEthernetIO)
DZ_SYSTEM_PORT_CLASS(XSystemRS232IO)
DZ_SYSTEM_PORT_CLASS(XSystemRS485IO)
DZ_SYSTEM_PORT_CLASS(XSystemPotIO)
DZ_SYSTEM_PORT_CLASS(XSystemUSBIO)
#undef DZ_SYSTEM_PORT_CLASS

#define DZ_SYSTEM_PIN_PORT_CLASS(NAME)                                                                                 \
    class NAME : public XSystemNetworkPinIO                                                                            \
    {                                                                                                                  \
    public:                                                                                                            \
        static const XSystemPortKind C_kind;                                                                           \
        NAME() : XSystemNetworkPinIO(C_kind) {}                                                                        \
    };

DZ_SYSTEM_PIN_PORT_CLASS(XSystemNetworkLogicIO)
DZ_SYSTEM_PIN_PORT_CLASS(XSystemNetworkControlIO)
#undef DZ_SYSTEM_PIN_PORT_CLASS

/** The network audio port: numbered among the network audio ports of its side (DANTE_IDX). */
class XSystemNetworkAudioIO : public XSystemTypedIO
{
public:
    static const XSystemPortKind C_kind;
    static const juce::String C_danteIndexTag; // DANTE_IDX

    XSystemNetworkAudioIO() : XSystemTypedIO(C_kind) {}

    /** Dante index 0, then the port initialisation. */
    void XobjectInitialize() override;
    /** The point attributes, then DANTE_IDX (missing: 0); always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The point attributes, then DANTE_IDX when not 0. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** For an input port fed by a network audio cable from a network audio port of a device
        model: the Dante name of the device the model is bound to (empty when bound to none) and
        the far port's label, or its base label when that is empty. Both empty otherwise. */
    void XgetConnectedDanteSourceInfo(juce::String& device, juce::String& channel) const;

    int danteIndex = 0;
};

/** The port of a Dante connection-detail view: non-editable, cannot be cloned, no mark. */
class XSystemDanteConnectionDetailIO : public XSystemTypedIO
{
public:
    static const XSystemPortKind C_kind;

    XSystemDanteConnectionDetailIO() : XSystemTypedIO(C_kind) {}

    /** Highlight cleared, pending link none, the port initialisation, then non-editable. */
    void XobjectInitialize() override;
    /** Copies nothing (a log line). */
    void XobjectClone(XBaseObject* target, bool deep) override;

    /** The pointer is over the port or one of its links. */
    juce::uint8 hoverHighlight = 0;
    /** x of the transmit column of a requested connection; -1 none. */
    int pendingLink = -1;
};
