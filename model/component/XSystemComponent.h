#pragma once
// The equipment box of a system diagram: one piece of equipment (speaker, amplifier, microphone,
// source, Dante transmitter, switch, catalogue unit) whose typed ports come from its definition in
// the system equipment library and are joined by cables. It saves itself as one COMPONENT element
// with its ports inside, offers its manufacturer and model as property rows, draws its equipment
// symbol into DXF and gives the bill of materials its manufacturer and model. Owned by the
// container that holds it; message thread only.

#include "model/component/XModuleConnectivityComponent.h"

class XSystemComponent : public XModuleConnectivityComponent
{
public:
    /** Element of a saved box. */
    static const juce::String C_elementName; // COMPONENT
    /** Bit of the option flag word that marks equipment (as device models mark themselves). */
    static constexpr juce::uint32 C_equipmentFlag = 0x1u;
    /** Property rows of the manufacturer and the model. */
    static constexpr DormekPropertyID C_manufacturerRow = 20;
    static constexpr DormekPropertyID C_modelRow = 42;

    XSystemComponent() = default;
    ~XSystemComponent() override = default;

    /** The module initialisation, then the system port elements (all eleven kinds) and bit 0 of
        the option flags. */
    void XobjectInitialize() override;
    /** The module attributes; true whatever they report. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** "\n<COMPONENT", the attributes, ">", the input-side then the output-side ports, then
        "\n</COMPONENT>". */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The module rows, then rows 20 (manufacturer) and 42 (model), read-only outside editing. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The frame and name, then the equipment symbol of the definition's IMAGE at X + 3, 19 below
        the top, WIDTH - 4 wide. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    /** Manufacturer and model into the row, then the connectivity rows. */
    void XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                      int& rowNumber, int& rowCount) override;

    /** Name of the embedded picture of the equipment symbol; empty without a system definition. */
    juce::String XgetSymbolImageName() const;

private:
    JUCE_DECLARE_NON_COPYABLE(XSystemComponent)
};
