#pragma once
// The identity of a parameter of the maker's own processors (Brivanta, Kaltor and Dalmirante DSP
// and control-logic parameters): device, module, position in the module and the wire selectors.
// Derives the control string (the target name on the Kaltor and Dalmirante wire), the 64-bit proxy
// key and the 32-bit parameter key. Element DSP_CONTROL. Used on one thread at a time.

#include "ids/XDSPParameterID.h"
#include "ids/XDSPModuleDescription.h"

/** Device family of a Dormek DSP parameter, and with it the wire that carries it. Any 32-bit
    value read from a file is kept (a value without a name builds no control string). */
enum DormekDSPType : int32_t
{
    DORMEK_DSP_TYPE_BRIVANTA = 0,   // binary frames
    DORMEK_DSP_TYPE_KALTOR = 1,     // text commands, the control string as target
    DORMEK_DSP_TYPE_DALMIRANTE = 2, // HTTPS requests, the control string as target
    DORMEK_DSP_TYPE_NONE = 3        // answered for a widget that has no such identity
};

/** Target space of a parameter on a Kaltor-family device. Any 32-bit value read from a file is
    kept and written back (one without a name builds a "/DSP/" control string). */
enum XKaltorProcessType : int32_t
{
    KALTOR_PROCESS_DSP = 0,        // DSP module parameter, "/DSP/"
    KALTOR_PROCESS_CTL = 1,        // control-logic parameter, "/CTL/"
    KALTOR_PROCESS_DSP_BINARY = 2  // DSP binary-data parameter, "/D_B/"
};

class XDSPDormekParameterID : public XDSPParameterID
{
public:
    XDSPDormekParameterID();
    ~XDSPDormekParameterID() override;

    bool XloadDSPParamXMLAttribute(juce::XmlElement* element) override;
    bool XupdateDSPParamXML(juce::FileOutputStream* stream) override;
    bool XupdateDSPParamXMLAttribute(juce::FileOutputStream* stream) override;

    /** True for mod type 1 (values the device broadcasts, such as meters). */
    bool XisPeriodicBroadcastFromNetwork() override;
    bool XneedPeriodicQueryFromNetwork() override;

    bool XisTheSame(XDSPParameterID* other) override;
    bool XisSimilarModuleType(XDSPParameterID* other) override;
    bool XisTheSameDevice(XDSPParameterID* other) override;
    bool XisTheSameModulePermID(XDSPParameterID* other) override;
    bool XisSimilarModuleParamType(XDSPParameterID* other) override;
    bool XisTheSameChannel(XDSPParameterID* other) override;
    bool XisTheSameAux(XDSPParameterID* other) override;
    bool XisTheSameParamID(XDSPParameterID* other) override;

    /** Copies every field of another Dormek identity except the target's cached keys. */
    void XcopyFromIDObject(XDSPParameterID* other) override;

    uint64_t XgetDevicePhysicalID() override;
    unsigned short XgetDeviceProjectPermID() override;
    unsigned short XgetModulePermID() override;
    const juce::String& XgetModuleDefinitionName() override;
    unsigned char XgetDSPModType() override;
    unsigned char XgetDSPChannelID() override;
    unsigned char XgetDSPAuxID() override;
    unsigned char XgetDSPParamID() override;

    // The setters store the field only; callers regenerate the keys.
    void XsetDevicePhysicalID(unsigned long long id) override;
    void XsetDeviceProjectPermID(unsigned short id) override;
    void XsetModulePermID(unsigned short id) override;
    void XsetModuleDefinitionName(const juce::String& name) override;
    /** Takes a text of up to 8 bytes whole; a longer one is cut to 8 bytes and before the first
        0xFF byte in them. Each byte is one ISO 8859-1 character. */
    void XsetModuleDefinitionName(const char* name) override;
    void XsetDSPModType(unsigned char type) override;
    void XsetDSPChannelID(unsigned char id) override;
    void XsetDSPAuxID(unsigned char id) override;
    void XsetDSPParamID(unsigned char id) override;

    juce::int64 XgenerateProxyKey() override;
    int XgenerateParamKey() override;
    juce::int64 XregenerateProxyKey() override;
    int XregenerateParamKey() override;

    bool XvalidateDataValueRange(juce::var& value) override;

    /** Rebuilds the control string for DSP types 1 and 2 when it is stale or its fields changed. */
    void XupdateDormekControlString();
    /** Fills the identity from a control string (DSP types 1 and 2 only); the held string then is
        the canonical form. The keys are not touched. */
    bool XdecodeParameterFromControlString(juce::String& text);

    /** A control string built from the given values, without an identity. */
    static juce::String XgenerateProtocolTargetString(XKaltorProcessType processType, const juce::String& moduleName,
                                                      unsigned short modulePermID, unsigned char modType,
                                                      unsigned char channelID, unsigned char auxID,
                                                      unsigned char paramID);

    XDSPModuleDescription moduleDescription;
    XDSPParameterDescription paramDescription;
    /** Cached 32-bit parameter key; -1 while not computed. */
    int paramKey = -1;
    DormekDSPType dspType = DORMEK_DSP_TYPE_BRIVANTA;
    XKaltorProcessType processType = KALTOR_PROCESS_DSP;
    /** The target name; built only for DSP types 1 and 2. Its address stays the same for the
        identity's life (subscription lists keep it). */
    juce::String controlString;
    /** True forces the next control-string update to rebuild the string. */
    bool controlStringStale = true;
    // The fields from which the control string was last built.
    juce::String cachedModuleDefinitionName;
    unsigned short cachedModulePermID = 0;
    unsigned char cachedModType = 0;
    unsigned char cachedChannelID = 0;
    unsigned char cachedAuxID = 0;
    unsigned char cachedParamID = 0;

    static const juce::String C_emptyProtocolString;      // ""
    static const juce::String C_dspStringStartTag;        // "/DSP/"
    static const juce::String C_ctlStringStartTag;        // "/CTL/"
    static const juce::String C_dspBinaryStringStartTag;  // "/D_B/"
    static const juce::String C_stringSepTag;             // "/"
    static const juce::String C_dspPrototypTypeTag;       // " DSP_TYPE=\""
    static const juce::String C_kaltorProcessTypeTag;     // " KLT_PROC_T=\""
    static const juce::String C_elementTag;               // "DSP_CONTROL"

private:
    int xcomputeParamKey() const;
    juce::int64 xcomputeBrivantaProxyKey(int key) const;
};
