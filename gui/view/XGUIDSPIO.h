#pragma once
// The point and link views of a DSP schematic. Local points (audio, control, logic) of processing,
// I/O and feedback modules draw their shape in a colour that tells connected, selected and
// drop-target points apart. Physical points stand for one channel of a card in the processor: they
// draw an outline and a signal letter, carry a tooltip and refuse any drop that would give a
// channel a second link or link two cards directly. Typed DSP links show selection and loops by
// their stroke. Made by the object factory, owned by their block or point view; message thread only.

#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"

/** The plain DSP point: the framework's point. */
class XGUIDSPIO : public XGUIIO
{
public:
    explicit XGUIDSPIO(XComponent* model);
};

/** A local point of one signal family, drawn with that family's shapes. */
class XGUIDSPLocalIO : public XGUIDSPIO
{
public:
    /** inputPath, outputPath, inOutPath: the family's shared shapes (not owned). */
    XGUIDSPLocalIO(XComponent* model, juce::Path* const& inputPath, juce::Path* const& outputPath,
                   juce::Path* const& inOutPath);
    void paint(juce::Graphics& g) override;

private:
    juce::Path* const& inputShape;
    juce::Path* const& outputShape;
    juce::Path* const& inOutShape;
};

class XGUIDSPLocalAudioIO : public XGUIDSPLocalIO
{
public:
    explicit XGUIDSPLocalAudioIO(XComponent* model);
};

class XGUIDSPLocalLogicIO : public XGUIDSPLocalIO
{
public:
    explicit XGUIDSPLocalLogicIO(XComponent* model);
};

class XGUIDSPLocalControlIO : public XGUIDSPLocalIO
{
public:
    explicit XGUIDSPLocalControlIO(XComponent* model);
};

/** A physical point: one channel of a card, taking one link only. */
class XGUIDSPPhysicalIO : public XGUIIO, public juce::SettableTooltipClient
{
public:
    XGUIDSPPhysicalIO(XComponent* model, const juce::String& labelName, const juce::String& tooltip);

    /** A point of the same component, or of two cards, is refused. */
    bool XisDropParentOkay(XBaseObject* a, XBaseObject* b) override;
    /** Refused when this channel is linked already or the other point's signal type differs; an
        output takes an input or in-out source, an input an output or in-out source. */
    bool XisDropOkay(XIO* other) override;
    void paint(juce::Graphics& g) override;

    /** Outline of the point's shape: 0.5 thick, mitred, butt ends. */
    static const juce::PathStrokeType C_strokeType;

private:
    const juce::String labelName;
};

class XGUIDSPPhysicalAudioIO : public XGUIDSPPhysicalIO
{
public:
    /** "A"; tooltip "Physical Audio I/O". */
    static const juce::String C_labelName;
    explicit XGUIDSPPhysicalAudioIO(XComponent* model);
};

class XGUIDSPPhysicalLogicIO : public XGUIDSPPhysicalIO
{
public:
    /** "G"; tooltip "Physical GPIO I/O". */
    static const juce::String C_labelName;
    explicit XGUIDSPPhysicalLogicIO(XComponent* model);
};

class XGUIDSPPhysicalControlIO : public XGUIDSPPhysicalIO
{
public:
    /** "GC"; tooltip "Physical GPIO Voltage I/O". */
    static const juce::String C_labelName;
    explicit XGUIDSPPhysicalControlIO(XComponent* model);
};

/** The plain DSP link: the framework's link. */
class XGUIDSPLink : public XGUILink
{
public:
    explicit XGUIDSPLink(XComponent* model);
};

/** A typed local link: dark blue and thin, orange and 4 thick when wholly selected, red and 4 thick
    on a loop; whichever of selection and loop came last sets the stroke. */
class XGUIDSPLocalLink : public XGUIDSPLink
{
public:
    explicit XGUIDSPLocalLink(XComponent* model);
    void XsetSelectState(bool selected) override;
    void XshowLinkLoop(bool on) override;

private:
    void xsetStroke(juce::Colour colour, float thickness);
};

class XGUIDSPLocalAudioLink : public XGUIDSPLocalLink
{
public:
    using XGUIDSPLocalLink::XGUIDSPLocalLink;
};

class XGUIDSPLocalLogicLink : public XGUIDSPLocalLink
{
public:
    using XGUIDSPLocalLink::XGUIDSPLocalLink;
};

class XGUIDSPLocalControlLink : public XGUIDSPLocalLink
{
public:
    using XGUIDSPLocalLink::XGUIDSPLocalLink;
};
