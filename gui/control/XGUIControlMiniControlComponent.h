#pragma once
// The views of the physical controls of a mini wall panel page and of a CAN panel page: they
// operate no values; they show whether the control has been given a parameter (green) or not
// (pink), the mini control its label too, take drops of suitable control views (and, on a mini
// button, of a project preset) that assign the parameter, and clear it from their pop-up menu in
// edit mode. Owned by their display; message thread only.

#include "gui/control/XGUIControlComponent.h"

/** Shared by the mini and CAN views: the "Clear Control" item and the fill. */
class XGUIControlPhysicalComponent : public XGUIControlComponent
{
public:
    explicit XGUIControlPhysicalComponent(XComponent* model) : XGUIControlComponent(model) {}

    /** "Clear Control" in edit mode (enabled with a parameter). */
    bool xoffersClearControl() const override { return true; }
    /** Unbinds the control. */
    void xclearControl() override;
    /** The base, then the fill: green with a parameter, pink without. */
    void paint(juce::Graphics& g) override;

protected:
    /** Whether the model is of this view's family (mini or CAN). */
    virtual bool xisFamilyModel() const = 0;
    /** A dragged control view whose model may be assigned to this control. */
    virtual bool xisSuitable(XControlBaseComponent& dragged) const = 0;
    /** Every dragged view suitable and all of one parameter kind with the existing assignment;
        an empty list passes. Refuses other kinds of drag. */
    bool xcheckControlDrop(XDragAndDropData* data) const;
    /** Mini-control type of the dragged model's definition (0 when it has none). */
    static int xminiControlType(XControlBaseComponent& dragged);

    JUCE_DECLARE_NON_COPYABLE(XGUIControlPhysicalComponent)
};

class XGUIControlMiniControlComponent : public XGUIControlPhysicalComponent
{
public:
    explicit XGUIControlMiniControlComponent(XComponent* model) : XGUIControlPhysicalComponent(model) {}
    /** The fill, then the label in light grey, centred. */
    void paint(juce::Graphics& g) override;

protected:
    bool xisFamilyModel() const override;
    /** A DSP or Dalmirante model on a Brivanta parameter whose definition's mini-control type is
        one of the two given (button: 2, 3; dial: 1, 3). */
    bool xisSuitableFor(XControlBaseComponent& dragged, int typeA, int typeB) const;
};

class XGUIControlMiniButtonComponent : public XGUIControlMiniControlComponent
{
public:
    explicit XGUIControlMiniButtonComponent(XComponent* model) : XGUIControlMiniControlComponent(model) {}
    /** A preset onto a button without a parameter, or suitable control views. */
    bool xcheckDropOkay(XDragAndDropData* data) override;
    /** A preset binds its recall as an action; a toggle or momentary button makes the button a
        toggle; any other control an action sending that control's lower end. */
    bool xperformDrop(XDragAndDropData* data) override;

protected:
    bool xisSuitable(XControlBaseComponent& dragged) const override { return xisSuitableFor(dragged, 2, 3); }
};

class XGUIControlMiniDialComponent : public XGUIControlMiniControlComponent
{
public:
    explicit XGUIControlMiniDialComponent(XComponent* model) : XGUIControlMiniControlComponent(model) {}
    bool xcheckDropOkay(XDragAndDropData* data) override { return xcheckControlDrop(data); }

protected:
    bool xisSuitable(XControlBaseComponent& dragged) const override { return xisSuitableFor(dragged, 1, 3); }
};

class XGUIControlCANControlComponent : public XGUIControlPhysicalComponent
{
public:
    explicit XGUIControlCANControlComponent(XComponent* model) : XGUIControlPhysicalComponent(model) {}
    bool xcheckDropOkay(XDragAndDropData* data) override { return xcheckControlDrop(data); }

protected:
    bool xisFamilyModel() const override;
    /** As the mini panel's, on a Kaltor or Dalmirante parameter of the CAN panel's own device. */
    bool xisSuitableFor(XControlBaseComponent& dragged, int typeA, int typeB) const;
};

class XGUIControlCANButtonComponent : public XGUIControlCANControlComponent
{
public:
    explicit XGUIControlCANButtonComponent(XComponent* model) : XGUIControlCANControlComponent(model) {}

protected:
    bool xisSuitable(XControlBaseComponent& dragged) const override { return xisSuitableFor(dragged, 2, 3); }
};

class XGUIControlCANDialComponent : public XGUIControlCANControlComponent
{
public:
    explicit XGUIControlCANDialComponent(XComponent* model) : XGUIControlCANControlComponent(model) {}

protected:
    bool xisSuitable(XControlBaseComponent& dragged) const override { return xisSuitableFor(dragged, 1, 3); }
};
