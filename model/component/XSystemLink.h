#pragma once
// The cables of the system diagram: a link that carries five free texts describing the physical
// cable (ID, type, length, description, colour), saved with the diagram, edited in the property
// sheet, drawn as a label beside the cable and handed to the bill of materials. One cable class per
// port kind writes its own element; the Dante connection-detail cable is non-editable and cannot
// be cloned. Owned by its source port; message thread only.

#include "model/component/XLink.h"

class XSystemLink : public XLink
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_cableIDTag;     // CABLE
    static const juce::String C_cableTypeTag;   // CABLE_TYPE
    static const juce::String C_cableLengthTag; // CABLE_LENGTH
    static const juce::String C_cableDescTag;   // CABLE_DESC
    static const juce::String C_cableColorTag;  // CABLE_COLOR
    /** Line colour of a cable without a colour of its own (ARGB). */
    static constexpr unsigned int C_defaultCableColour = 0xFF2020A0u;
    /** Element of the generic cable. */
    static const juce::String C_genericElementName; // LNK

    XSystemLink() = default;
    ~XSystemLink() override = default;

    /** The five texts emptied, then the link initialisation. */
    void XobjectInitialize() override;
    /** The link state, then the five texts (into any cable). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The link attributes, then CABLE, CABLE_TYPE, CABLE_LENGTH, CABLE_DESC, CABLE_COLOR. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The generic cable's element, "LNK", as the generic port reads its cables back. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The link attributes, then each cable text that is not empty, escaped. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The link rows, then rows 34, 38, 39, 40, 41. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Rows 34, 38 to 41 ("TransparentBlack" and "DEFAULT" clear the colour). */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The line in the cable's colour, then its label (type and "ID:" with the ID). */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    /** The cable texts into the row, then the link's numbering. */
    void XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                      int& rowNumber, int& rowCount) override;

    /** The line colour of the drawing: the default for no colour, transparent for an unknown name. */
    unsigned int XgetDXFLineColour() const;
    /** The label drawn beside the cable: type, a blank when both, "ID:" and the ID. */
    juce::String XgetDXFLabel() const;

    juce::String cableID;
    juce::String cableType;
    juce::String cableLength;
    juce::String cableDescription;
    juce::String cableColour;

private:
    JUCE_DECLARE_NON_COPYABLE(XSystemLink)
};

/** A cable of one port kind: writes its element under the kind's name. */
class XSystemTypedLink : public XSystemLink
{
public:
    explicit XSystemTypedLink(const char* elementName) : element(elementName) {}

    /** "\n<NAME", the attributes and ">", then "\n</NAME>". */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

    const char* const element;
};

#define DZ_SYSTEM_CABLE_CLASS(NAME, ELEMENT)                                                                           \
    class NAME : public XSystemTypedLink                                                                               \
    {                                                                                                                  \
    public:                                                                                                            \
        NAME() : XSystemTypedLink(ELEMENT) {}                                                                          \
    };

DZ_SYSTEM_CABLE_CLASS(XSystemNetworkAudioLink, "NA_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemNetworkLogicLink, "NL_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemAudioLink, "SA_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemLogicLink, "SL_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemNetworkControlLink, "NC_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemControlLink, "SC_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemEthernetLink, "SE_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemRS232Link, "S232_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemRS485Link, "S485_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemPotLink, "SPOT_LNK")
DZ_SYSTEM_CABLE_CLASS(XSystemUSBLink, "SUSB_LNK")
#undef DZ_SYSTEM_CABLE_CLASS

/** The cable of a Dante connection-detail view: a removal-in-progress flag, non-editable, no clone. */
class XSystemDanteConnectionDetailLink : public XSystemTypedLink
{
public:
    XSystemDanteConnectionDetailLink() : XSystemTypedLink("DD_LNK") {}

    /** Flag 0, the cable initialisation, then non-editable. */
    void XobjectInitialize() override;
    /** Copies nothing (a log line). */
    void XobjectClone(XBaseObject* target, bool deep) override;

    /** Set by the view while the route it shows is being removed; neither saved nor cloned. */
    int removalInProgress = 0;
};
