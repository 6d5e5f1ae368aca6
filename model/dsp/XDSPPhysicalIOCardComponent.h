#pragma once
// The blocks that stand in a card-based DSP schematic for the cards in the device's slots and for
// its network and trigger interfaces: one hardware point per channel, a fixed IO buffer per point
// by card kind and slot, a name after the slot, and the reset of the hardware settings of their
// channels when they leave the schematic. The schematic places, numbers and removes them; users
// neither delete nor copy them. Created by the object factory, owned by the schematic; message
// thread only.

#include "model/dsp/XDSPModuleComponent.h"

struct XDSPCardKind;

class XDSPPhysicalIOCardComponent : public XDSPModuleComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_slotNumberTag;    // Slot
    static const juce::String C_pointsPerCardTag; // PointsPerCard
    static const juce::String C_typeOrderTag;     // TypeOrder
    static const juce::String C_nameOverrideTag;  // NameOverride
    /** The answer of XgetIOBufferForPhysicalPoint for a card kind without a numbering or a card
        outside the device's slots. */
    static constexpr unsigned short C_noIOBuffer = 0xFFFF;
    /** Slots: 1 to 24 the device's card slots, 31 network audio, 32 action triggers, 33 network
        logic, 34 network control. */
    static constexpr unsigned int C_lastCardSlot = 24;
    static constexpr unsigned int C_firstInterfaceSlot = 31;
    static constexpr unsigned int C_lastInterfaceSlot = 34;

    explicit XDSPPhysicalIOCardComponent(int ioType = 0) : cardIOType(ioType) {}
    ~XDSPPhysicalIOCardComponent() override = default;

    /** True for the object IDs of input cards (65507, 65509, ..., 65527, the odd ones of the range
        except 65517 and 65519). */
    static bool XisInputCardObjectID(DormekObjectID id);
    /** True for slots 1 to 24 and 31 to 34. */
    static bool XisValidSlot(unsigned int slot);

    /** The DSP module initialisation, the input-card flag from the object ID, then the card type
        name of the kind by that flag. */
    void XobjectInitialize() override;
    /** The DSP module part, then the card fields; the target's module references are cleared. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The DSP module attributes, Slot, PointsPerCard, TypeOrder (0 when missing) and NameOverride. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The DSP module attributes, then Slot, PointsPerCard, NameOverride (escaped) and TypeOrder. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    bool XallowDelete() override { return false; }
    bool XallowCopy() override { return false; }
    /** A network-audio output card's input points (the device's transmit channels) need a label
        that no other input point of the card shows; everything else is the connectivity check. */
    bool XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* point, XComponent* asking,
                                                     juce::String& label, juce::String& message) override;
    /** A relabelled own point tells the container that the device point of the card's IO type with
        the global number type order x points per card + the point's position among the points of
        its kind (opposite direction) bears the label. Always true. */
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* point, XComponent* asking,
                                                               juce::String& label) override;
    /** IS_SIGNAL_SOURCE / IS_SIGNAL_OUTPUT of the card's definition. */
    bool XisSource() override;
    bool XisOutput() override;

    /** The first channel of the card in the numbering of its kind. */
    int XgetModuleChannelOffset() override;
    /** Sets the slot; a new channel count becomes the input group count and rebuilds the points
        from the definition. Then the card takes the component name of its kind. */
    virtual void XsetCardSlotNumber(unsigned int slot, unsigned int channels);
    /** Returns the per-channel settings of the card in the system modules to their defaults; the
        schematic calls it just before it removes the card. Nothing in the base. */
    virtual void XresetSystemModuleParameters() {}
    /** The fixed IO buffer of physical point index (modulo 65536); a kind without numbering, or a
        card whose slot is not a device slot, logs and answers C_noIOBuffer. */
    virtual unsigned short XgetIOBufferForPhysicalPoint(int index);

    /** DormekIOType of the card kind: 2 network audio, 3 network logic, 4 system audio, 5 system
        logic, 7 network control, 8 system control. */
    int cardIOType = 0;
    unsigned int slotNumber = 0;
    unsigned short ioBufferBase = 0;
    /** Rank among the cards of the same kind and direction, from 0 in slot order. */
    int typeOrder = 0;
    int pointsPerCard = 0;
    juce::String cardTypeName;
    juce::String nameOverride;
    /** The card feeds signals into the schematic (its points are outputs). */
    bool isInputCard = false;
    /** The schematic's system modules (not owned; set by the schematic, cleared by a clone). */
    XCompilableComponent* hardwareModule = nullptr;
    XCompilableComponent* systemModule = nullptr;
    XCompilableComponent* cpuModule = nullptr;

    /** The first IO buffer of the card's kind. */
    unsigned short XgetKindIOBufferBase() const;
    /** What a drawing writes in the card's box: "Dante", "Action Trigger", "Netowrk Logic" and
        "Netowrk Voltage" for the interface slots 31 to 34, else "S" and the slot number. */
    juce::String XgetDXFSlotLabel() const;

protected:
    /** The box in the colour of the card's kind and direction (the action triggers' slot has one of
        its own), then the slot label in white, set off from the points of an output card. */
    void xprintDXFBox(juce::FileOutputStream* stream, juce::Point<int> anchor, unsigned int& handle) override;
    /** The fill colour of the card's box in a drawing. */
    unsigned int xdxfColour() const;
    /** The kind of card; the base has no names and no numbering. */
    virtual const XDSPCardKind& xkind() const;
    /** (slot - 1) x points per card, without overflow for any slot read from a file. */
    juce::int64 xslotChannelOffset() const;
    /** Resets count channels from first (each modulo 256, at most 256) on the module, when it is set. */
    void xresetChannels(XCompilableComponent* module, juce::int64 first, int count);
private:

    JUCE_DECLARE_NON_COPYABLE(XDSPPhysicalIOCardComponent)
};

/** What sets one card kind apart: its type names, the component name it takes in a slot, where its
    channels start and how its points find their fixed IO buffers. */
struct XDSPCardKind
{
    enum Numbering
    {
        C_noNumbering,  // no fixed buffers: the base's answer
        C_perCardSlot,  // (slot - 1) x points per card, also the channel offset
        C_fourPerSlot,  // 4 x (slot - 1), channel offset (slot - 1) x points per card
        C_serialSlot,   // 4 x (slot - 1), channel offset slot - 1
        C_fromBase      // one number per point from the base, channel offset 0
    };
    const char* inputTypeName;
    const char* outputTypeName;
    const char* componentName;
    bool slotInName;
    Numbering numbering;
    /** First IO buffer of the kind, which the compiler gives the card before each compile. */
    unsigned short bufferBase;
    /** Fill colours (ARGB) of the card's box in a drawing, by direction. */
    unsigned int inputColour;
    unsigned int outputColour;
};

/** Analog, AES/EBU and USB audio cards. */
class XDSPAudioPhysicalIOCardComponent : public XDSPPhysicalIOCardComponent
{
public:
    XDSPAudioPhysicalIOCardComponent() : XDSPPhysicalIOCardComponent(4) {}
    /** The audio card kind from the object ID, then the card initialisation. */
    void XobjectInitialize() override;
    /** Input cards: each channel on the hardware module, then the system module. */
    void XresetSystemModuleParameters() override;
    /** 0 analog, 1 AES/EBU, 2 USB. */
    int audioCardKind = 0;

protected:
    const XDSPCardKind& xkind() const override;

private:
    /** Analog, AES/EBU, USB, or another audio card ID. */
    int kindRow = 3;
};

/** The analog control-voltage input card. */
class XDSPControlPhysicalIOCardComponent : public XDSPPhysicalIOCardComponent
{
public:
    XDSPControlPhysicalIOCardComponent() : XDSPPhysicalIOCardComponent(8) {}

protected:
    const XDSPCardKind& xkind() const override;
};

/** The logic input and output cards. */
class XDSPLogicPhysicalIOCardComponent : public XDSPPhysicalIOCardComponent
{
public:
    XDSPLogicPhysicalIOCardComponent() : XDSPPhysicalIOCardComponent(5) {}
    /** Output cards: each channel on the hardware module. */
    void XresetSystemModuleParameters() override;

protected:
    const XDSPCardKind& xkind() const override;
};

/** The relay output card; its outputs continue the numbering of the logic outputs. */
class XDSPRelayPhysicalOutputCardComponent : public XDSPPhysicalIOCardComponent
{
public:
    XDSPRelayPhysicalOutputCardComponent() : XDSPPhysicalIOCardComponent(5) {}

protected:
    const XDSPCardKind& xkind() const override;
};

/** The serial input and output cards. */
class XDSPSerialPhysicalIOCardComponent : public XDSPPhysicalIOCardComponent
{
public:
    XDSPSerialPhysicalIOCardComponent() : XDSPPhysicalIOCardComponent(7) {}

protected:
    const XDSPCardKind& xkind() const override;
};

/** The network-audio interface (slot 31). */
class XDSPNetworkPhysicalIOCardComponent : public XDSPPhysicalIOCardComponent
{
public:
    XDSPNetworkPhysicalIOCardComponent() : XDSPPhysicalIOCardComponent(2) {}

protected:
    const XDSPCardKind& xkind() const override;
};

/** The network logic interface (slot 33). */
class XDSPNetworkLogicPhysicalIOCardComponent : public XDSPPhysicalIOCardComponent
{
public:
    XDSPNetworkLogicPhysicalIOCardComponent() : XDSPPhysicalIOCardComponent(3) {}

protected:
    const XDSPCardKind& xkind() const override;
};

/** The network control interface (slot 34). */
class XDSPNetworkControlPhysicalIOCardComponent : public XDSPPhysicalIOCardComponent
{
public:
    XDSPNetworkControlPhysicalIOCardComponent() : XDSPPhysicalIOCardComponent(7) {}

protected:
    const XDSPCardKind& xkind() const override;
};

/** The action-trigger outputs (slot 32); their settings live in the CPU module. */
class XDSPTriggerActionIOCardComponent : public XDSPPhysicalIOCardComponent
{
public:
    static constexpr int C_triggerCount = 64;
    XDSPTriggerActionIOCardComponent() : XDSPPhysicalIOCardComponent(5) {}
    /** Output card: all 64 triggers of the CPU module. */
    void XresetSystemModuleParameters() override;
    /** The rebuild; then the triggers beyond the point count go back to their defaults. */
    bool XreConstructIOPointsFromDefinition() override;
    /** Trigger outputs take any label and pass none on. */
    bool XtriggerConnectivityComponentCheckLabelName(bool, XComponent*, XComponent*, juce::String&, juce::String&) override
    {
        return true;
    }
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool, XComponent*, XComponent*, juce::String&) override
    {
        return true;
    }

protected:
    const XDSPCardKind& xkind() const override;
};
