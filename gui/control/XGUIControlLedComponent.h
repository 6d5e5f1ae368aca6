#pragma once
// The small widget views of a control-panel page built on the control view base:
// - XGUIControlLedComponent: an LED that lights when the bound value reaches its threshold, with
//   the threshold and unit as text; a value change repaints only the LED, and only when the lit
//   state changed;
// - XGUIControlDadazPanelLEDComponent: one key of a touch LED page, coloured and labelled, which
//   takes one dropped toggle or momentary button and then follows that button's parameter;
// - XGUIControlPresetButtonComponent: recalls its preset on release and frames itself red while
//   that preset is the active one;
// - XGUIControlPresetUpdateComponent: a plain box that reacts to nothing.
// Owned by their display; message thread only.

#include "gui/control/XGUIControlComponent.h"

class XGUIControlLedComponent : public XGUIControlComponent
{
public:
    using XGUIControlComponent::XGUIControlComponent;

    void XobjectInitialize() override;
    void XobtainDataFromModel() override;
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

protected:
    /** An LED only reads its 3rd-party parameter. */
    void xthirdPartyAccess(bool& readAllowed, bool& writeAllowed) const override
    {
        readAllowed = true;
        writeAllowed = false;
    }

public:
    void paint(juce::Graphics& g) override;
    /** Repaints the LED area only, and only when the lit state changed. */
    void XcontrolComponentValueChangedHandler(XBaseObject* widget) override;

    bool XisLit() const { return lit; }
    juce::Colour XgetOnColour() const { return onColour; }
    juce::Colour XgetOffColour() const { return offColour; }

private:
    /** Lit for the model's value: display raw value >= threshold, turned round by REVERSE. */
    bool xcomputeLit() const;
    void xreadColours();

    juce::Colour onColour, offColour;
    bool lit = false;
};

class XGUIControlDadazPanelLEDComponent : public XGUIControlComponent
{
public:
    /** The colour drawn for the "Amber" entry of the key colours, which the named colours lack. */
    static const juce::Colour C_amberColour;

    using XGUIControlComponent::XGUIControlComponent;

    /** "Clear Control" in edit mode (enabled while a parameter is bound). */
    bool xoffersClearControl() const override { return true; }
    /** Unbinds the key, resets its range and renews its label. */
    void xclearControl() override;
    void paint(juce::Graphics& g) override;
    /** Only one dropped toggle or momentary button onto a key without a parameter. */
    bool xcheckDropOkay(XDragAndDropData* data) override;
    /** Takes the button's range (generic buttons), value -1 and its parameters; renews the label. */
    bool xperformDrop(XDragAndDropData* data) override;

    /** The colour the key is filled with. */
    juce::Colour XgetKeyColour() const;
    /** The button types a key takes: toggles 4, 5, 6, 8, 10 and momentary 11, 12, 13. */
    static bool XisDroppableButtonType(int type);
};

class XGUIControlPresetButtonComponent : public XGUIControlComponent
{
public:
    using XGUIControlComponent::XGUIControlComponent;

    void XobjectInitialize() override;
    void paint(juce::Graphics& g) override;
    void xcontrolMouseDown(const juce::MouseEvent& e) override;
    /** Recalls the preset (also when released outside the button). */
    void xcontrolMouseUp(const juce::MouseEvent& e) override;
    bool XisPressed() const { return pressed; }

private:
    bool pressed = false;
};

class XGUIControlPresetUpdateComponent : public XGUIControlComponent
{
public:
    using XGUIControlComponent::XGUIControlComponent;
    void paint(juce::Graphics& g) override;
};
