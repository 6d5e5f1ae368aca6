#pragma once
// What every DSP-holding device model does with its schematic children: module names and ranges,
// presets across the schematics, the device-wide 3rd-party control configurations (with the
// device's name checker and count), the design export and the schematic import. A short-lived view
// over a device's child list and 3rd-party fields that the device builds for each call; it owns
// nothing. Message thread only.

#include <functional>
#include <optional>
#include <juce_core/juce_core.h>

class XBaseDevice;
class XBaseObject;
class XComponent;
class XDeviceProcessorDefinition;
class XDSPDormekSchematic;
class XIO;
class XModuleValue;
class XSchematicContainer;
class XUniqueName;
struct XDSP3rdPartyConfigData;

class XDSPDeviceSchematics
{
public:
    /** The object ID of a new schematic. */
    static constexpr int C_schematicObjectID = 130005;
    static const juce::String C_importCreateFailed;  // "Error loading design from file. Please retry."
    static const juce::String C_importLoadFailed;    // "Error Loading in design for device. Please retry."
    static const juce::String C_importTypeRefused;   // "The device design is NOT suitable for ..."

    /** A view over the children, the name checker and the count of one device (all outlive it). */
    XDSPDeviceSchematics(const juce::Array<XBaseObject*>& children, XUniqueName& names, juce::uint32& count);

    /** The first child when it is a schematic. */
    XSchematicContainer* XgetFirstSchematic() const;
    /** Every child that is a schematic, in child order. */
    juce::Array<XSchematicContainer*> XgetSchematics() const;

    /** Saves the first schematic into file (with values); false without one. */
    bool XexportSchematic(juce::File& file) const;
    /** The name of the first schematic's component with the ID; empty without it. */
    juce::String XgetDSPModuleName(unsigned short moduleID) const;
    /** The name the module's definition gives the parameter; empty when anything is missing. */
    juce::String XgetDSPModuleParamName(unsigned short moduleID, unsigned char paramID) const;
    /** The DSP module's range of the parameter; the outputs untouched for anything else. */
    void XgetDSPModuleParameterRange(unsigned short moduleID, unsigned char paramID, double& maximum,
                                     double& minimum, int& rawMaximum, int& rawMinimum, juce::String& unit) const;
    /** The preset applied to the design of every schematic (never the device). True. */
    bool XactivateOfflinePreset(unsigned short presetID) const;
    bool XhasPresetDefined(unsigned short presetID) const;
    bool Xhas3rdPartyConfigDefined() const;
    /** On every schematic; the first false is returned. */
    bool XsetCurrentValueToPreset(unsigned short presetID) const;
    bool XcopyPresetValues(unsigned short fromID, unsigned short toID) const;
    /** On every schematic, answers ignored; true. */
    bool XremovePresetValues(unsigned short presetID) const;
    /** True when no configuration of the device uses the name. */
    bool Xcheck3rdPartyControlConfigName(const juce::String& name) const;
    /** Adds every schematic's configuration count to count. */
    void Xcheck3rdPartyControlConfigCount(unsigned int& count) const;
    /** Empties the checker, then enters every configuration name of every schematic. */
    void Xregenerate3rdPartyControlNameChecker() const;
    /** Every schematic's configurations, numbered from 0 across the schematics. */
    void XfillDevice3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& list, unsigned short deviceID,
                                              const juce::String& deviceName) const;
    void XfillDevicePresetList(juce::Array<XModuleValue*>& list, unsigned short presetID,
                               const juce::String& deviceName) const;
    /** On every schematic with the checker and count; the first false is returned. */
    bool Xset3rdPartyControlConfig(int parameter, unsigned short moduleID, juce::String& name) const;
    bool Xremove3rdPartyControlConfig(int parameter, unsigned short moduleID) const;

    /** Replaces every child of device by the schematic of file (read through the safe XML reader).
        acceptedDSPType is the DSP type the device takes; none when the device lacks the definition
        that tells it. A schematic that cannot be made, read or is of another type is deleted and
        message (replaced, not appended) says why; the children are then untouched. On success
        updatePhysicalIO runs on the new child and the project gets its missing preset entries;
        message is untouched. */
    static bool XimportSchematic(XBaseDevice& device, juce::File& file, juce::String& message,
                                 std::optional<int> acceptedDSPType, const std::function<void()>& updatePhysicalIO);
    /** The device point a relabelled point names: of inputs (behaviour 0) or outputs (1), by its
        position among the points of its IO type (byOrdinal) or by its list position. Its label
        becomes label, or the empty text when label is blank. False when there is no such point. */
    static bool XrelabelDevicePoint(const juce::Array<XIO*>& inputs, const juce::Array<XIO*>& outputs,
                                    XComponent* point, bool byOrdinal, const juce::String& label);
    /** The position of point among the points of its list with its behaviour and IO type; -1 when
        it is not an input or output point of the lists. */
    static int XtypeOrdinal(const juce::Array<XIO*>& inputs, const juce::Array<XIO*>& outputs, XComponent* point);

    /** A device's 3rd-party requests go up to its parent component under the device's component ID;
        false without a parent component. */
    static bool XforwardCheckNameRequest(XBaseObject* parent, unsigned short deviceID, juce::String& name);
    static bool XforwardCheckCountRequest(XBaseObject* parent, unsigned short deviceID);
    static bool XforwardSetRequest(XBaseObject* parent, int entry, unsigned short deviceID, unsigned short moduleID,
                                   juce::String& name);
    static bool XforwardRemoveRequest(XBaseObject* parent, int entry, unsigned short deviceID,
                                      unsigned short moduleID);

    /** What a device definition gives a schematic's fixed modules: the hardware panel name, then
        the channel counts of the hardware, the two system and the CPU modules, each of which
        rebuilds its points. The hardware module's microphone-preamp and logic-output counts are
        set when given, after its points are rebuilt. */
    static void XapplySystemChannels(XSchematicContainer& schematic, const juce::String& hardwarePanelName,
                                     unsigned short hardwareChannels, unsigned short systemChannels,
                                     unsigned short cpuChannels, std::optional<unsigned short> micPreampChannels = {},
                                     std::optional<unsigned short> logicOutputs = {});
    /** The DSP type of the schematic, its four fixed modules and every DSP module in it. */
    static void XapplyDSPType(XSchematicContainer& schematic, int dspType);
    /** Hands the processor's resources to the schematic through its XsetDeviceResource: MAX_MIPS,
        the seven MAX_MEM capacities, MAX_AUDIO_IO, MAX_NETWORK_IO and SAMPLE_RATES; zeros and no
        rate without a processor. */
    static void XsetProcessorResources(XSchematicContainer& schematic, const XDeviceProcessorDefinition* processor);

    /** The first child that is a schematic (other children may stand before it); null without one. */
    static XSchematicContainer* XfirstSchematicChild(const juce::Array<XBaseObject*>& children);
    /** What the compile driver reads from the schematic rather than from the device: the processor's
        name and its limited-power capacity. */
    static void XprepareForCompile(XSchematicContainer& schematic, XBaseDevice& device,
                                   unsigned int limitedPowerCapacity);
    /** The schematic copy a processor keeps: the schematic saved into file (an old one removed
        first) and read back, at most limit bytes, into image with its hash; the file is gone
        afterwards whatever happens. A failure logs under logPrefix, appends its text for
        deviceName, sets status 2 and returns false. */
    static bool XcaptureSchematicCopy(XSchematicContainer& schematic, const juce::File& file, juce::int64 limit,
                                      XDSPDormekSchematic& image, const juce::String& deviceName,
                                      const juce::String& logPrefix, int& status, juce::String& message);

    /** Lets the project above device (if any) add the preset entries its DSP devices use. */
    static void XregenerateProjectPresets(XBaseObject& device);

private:
    const juce::Array<XBaseObject*>& children;
    XUniqueName& thirdPartyNames;
    juce::uint32& thirdPartyCount;
};
