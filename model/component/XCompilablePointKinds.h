#pragma once
// The six signal kinds of the points and links of compilable modules: local audio, local logic and
// local control points of DSP schematics, and controller logic, numeric and byte-stream points of
// control-logic schematics. A kind fixes the signal type of its points, the links they create, the
// element names of both and the mark its points draw. Created by the object factory, owned by the
// module (points) or the source point (links); message thread only.

#include "model/component/XCompilableIO.h"
#include "model/component/XCompilableLink.h"

/** What one point kind is: signal type, element names, class name (for its log line), link, mark
    and the mark's colours (RGB) on a connected and an unconnected point. */
struct XCompilablePointKind
{
    int ioType;
    const char* inputTag;
    const char* outputTag;
    const char* inOutTag;
    const char* className;
    int linkObjectID;
    const char* linkTag;
    DormekPointMark mark;
    unsigned int connectedColour;
    unsigned int unconnectedColour;
};

/** A point of one kind. */
class XCompilableTypedIO : public XCompilableIO
{
public:
    /** Marks of connected and unconnected local and control-logic points in drawings (RGB). */
    static constexpr unsigned int C_connectedColour = 0xFFB8C4u;
    static constexpr unsigned int C_unconnectedColour = 0x93777Bu;

    explicit XCompilableTypedIO(const XCompilablePointKind& pointKind) : kind(pointKind) {}
    ~XCompilableTypedIO() override = default;

    /** The point initialisation, then the kind's signal type. */
    void XobjectInitialize() override;
    /** The point (with links of the oldest form, LNK), then for output and in-out points the link
        children under the kind's link name. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The element named by behaviour with the point's own links inside. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The label, then the kind's mark in the colour of a connected or unconnected point; true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    int XgetLinkObjectID() override { return kind.linkObjectID; }

    /** The element name for the point's behaviour. */
    juce::String XgetElementName() const;

    const XCompilablePointKind& kind;

private:
    JUCE_DECLARE_NON_COPYABLE(XCompilableTypedIO)
};

/** A link of one kind: writes its element under the kind's link name. */
class XCompilableTypedLink : public XCompilableLink
{
public:
    explicit XCompilableTypedLink(const char* elementName) : element(elementName) {}
    ~XCompilableTypedLink() override = default;

    /** "\n<NAME", the link attributes and ">", then "\n</NAME>". */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

    const char* const element;

private:
    JUCE_DECLARE_NON_COPYABLE(XCompilableTypedLink)
};

#define DZ_COMPILABLE_POINT_CLASS(NAME)                                                                                \
    class NAME : public XCompilableTypedIO                                                                             \
    {                                                                                                                  \
    public:                                                                                                            \
        static const XCompilablePointKind C_kind;                                                                      \
        NAME() : XCompilableTypedIO(C_kind) {}                                                                         \
    };
#define DZ_COMPILABLE_LINK_CLASS(NAME, ELEMENT)                                                                        \
    class NAME : public XCompilableTypedLink                                                                           \
    {                                                                                                                  \
    public:                                                                                                            \
        NAME() : XCompilableTypedLink(ELEMENT) {}                                                                      \
    };

DZ_COMPILABLE_POINT_CLASS(XLocalAudioIO)
DZ_COMPILABLE_POINT_CLASS(XLocalLogicIO)
DZ_COMPILABLE_POINT_CLASS(XLocalControlIO)
DZ_COMPILABLE_POINT_CLASS(XCtlLogicIO)
DZ_COMPILABLE_POINT_CLASS(XCtlNumericIO)
DZ_COMPILABLE_POINT_CLASS(XCtlByteStreamIO)
DZ_COMPILABLE_LINK_CLASS(XLocalAudioLink, "LA_LNK")
DZ_COMPILABLE_LINK_CLASS(XLocalLogicLink, "LL_LNK")
DZ_COMPILABLE_LINK_CLASS(XLocalControlLink, "LC_LNK")
DZ_COMPILABLE_LINK_CLASS(XCtlLogicLink, "CL_LNK")
DZ_COMPILABLE_LINK_CLASS(XCtlNumericLink, "CN_LNK")
DZ_COMPILABLE_LINK_CLASS(XCtlByteStreamLink, "CB_LNK")
#undef DZ_COMPILABLE_POINT_CLASS
#undef DZ_COMPILABLE_LINK_CLASS
