/*
 * Runs the typed ports of the system diagram from one constant record per kind, so that the shared
 * port class finds its signal type, element prefix, cable and mark there and the kinds differ
 * mainly in data. Loading lets the point base read the element first and then picks up the cables
 * of the kind; saving wraps the base output in an element named by prefix and direction. The
 * network ports can also report what feeds them, and they share one walk from an input along its
 * cable to the far port.
 */
#include "model/component/XSystemIO.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XLink.h"
#include "model/component/XSystemLink.h"
#include <cstring>

// Data: the port kinds of the system diagram.
namespace
{
// Each pair holds the shade for a port with a link and the shade for one without;
// XprintDXFAttribute picks between them by hasLink.
constexpr unsigned int C_blueConnected = 0x2020A0u;
constexpr unsigned int C_blueUnconnected = 0x8F8FD1u;
constexpr unsigned int C_greyConnected = 0x202020u;
constexpr unsigned int C_greyUnconnected = 0x787878u;
} // namespace

// The values are positional and follow the field order of XSystemPortKind, so a field added there
// in the middle shifts each record here. The prefix and the cable element end up in saved
// diagrams, so renaming either changes the file format. Ports are matched by the address of their
// record, so a kind needs exactly one such object.
const XSystemPortKind XSystemAudioIO::C_kind { 4, "SA", "XSystemAudioIO", 290004, "SA_LNK", DORMEK_PORT_MARK_RECTANGLE,
                                               C_blueConnected, C_blueUnconnected, nullptr, false };
const XSystemPortKind XSystemLogicIO::C_kind { 5, "SL", "XSystemLogicIO", 290005, "SL_LNK", DORMEK_PORT_MARK_TRIANGLE,
                                               C_blueConnected, C_blueUnconnected, nullptr, false };
const XSystemPortKind XSystemControlIO::C_kind { 8, "SC", "XSystemControlIO", 290008, "SC_LNK", DORMEK_PORT_MARK_CONTROL,
                                                 C_blueConnected, C_blueUnconnected, nullptr, false };
// The closing true puts the end tag on a line of its own when the port is saved; the network logic
// and network control kinds do the same.
const XSystemPortKind XSystemNetworkAudioIO::C_kind { 2, "NA", "XSystemNetworkAudioIO", 290002, "NA_LNK",
                                                      DORMEK_PORT_MARK_RECTANGLE, C_greyConnected, C_greyUnconnected,
                                                      nullptr, true };
const XSystemPortKind XSystemNetworkLogicIO::C_kind { 3, "NL", "XSystemNetworkLogicIO", 290003, "NL_LNK",
                                                      DORMEK_PORT_MARK_TRIANGLE, C_greyConnected, C_greyUnconnected,
                                                      nullptr, true };
const XSystemPortKind XSystemNetworkControlIO::C_kind { 7, "NC", "XSystemNetworkControlIO", 290007, "NC_LNK",
                                                        DORMEK_PORT_MARK_TRIANGLE, C_greyConnected, C_greyUnconnected,
                                                        nullptr, true };
// A picture mark is drawn without a shade, so both colours stay 0 here and in the other picture
// kinds.
const XSystemPortKind XSystemEthernetIO::C_kind { 9, "SE", "XSystemEthernetIO", 290009, "SE_LNK", DORMEK_PORT_MARK_PICTURE,
                                                  0, 0, "NetworkInterface_png", false };
const XSystemPortKind XSystemRS232IO::C_kind { 10, "S232", "XSystemRS232IO", 290010, "S232_LNK", DORMEK_PORT_MARK_PICTURE,
                                               0, 0, "RS232_png", false };
const XSystemPortKind XSystemRS485IO::C_kind { 11, "S485", "XSystemRS485IO", 290011, "S485_LNK", DORMEK_PORT_MARK_PICTURE,
                                               0, 0, "RS485_png", false };
const XSystemPortKind XSystemPotIO::C_kind { 12, "SPOT", "XSystemPotIO", 290012, "SPOT_LNK", DORMEK_PORT_MARK_PICTURE,
                                             0, 0, "Pot_png", false };
// With no mark, the DXF output of this kind is just what the point base draws.
const XSystemPortKind XSystemDanteConnectionDetailIO::C_kind { 13, "DD", "XSystemDanteConnectionDetailIO", 290013,
                                                               "DD_LNK", DORMEK_PORT_MARK_NONE, 0, 0, nullptr, false };
const XSystemPortKind XSystemUSBIO::C_kind { 20, "SUSB", "XSystemUSBIO", 290017, "SUSB_LNK", DORMEK_PORT_MARK_PICTURE,
                                             0, 0, "Usb_png", false };

const juce::String XSystemNetworkAudioIO::C_danteIndexTag(" DANTE_IDX=\"");

// ------------------------------------------------------------------------------ XSystemIO

int XSystemIO::XgetLinkObjectID()
{
    return C_systemLinkObjectID;
}

// ------------------------------------------------------------------------------ XSystemTypedIO

XSystemTypedIO::XSystemTypedIO(const XSystemPortKind& portKind)
    : kind(portKind)
{
}

void XSystemTypedIO::XobjectInitialize()
{
    XSystemIO::XobjectInitialize();
    // Set after the base initialisation, so the signal type of the kind is the one that stays.
    ioPointType = kind.ioType;
}

int XSystemTypedIO::XgetLinkObjectID()
{
    return kind.linkObjectID;
}

juce::String XSystemTypedIO::XgetElementName() const
{
    // Any behaviour other than input or output ends up as "_INOUT". An audio input gives "SA_IN",
    // a USB output "SUSB_OUT".
    const char* suffix = ioBehavior == DORMEK_IO_INPUT ? "_IN" : ioBehavior == DORMEK_IO_OUTPUT ? "_OUT" : "_INOUT";
    return juce::String(kind.prefix) + suffix;
}

bool XSystemTypedIO::XloadXML(juce::XmlElement* element)
{
    // The cables are read only once the point itself has loaded; a failure there leaves them
    // untouched.
    if (!XSystemIO::XloadXML(element))
        return false;
    // The cable element selects the children to read, and the last argument is the log text for a
    // cable that cannot be added, which starts with the class name of the kind.
    return xloadTypedLinks(element, kind.cableElement,
                           juce::String(kind.className)
                               + (kind.ioType == DORMEK_IO_DANTE_DETAIL ? "::XloadXML: Error Adding Link."
                                                                         : "::XloadXML: Error Adding OLD Link."));
}

bool XSystemTypedIO::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    const juce::String element = XgetElementName();
    if (!xwrite(stream, "\n<" + element))
        return false;
    if (!XSystemIO::XupdateXML(stream, withContent, second, third))
        return false;
    // Reuses the name computed for the start tag, so the two always match. A network audio output
    // closes with "\n</NA_OUT>", an audio output with "</SA_OUT>" directly after its content.
    return xwrite(stream, (kind.endTagOnNewLine ? "\n</" : "</") + element + ">");
}

const XSystemTypedIO* XSystemTypedIO::xfarDevicePort(const XConnectivityComponent*& device) const
{
    // Cleared before the first check, so each early return leaves the caller with a null device.
    device = nullptr;
    if (ioBehavior != DORMEK_IO_INPUT || inputLink == nullptr)
        return nullptr;
    const auto* cable = dynamic_cast<const XSystemTypedLink*>(inputLink);
    // A cable that is not a typed one already fails the cast. The element names are C strings, so
    // their text is compared, not their pointers.
    if (cable == nullptr || std::strcmp(cable->element, kind.cableElement) != 0 || cable->srcComponent == nullptr)
        return nullptr;
    // The source point lies on the input side for an in-out cable, else on the output side.
    const auto* far = dynamic_cast<const XSystemTypedIO*>(cable->XgetSourcePoint());
    // Kinds are compared by address, which works because each port class passes its own static
    // record and the port keeps a reference to it. A network logic input thus never accepts a
    // network control port as its source.
    if (far == nullptr || &far->kind != &kind || !cable->srcComponent->XisDeviceModel())
        return nullptr;
    // Stored only after all checks have passed, so a non-null result guarantees a non-null device
    // and callers test just the port.
    device = cable->srcComponent;
    return far;
}

bool XSystemTypedIO::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                        juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    XSystemIO::XprintDXFAttribute(stream, origin, size, handle, colour);
    if (stream == nullptr || origin == nullptr)
        return true;
    const juce::Point<int> at = *origin;
    // Used by the rectangle, triangle and control marks; the other two cases ignore it.
    const unsigned int shade = hasLink ? kind.connectedColour : kind.unconnectedColour;
    switch (kind.mark)
    {
        case DORMEK_PORT_MARK_RECTANGLE:
            XdrawPointMark(stream, handle, at, DORMEK_POINT_MARK_RECTANGLE, ioBehavior, shade);
            break;
        case DORMEK_PORT_MARK_TRIANGLE:
            XdrawPointMark(stream, handle, at, DORMEK_POINT_MARK_TRIANGLE, ioBehavior, shade);
            break;
        case DORMEK_PORT_MARK_CONTROL:
            XdrawPointMark(stream, handle, at, DORMEK_POINT_MARK_CONTROL, ioBehavior, shade);
            break;
        case DORMEK_PORT_MARK_PICTURE:
            // The picture has a fixed size of 13 by 6 and looks the same for either direction and
            // with or without a link. If it cannot be added, the mark is skipped and the call
            // still succeeds.
            if (ImageInfo* picture = XDxfDocWriter::XaddImage(kind.picture, handle))
                XDxfDocWriter::XwriteImage(stream, handle, at, 13, 6, *picture);
            break;
        case DORMEK_PORT_MARK_NONE:
        default:
            break;
    }
    return true;
}

// ------------------------------------------------------------------------------ XSystemNetworkAudioIO

void XSystemNetworkAudioIO::XobjectInitialize()
{
    danteIndex = 0;
    XSystemTypedIO::XobjectInitialize();
}

bool XSystemNetworkAudioIO::XloadXMLAttribute(juce::XmlElement* element)
{
    XSystemTypedIO::XloadXMLAttribute(element);
    // A null element keeps the index as it was, whereas an element without the attribute resets it
    // to 0.
    if (element == nullptr)
        return true;
    danteIndex = XXMLUtility::XatoiText(element->getStringAttribute("DANTE_IDX"));
    return true;
}

bool XSystemNetworkAudioIO::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XSystemTypedIO::XupdateXMLAttribute(stream, second, third))
        return false;
    // Index 0 is left out and counts as success; since a missing attribute loads as 0, the value
    // survives a save and a reload. Index 3 is written as DANTE_IDX="3".
    return danteIndex == 0 || xwrite(stream, C_danteIndexTag + juce::String(danteIndex) + C_endQuote);
}

void XSystemNetworkAudioIO::XgetConnectedDanteSourceInfo(juce::String& device, juce::String& channel) const
{
    // Emptied first, so text from an earlier query cannot survive when no source is found.
    device = juce::String();
    channel = juce::String();
    const XConnectivityComponent* model = nullptr;
    const XSystemTypedIO* far = xfarDevicePort(model);
    if (far == nullptr)
        return;
    device = model->XgetBoundDanteDeviceName();
    channel = far->XgetDisplayLabel();
}

// ------------------------------------------------------------------------------ XSystemNetworkPinIO

void XSystemNetworkPinIO::XgetConnectedNetworkGPIOInfo(unsigned long long& deviceID, int& pin) const
{
    // Zeroed before the search, because the early return below relies on these values to report
    // that there is no source.
    deviceID = 0;
    pin = 0;
    const XConnectivityComponent* model = nullptr;
    const XSystemTypedIO* far = xfarDevicePort(model);
    if (far == nullptr)
        return;
    deviceID = model->XgetMappedDeviceID();
    pin = far->ioPinIndex;
}

// ------------------------------------------------------------------------------ XSystemDanteConnectionDetailIO

void XSystemDanteConnectionDetailIO::XobjectInitialize()
{
    hoverHighlight = 0;
    pendingLink = -1;
    XSystemTypedIO::XobjectInitialize();
    // Comes after the base initialisation so that the flag holds once the port is ready.
    nonEditable = true;
}

// The base clone is not called, so the target stays exactly as it was. The caller gets no result
// back; the log line is the only sign.
void XSystemDanteConnectionDetailIO::XobjectClone(XBaseObject* target, bool deep)
{
    XLogger::Xlog(XLOG_ERROR, "XSystemDanteConnectionDetailIO::XobjectClone: Does NOT support object clone for Dante Connection Detail IO!");
}
