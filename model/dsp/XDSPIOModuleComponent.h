#pragma once
// The modules that stand in a DSP schematic for the device's own inputs or outputs of one signal
// kind (system audio, logic, control or network audio): they start or end the schematic's signal
// paths, know how many of their points the device backs physically, and take the labels the device
// reports for its points. They come with the schematic: users neither delete nor copy them.
// Created by the object factory, owned by the schematic; message thread only.

#include "model/dsp/XDSPCompilableComponent.h"

class XDSPIOModuleComponent : public XDSPCompilableComponent
{
public:
    explicit XDSPIOModuleComponent(int type = 0) : ioType(type) {}
    ~XDSPIOModuleComponent() override = default;

    /** Both connection counts 0, then the compilable initialisation. */
    void XobjectInitialize() override;
    /** The compilable part, then both connection counts into an IO module. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The module rows; a DSP type 0 module drops the group-count rows again (its channel count
        follows the device). Always true. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The named box; with backed points "Active Physical IO", a bar of 10 per backed point, and
        the backed points' labels in green. Always true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    bool XallowDelete() override { return false; }
    bool XallowCopy() override { return false; }
    /** A network output's input points (the device's transmit channels) need a label that no other
        local-audio input point shows; everything else is the connectivity check. */
    bool XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* point, XComponent* asking,
                                                     juce::String& label, juce::String& message) override;
    /** A relabelled own point tells the container that the device point of the module's IO type
        at the same index (opposite direction) bears the label; modules with hardware points pass
        nothing on (their labels travel through the card blocks). Always true. */
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* point, XComponent* asking,
                                                               juce::String& label) override;

    /** Colour of the labels of backed points in drawings. */
    static constexpr unsigned int C_backedPointColour = 0xFF00EE33u;

    int XgetPhysicalInputConnection() const override { return physicalInputConnections; }
    int XgetPhysicalOutputConnection() const override { return physicalOutputConnections; }

    /** DormekIOType the module stands for: 2 network audio, 4 system audio, 5 system logic,
        8 system control. Fixed by the kind. */
    const int ioType;
    /** How many input points, from the first, the device backs with physical outputs. Not saved. */
    int physicalInputConnections = 0;
    /** How many output points, from the first, the device backs with physical inputs. Not saved. */
    int physicalOutputConnections = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPIOModuleComponent)
};

class XDSPAudioIOModuleComponent : public XDSPIOModuleComponent
{
public:
    XDSPAudioIOModuleComponent() : XDSPIOModuleComponent(4) {}
};

class XDSPLogicIOModuleComponent : public XDSPIOModuleComponent
{
public:
    XDSPLogicIOModuleComponent() : XDSPIOModuleComponent(5) {}
};

class XDSPControlIOModuleComponent : public XDSPIOModuleComponent
{
public:
    XDSPControlIOModuleComponent() : XDSPIOModuleComponent(8) {}
};

class XDSPNetworkIOModuleComponent : public XDSPIOModuleComponent
{
public:
    XDSPNetworkIOModuleComponent() : XDSPIOModuleComponent(2) {}
};
