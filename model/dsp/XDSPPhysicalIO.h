#pragma once
// The points that stand for one hardware channel in a card-based DSP schematic: the points of the
// card blocks and the hardware side of the card-based IO modules. A module's hardware point is
// wired to a card's point by a local link of its signal kind; the pair tells the netlist which
// fixed IO buffer the module's channel uses. Created by the object factory, owned by their module;
// message thread only.

#include "model/component/XCompilablePointKinds.h"

/** A hardware point: signal type 14, 15 or 16, "PA_", "PL_" or "PC_" elements, links of the local
    kind ("LA_LNK", "LL_LNK", "LC_LNK") and its mark in the hardware colours. */
class XDSPPhysicalIO : public XCompilableTypedIO
{
public:
    /** Marks of connected and unconnected hardware points in drawings (RGB 32, 32, 160 and 12, 12, 64). */
    static constexpr unsigned int C_connectedColour = 0x2020A0u;
    static constexpr unsigned int C_unconnectedColour = 0x0C0C40u;

    ~XDSPPhysicalIO() override = default;

protected:
    explicit XDSPPhysicalIO(const XCompilablePointKind& pointKind) : XCompilableTypedIO(pointKind) {}

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPPhysicalIO)
};

/** A hardware audio channel (signal type 14, object 280014). */
class XDSPPhysicalAudioIO : public XDSPPhysicalIO
{
public:
    static const XCompilablePointKind C_kind;
    XDSPPhysicalAudioIO() : XDSPPhysicalIO(C_kind) {}
};

/** A hardware logic channel (signal type 15, object 280015). */
class XDSPPhysicalLogicIO : public XDSPPhysicalIO
{
public:
    static const XCompilablePointKind C_kind;
    XDSPPhysicalLogicIO() : XDSPPhysicalIO(C_kind) {}
};

/** A hardware control channel (signal type 16, object 280016). */
class XDSPPhysicalControlIO : public XDSPPhysicalIO
{
public:
    static const XCompilablePointKind C_kind;
    XDSPPhysicalControlIO() : XDSPPhysicalIO(C_kind) {}
};
