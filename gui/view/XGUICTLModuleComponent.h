#pragma once
// The views of a control-logic schematic: the block of an ordinary logic block, of a feedback block
// (split into its two halves) and of a bridge block (the panel control brought into the logic,
// with its kind and the name of its bound parameter); the logic, numeric and byte-stream points;
// and the three typed links, drawn dark blue, orange while selected as a whole and red on a loop.
// Made by the object factory from the models' view object IDs; the display owns the blocks, the
// blocks their points and the source points their links. Message thread only.

#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUILink.h"

/** An ordinary logic block: grey, inputs left and outputs right, Copy and Delete in its menu. */
class XGUICTLModuleComponent : public XGUIModuleConnectivityComponent
{
public:
    explicit XGUICTLModuleComponent(XComponent* model);
    ~XGUICTLModuleComponent() override = default;

    /** The block initialisation, then a black border and the grey body. */
    void XobjectInitialize() override;
    /** Hands the edit to the model; after a change of the number of inputs, outputs or bands
        (10, 11, 12) asks the listeners whether the block's child editor is open, and if one is,
        asks them to open it again (a double-click request). False without a model or when the
        model refuses. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** With drag and drop (in either mode): a separator, Copy and Delete, each enabled as the
        block allows. Always true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    /** 40 and 41 become delete and copy requests to every listener, the last added first. */
    void XperformPopupAction(int itemID) override;
    /** The body colour of the model's kind, then the block. */
    void paint(juce::Graphics& g) override;

    /** The property rows that change the block's points. */
    static constexpr DormekPropertyID C_inputCountRow = 10;
    static constexpr DormekPropertyID C_outputCountRow = 11;
    static constexpr DormekPropertyID C_bandCountRow = 12;

protected:
    /** For the bridge block's larger size. */
    XGUICTLModuleComponent(XComponent* model, int minimumW, int minimumH);
    /** Sets the body colour from the model's class (bridge, feedback, other block); a view
        without a block model keeps its colour. */
    void xbodyColourFromModel();

private:
    JUCE_DECLARE_NON_COPYABLE(XGUICTLModuleComponent)
};

/** A bridge block: green body, its kind as title and the bound parameter's name; cannot be
    copied. */
class XGUICTLIOModuleComponent : public XGUICTLModuleComponent
{
public:
    explicit XGUICTLIOModuleComponent(XComponent* model);
    ~XGUICTLIOModuleComponent() override = default;

    /** The block, then the kind title and the parameter name. */
    void paint(juce::Graphics& g) override;
    bool XallowCopy() override { return false; }

    /** "Logic", "Numeric", "Binary" by the model's kind; empty for any other. */
    juce::String XgetKindTitle() const;
    /** The description name of the bound parameter; empty when none is bound. */
    juce::String XgetParameterName() const;
};

/** A feedback block: a grey bar down its middle divides it into its two halves. */
class XGUICTLFeedbackModuleComponent : public XGUICTLModuleComponent
{
public:
    explicit XGUICTLFeedbackModuleComponent(XComponent* model) : XGUICTLModuleComponent(model) {}
    ~XGUICTLFeedbackModuleComponent() override = default;

    void paint(juce::Graphics& g) override;
};

/** The untyped control-logic point: the point view as it is. */
class XGUICTLIO : public XGUIIO
{
public:
    explicit XGUICTLIO(XComponent* model) : XGUIIO(model) {}
    ~XGUICTLIO() override = default;

protected:
    /** The state colour and the shape of the model's behaviour; a red rectangle without a model
        point or for another behaviour. */
    void xpaintPoint(juce::Graphics& g, const juce::Path* input, const juce::Path* output, const juce::Path* inOut);
};

#define DZ_CTL_POINT_VIEW(NAME)                                                                                        \
    class NAME : public XGUICTLIO                                                                                      \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit NAME(XComponent* model) : XGUICTLIO(model) {}                                                         \
        ~NAME() override = default;                                                                                    \
        void paint(juce::Graphics& g) override;                                                                        \
    };

DZ_CTL_POINT_VIEW(XGUICTLLogicIO)
DZ_CTL_POINT_VIEW(XGUICTLNumericIO)
DZ_CTL_POINT_VIEW(XGUICTLByteStreamIO)
#undef DZ_CTL_POINT_VIEW

/** The untyped control-logic link: the link view as it is. */
class XGUICTLLink : public XGUILink
{
public:
    explicit XGUICTLLink(XComponent* model) : XGUILink(model) {}
    ~XGUICTLLink() override = default;
};

/** The link of one value kind; the three kinds behave alike. */
class XGUICTLTypedLink : public XGUICTLLink
{
public:
    /** Starts in the new-link colour. */
    explicit XGUICTLTypedLink(XComponent* model);

    /** Selected as a whole: orange, 4 thick; otherwise the link colour, 1 thick. */
    void XsetSelectState(bool selected) override;
    /** Red and 4 thick while a loop is shown; the link colour, 1 thick otherwise. */
    void XshowLinkLoop(bool highlight) override;

private:
    void xsetStroke(juce::Colour colour, float thickness);
};

#define DZ_CTL_LINK_VIEW(NAME)                                                                                         \
    class NAME : public XGUICTLTypedLink                                                                               \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit NAME(XComponent* model) : XGUICTLTypedLink(model) {}                                                  \
    };

DZ_CTL_LINK_VIEW(XGUICTLLogicLink)
DZ_CTL_LINK_VIEW(XGUICTLNumericLink)
DZ_CTL_LINK_VIEW(XGUICTLByteStreamLink)
#undef DZ_CTL_LINK_VIEW
