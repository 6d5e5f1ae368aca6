#pragma once
// The identity of a control of an audio-weaver module on a Dalmirante device (module description
// plus module name, control name and offset), whose control string is the target name of the
// HTTPS interface; and its local form, a value the application keeps itself. Element
// DALMIRANTE_CONTROL. Used on one thread at a time.

#include "ids/XDSPParameterID.h"
#include "ids/XDSPModuleDescription.h"

class XDSPDalmiranteParameterID : public XDSPParameterID
{
public:
    XDSPDalmiranteParameterID();
    ~XDSPDalmiranteParameterID() override;

    bool XloadDSPParamXMLAttribute(juce::XmlElement* element) override;
    bool XupdateDSPParamXML(juce::FileOutputStream* stream) override;
    bool XupdateDSPParamXMLAttribute(juce::FileOutputStream* stream) override;

    bool XisTheSame(XDSPParameterID* other) override;
    bool XisTheSameDevice(XDSPParameterID* other) override;
    /** Copies every field of another Dalmirante identity except the cached proxy key. */
    void XcopyFromIDObject(XDSPParameterID* other) override;

    uint64_t XgetDevicePhysicalID() override;
    unsigned short XgetDeviceProjectPermID() override;
    const juce::String& XgetModuleDefinitionName() override;
    void XsetDevicePhysicalID(unsigned long long id) override;
    void XsetDeviceProjectPermID(unsigned short id) override;

    /** Hash of the control string, rebuilt first. */
    juce::int64 XgenerateProxyKey() override;
    juce::int64 XregenerateProxyKey() override;
    /** 32-bit hash of the control string as it stands; not cached. */
    int XgenerateParamKey() override;
    int XregenerateParamKey() override;

    bool XvalidateDataValueRange(juce::var& value) override;

    /** Rebuilds the control string: "/awdsp/", module name, "/", control name, "/", offset. */
    virtual void XupdateDalmiranteControlString();
    /** Fills instance, module name, control name and offset from a control string; false when the
        text lacks the prefix. The control string and the keys are not touched. */
    virtual bool XdecodeParameterFromControlString(juce::String& text);

    /** The target to put into an HTTPS request: the control string with each path segment
        percent-encoded, so that a name cannot add segments, queries or fragments to the URL.
        Built from the fields (a "/" inside a name is encoded); a local identity encodes its given
        control string segment by segment. Keys stay computed from the raw text. */
    juce::String XgetRequestControlString();
    /** A path segment percent-encoded: every UTF-8 byte outside A-Z, a-z, 0-9, "-", "_", ".", "~"
        as "%XX"; a segment made only of dots has its dots encoded as well. */
    static juce::String XencodePathSegment(const juce::String& segment);

    /** The target name; rebuilt by XupdateDalmiranteControlString. */
    juce::String controlString;
    XDSPModuleDescription moduleDescription;
    XDSPAWParameterDescription awParamDescription;

    static const juce::String C_controlPrefix;    // "/awdsp/"
    static const juce::String C_controlSeparator; // "/"
    static const juce::String C_elementTag;       // "DALMIRANTE_CONTROL"
};

/** A Dalmirante-style value held by the application itself: an alias name, two labels, a value
    kind with its value and an integer range; its control string is given, not built. Made only as
    a copy of a local identity handed to the value-proxy manager. */
class XDSPDalmiranteLocalParameterID : public XDSPDalmiranteParameterID
{
public:
    XDSPDalmiranteLocalParameterID();
    ~XDSPDalmiranteLocalParameterID() override;

    /** Two local identities compare by their local fields; otherwise as a Dalmirante identity. */
    bool XisTheSame(XDSPParameterID* other) override;
    void XcopyFromIDObject(XDSPParameterID* other) override;
    /** Kind 0: a 32-bit integer within minimum..maximum; 1: a boolean; 2: a text; else false. */
    bool XvalidateDataValueRange(juce::var& value) override;
    /** Does nothing: the control string is the one copied or decoded into the identity. */
    void XupdateDalmiranteControlString() override;
    /** Stores the text as the control string; true. */
    bool XdecodeParameterFromControlString(juce::String& text) override;

    juce::String aliasName;
    juce::String secondLabel;
    juce::String thirdLabel;
    /** 0 integer, 1 boolean, 2 text. */
    int valueKind = 0;
    juce::var value { 0 };
    int maximum = 0;
    int minimum = 0;
};
