#pragma once
// The base of every module placed in a DSP schematic. It adds to the compilable module the number
// of frequency bands chosen from the definition (kept as the module's aux count too), the valid
// flag, the I/O buffer numbering by signal kind that the compile draws from the allocators of the
// compile in progress, and the paste of the module parameter copy buffer. Created by the object
// factory from its DSP module definition and owned by its schematic; message thread only.

#include <memory>
#include "model/component/XCompilableComponent.h"
#include "model/dsp/XDSP3rdPartyControlList.h"

class XUniqueName;

class XDSPModuleComponent : public XCompilableComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_numFrequencyTag;  // NUM_FRQ
    static const juce::String C_invalidModuleTag; // INVALID
    /** Taps of a FIR module per tap-count choice (entry = choice - 1). */
    static constexpr int C_firTapChoices = 12;
    static const int C_firTapTable[C_firTapChoices];
    /** Definition IDs whose band count has rows of its own. */
    static constexpr int C_firDefinitionID = 65;
    static constexpr int C_customFIRDefinitionID = 66;
    static constexpr int C_roomCombinerDefinitionID = 125;
    static constexpr int C_echoCancellerDefinitionID = 151;
    /** Property rows of the band count: the general one, the room count and the tap choice. */
    static constexpr DormekPropertyID C_bandCountRow = 12;
    static constexpr DormekPropertyID C_roomCountRow = 168;
    static constexpr DormekPropertyID C_tapChoiceRow = 180;
    static constexpr DormekPropertyID C_loadCoefficientsRow = 181;
    static constexpr DormekPropertyID C_coefficientCountRow = 182;
    static constexpr DormekPropertyID C_modifyConfigRow = 211;
    /** Key of the custom FIR's binary coefficient value: mod type 0, channel 255, aux 0, parameter 6. */
    static constexpr unsigned int C_coefficientKey = (0u << 24) | (255u << 16) | (0u << 8) | 6u;

    XDSPModuleComponent() = default;
    ~XDSPModuleComponent() override = default;

    // ------------------------------------------------------------------ object operations
    /** Valid, no bands, no 3rd-party list; the compilable initialisation; the DSP point element
        names and option flag 2; a multi-frequency definition's first allowed band count. */
    void XobjectInitialize() override;
    /** The compilable part, then the valid flag, the band count and a copy of the 3rd-party list
        (into any DSP module). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The compilable attributes, NUM_FRQ (0 when absent, also the aux count) and INVALID (the
        module is valid unless it is exactly "TRUE"); always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The compilable element, then the first DSP_3RDPARTY_LIST child (any letter case) when there
        is one; a list that fails to load is logged and dropped, and the load answers false. */
    bool XloadXML(juce::XmlElement* element) override;
    /** One COMPONENT element: the attributes, the points and, with content, the current values,
        the presets and the editing attributes; then the 3rd-party control list, if any. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The compilable attributes, NUM_FRQ and, for an invalid module only, INVALID="TRUE". */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The group-count rows, then the band-count rows of the definition: 168 with the allowed counts
        for the room combiner, 180 for the FIR modules (with 181 and the coefficient count 182 for
        the custom FIR), 12 with the allowed counts for other multi-frequency modules, 211 for the
        echo canceller. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Rows 10 and 11 rebuild the points; 12, 168 and 180 set the band count, rebuild the current
        values and ask the resource listeners for new figures (180 also tells the value listeners
        the band count). False for other rows. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    // ------------------------------------------------------------------ module kind
    /** NAME of the module's DSP module definition; empty without one. */
    const juce::String& XgetModuleDefinitionName() override;
    /** Audio points (type 0) draw from the audio allocator, logic and control points (1 and 6)
        from the logic allocator; the lowest free general number, 0xFFFF (logged by the allocator)
        when none is left. Any other type: a log line and 0, no counter touched. */
    unsigned short XgetNextIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                    unsigned short& highestLogicBuffer) override;
    void XreleaseIOBuffer(int ioType, unsigned short buffer) override;
    unsigned short XgetEmptyInputIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                          unsigned short& highestLogicBuffer) override;
    unsigned short XgetEmptyOutputIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                           unsigned short& highestLogicBuffer) override;
    /** 2 for binary values, 0 for every other type. */
    int XdetermineKaltorProcessType(DormekValueDataType valueDataType) override;
    /** The module's editing attributes: on the first call a new DSP editing-attributes object (with
        the response-graph settings) made by the factory, parent this module; later calls return it. */
    XComponentEditingAttributes* XcreateEditingAttributes() override;

    /** Pastes the copy buffer into the module when the buffer's definition name equals the NAME of
        the module's DSP definition (case counts) and its input-group, output-group and aux counts
        equal the module's: the buffer's values go into the current values for the keys the set
        holds, every module listener hears (0, true) and the parent is marked modified. False
        (nothing changed) otherwise. */
    bool XapplyParamCopyBuffer();

    // ------------------------------------------------------------------ 3rd-party control
    /** Adds the parameter under the name (unique in names, case-insensitive) or renames its entry;
        count is the caller's total of entries. False when the name is taken or the list is full.
        The list is made on first use (at most 100 entries for DSP type 0, else 1000). */
    bool Xset3rdPartyConfig(int key, juce::String& name, XUniqueName& names, unsigned int& count);
    /** Removes the entry of the key, or every entry for key -1, releasing names and counting them
        off count (not below 0). False without a list or an entry. */
    bool Xremove3rdPartyConfig(int key, XUniqueName& names, unsigned int& count);
    /** Adds every entry of the list to rows as a table row, each at its place by
        XDSP3rdPartyConfigComparator (after rows equal to it): the row number is rowCounter after
        counting it; a row filled for the first time takes the device's ID and name, the module's
        name and ID, and the channel, aux, names, type, range texts and flags of the parameter's
        definition. The rows are the list's own entries. Nothing without a list. */
    void XfillModule3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& rows, int& rowCounter,
                                              unsigned short deviceComponentID, const juce::String& deviceName);
    /** How many entries the module's 3rd-party control list holds (0 without one). */
    int XgetNum3rdPartyConfig() const { return thirdPartyList != nullptr ? (int) thirdPartyList->entries.size() : 0; }

    /** Sets the band count and the aux count together. */
    void XsetNumFrequencyBands(int bands);
    /** Coefficients of a custom FIR: the byte size of its binary coefficient value divided by 4;
        0 without one. */
    int XgetNumCoefficients() const;

    // ------------------------------------------------------------------ physical connections
    /** How many input / output points the device backs physically: -1 (none) for a module that
        stands for no device points. */
    virtual int XgetPhysicalInputConnection() const { return -1; }
    virtual int XgetPhysicalOutputConnection() const { return -1; }
    /** The first device channel the module's points stand for: 0 here. */
    virtual int XgetModuleChannelOffset() { return 0; }

    // ------------------------------------------------------------------ resource listeners
    /** Adds a listener asked for new resource figures (once; null is ignored). Not owned. */
    void XaddResourceListener(XModuleComponentListener* listener);
    void XremoveResourceListener(XModuleComponentListener* listener);
    /** Asks every resource listener, the last added first, for this module's figures again. */
    void XnotifyResourceUpdateRequest();

    // ------------------------------------------------------------------ fields
    /** NUM_FRQ: the band count chosen among the definition's allowed counts; 0 for modules that
        are not multi-frequency. Always equal to the aux count. */
    int numFrequencyBands = 0;
    /** False when the module was read with INVALID="TRUE". */
    bool isValid = true;
    /** The parameters exposed to 3rd-party control; none until the first entry. */
    std::unique_ptr<XDSP3rdPartyControlList> thirdPartyList;
    /** Asked for new resource figures when the module's shape changes (the schematic); not owned. */
    juce::Array<XModuleComponentListener*> resourceListeners;

    /** Label of one point, as the device reports it for its physical point (IO modules and card
        blocks): nothing for an index out of range or an empty slot; a label of white space only
        is stored empty; then a change message. */
    void XsetInputPointLabel(int index, juce::String& label);
    void XsetOutputPointLabel(int index, juce::String& label);

protected:
    /** Fill colours of a module's box in a drawing: a valid module, one read as invalid. */
    static constexpr unsigned int C_dxfModuleColour = 0x00555555u;
    static constexpr unsigned int C_dxfInvalidModuleColour = 0x005A0A0Au;
    /** The box in dark grey, or dark red for an invalid module. */
    void xprintDXFBox(juce::FileOutputStream* stream, juce::Point<int> anchor, unsigned int& handle) override;

    /** Message texts of a refused label of a network transmit channel: empty, and shown already. */
    static constexpr int C_emptyNetworkLabelMessage = 224;
    static constexpr int C_duplicateNetworkLabelMessage = 225;
    /** The label check of a module that stands for device points of ioType. For an input point of
        a network-audio kind (ioType 2: the device's network transmit channels) an empty label is
        refused with message 224, and a label that another input point shows (its label, or its
        base label when it has none) is refused with message 225 followed by the label; with
        localAudioOnly only input points of signal type 0 are compared. Every other case is the
        connectivity check with the point and the asking component in swapped places. */
    bool xcheckPhysicalPointLabel(int ioType, bool localAudioOnly, bool propagate, XComponent* point,
                                  XComponent* asking, juce::String& label, juce::String& message);
    /** Tells the parent component that the device point of ioType behind point, at index and of the
        opposite direction, now bears label: a copy of the point goes up as the changed point. An
        index that is no point number (negative or beyond an int) is logged and goes nowhere. */
    void xforwardPhysicalPointLabel(XIO& point, juce::int64 index, int ioType, XComponent* asking, juce::String& label);
    /** The index of point among the points of its behaviour, counting only points of its signal
        type; -1 when point is not an input or output point of this module. */
    int xfindOwnPoint(XComponent* point) const;

private:
    /** A new empty 3rd-party list of owner: at most 100 entries for DSP type 0, else 1000 (a
        loaded list then takes its MAX_CONFIG). */
    static std::unique_ptr<XDSP3rdPartyControlList> xmakeThirdPartyList(XDSPModuleComponent& owner);
    /** Fills the row fields of entry from the device's and this module's data. */
    void xfill3rdPartyRow(XDSP3rdPartyConfigData& entry, unsigned short deviceComponentID,
                          const juce::String& deviceName);
    static bool xsetPointLabel(juce::Array<XIO*>& points, int count, int index, juce::String& label);

    JUCE_DECLARE_NON_COPYABLE(XDSPModuleComponent)
};
