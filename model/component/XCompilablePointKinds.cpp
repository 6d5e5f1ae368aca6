#include "model/component/XCompilablePointKinds.h"

// Data: the point kinds of compilable modules.
namespace
{
constexpr unsigned int C_on = XCompilableTypedIO::C_connectedColour, C_off = XCompilableTypedIO::C_unconnectedColour;
} // namespace
const XCompilablePointKind XLocalAudioIO::C_kind { 0, "LA_IN", "LA_OUT", "LA_INOUT", "XLocalAudioIO", 290000,
                                                   "LA_LNK", DORMEK_POINT_MARK_RECTANGLE, C_on, C_off };
const XCompilablePointKind XLocalLogicIO::C_kind { 1, "LL_IN", "LL_OUT", "LL_INOUT", "XLocalLogicIO", 290001,
                                                   "LL_LNK", DORMEK_POINT_MARK_TRIANGLE, C_on, C_off };
const XCompilablePointKind XLocalControlIO::C_kind { 6, "LC_IN", "LC_OUT", "LC_INOUT", "XLocalControlIO", 290006,
                                                     "LC_LNK", DORMEK_POINT_MARK_CONTROL, C_on, C_off };
const XCompilablePointKind XCtlLogicIO::C_kind { 17, "CL_IN", "CL_OUT", "CL_INOUT", "XCtlLogicIO", 290014,
                                                 "CL_LNK", DORMEK_POINT_MARK_TRIANGLE, C_on, C_off };
const XCompilablePointKind XCtlNumericIO::C_kind { 18, "CN_IN", "CN_OUT", "CN_INOUT", "XCtlNumericIO", 290015,
                                                   "CN_LNK", DORMEK_POINT_MARK_TRIANGLE, C_on, C_off };
const XCompilablePointKind XCtlByteStreamIO::C_kind { 19, "CB_IN", "CB_OUT", "CB_INOUT", "XCtlByteStreamIO", 290016,
                                                      "CB_LNK", DORMEK_POINT_MARK_TRIANGLE, C_on, C_off };

void XCompilableTypedIO::XobjectInitialize()
{
    XCompilableIO::XobjectInitialize();
    ioPointType = kind.ioType;
}

juce::String XCompilableTypedIO::XgetElementName() const
{
    return ioBehavior == DORMEK_IO_INPUT ? kind.inputTag : ioBehavior == DORMEK_IO_OUTPUT ? kind.outputTag : kind.inOutTag;
}

bool XCompilableTypedIO::XloadXML(juce::XmlElement* element)
{
    if (!XCompilableIO::XloadXML(element))
        return false;
    return xloadTypedLinks(element, kind.linkTag, juce::String(kind.className) + "::XloadXML: Error Adding OLD Link.");
}

bool XCompilableTypedIO::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    const juce::String name = XgetElementName();
    if (!xwrite(stream, "\n<" + name))
        return false;
    if (!XCompilableIO::XupdateXML(stream, withContent, second, third))
        return false;
    return xwrite(stream, "</" + name + ">");
}

bool XCompilableTypedIO::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                            juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    XCompilableIO::XprintDXFAttribute(stream, origin, size, handle, colour);
    if (stream != nullptr && origin != nullptr)
        XdrawPointMark(stream, handle, *origin, kind.mark, ioBehavior,
                       hasLink ? kind.connectedColour : kind.unconnectedColour);
    return true;
}

bool XCompilableTypedLink::XupdateXML(juce::FileOutputStream* stream, bool, bool second, bool third)
{
    return xwriteNamedElement(stream, element, second, third);
}
