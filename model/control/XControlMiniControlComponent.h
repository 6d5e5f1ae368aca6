#pragma once
// The fixed controls of a wall panel's mini page: buttons and dials, each the stand-in for the
// physical key or knob numbered CONTROLLER_ID on the panel, bound to device parameters like every
// widget; a button can work inverted and as a toggle or an action key. Owned by the mini page;
// message thread only.

#include "model/control/XControlBaseComponent.h"

class XControlMiniControlComponent : public XControlBaseComponent
{
public:
    // Attribute texts: a blank, the name, an equals sign and a double quote.
    static const juce::String C_miniControlIDTag; // CONTROLLER_ID
    static const juce::String C_miniLabelTag;     // MINI_LABEL

    XControlMiniControlComponent() = default;
    ~XControlMiniControlComponent() override = default;

    /** Not inverted; then the base's values. */
    void XobjectInitialize() override;
    /** The base's copy, then (for a mini-control target) inversion, number and label; a button's
        action setting goes to another button only. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base attributes, then CONTROLLER_ID (low 8 bits) and MINI_LABEL. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The base attributes, then the number and the label (escaped) when set. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    /** The base rows without the unit row, and the label row 33. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The base's rows, then row 33 (any label, even unchanged). */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    /** 1: the button works inverted (buttons only; dials keep 0). */
    juce::uint8 reverse = 0;
    juce::uint8 controllerID = 0;
    juce::String miniLabel;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlMiniControlComponent)
};

class XControlMiniButtonComponent : public XControlMiniControlComponent
{
public:
    // Written after a blank of their own, so two blanks stand before each name.
    static const juce::String C_miniInvertTag;   // REVERSE
    static const juce::String C_miniAsActionTag; // AS_ACTION

    XControlMiniButtonComponent() = default;
    ~XControlMiniButtonComponent() override = default;

    /** The mini control's attributes, then REVERSE (a number, low 8 bits) and AS_ACTION. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    /** The mini control's rows, then Invert (32), the button mode (28) and, for an action button,
        the control action value (26 or 27); never the range rows 23 to 25. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    /** The texts of the button-mode row in the current language. */
    static juce::String XgetActionModeText();
    static juce::String XgetToggleModeText();

    /** True: the button sends its control action value; false: it toggles. */
    bool actAsAction = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlMiniButtonComponent)
};

class XControlMiniDialComponent : public XControlMiniControlComponent
{
public:
    XControlMiniDialComponent() = default;
    ~XControlMiniDialComponent() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlMiniDialComponent)
};
