#pragma once
// One control of a Plavo wall controller's page: a key (toggle, momentary or action), a slider or a
// selection list in one control slot, with its label as text or as a bitmap, the key texts, the
// option texts of a generic-protocol list, the advanced-mode flag and the slider time-out. Owned by
// the wall controller's page; message thread only.

#include "model/control/XControlBaseComponent.h"

class XControlPlavoControlComponent : public XControlBaseComponent
{
public:
    // Attribute texts: a blank, the name, an equals sign and a double quote.
    static const juce::String C_plavoControlIDTag;      // CONTROLLER_ID
    static const juce::String C_plavoLabelTag;          // PLAVO_LABEL
    static const juce::String C_plavoInvertTag;         // REVERSE
    static const juce::String C_plavoActionTag;         // ACTION_TYPE
    static const juce::String C_plavoOnTextTag;         // TOGGLE_ON_TEXT
    static const juce::String C_plavoOffTextTag;        // TOGGLE_OFF_TEXT
    static const juce::String C_plavoAdvanceTag;        // ADVANCE
    static const juce::String C_plavoOptionStringTag;   // OPT_STR
    static const juce::String C_plavoLabelImageTag;     // LABEL_IMAGE
    static const juce::String C_plavoImageNameTag;      // IMAGE
    static const juce::String C_plavoImageDataTag;      // IMAGE_DATA
    static const juce::String C_plavoSliderTimeoutTag;  // SLIDER_TIMEOUT

    /** Kinds of control (ACTION_TYPE); the property sheet shows each plus one. */
    enum ActionType
    {
        C_actionNone = 0,
        C_actionToggle = 1,
        C_actionKey = 2,
        C_actionSlider = 3,
        C_actionSelectionList = 4,
        C_actionMomentary = 5
    };
    /** Longest label the wall controller shows, in characters. */
    static constexpr int C_maxLabelLength = 10;
    /** Most entries a selection list may have. */
    static constexpr int C_maxSelectionListItems = 64;
    /** The "Default" choice of the time-out row, stored as 0. */
    static constexpr int C_defaultTimeoutChoice = 99;

    XControlPlavoControlComponent() = default;
    ~XControlPlavoControlComponent() override = default;

    /** Slot 0, no texts, options or image, no action, time-out 0; then the base's values. */
    void XobjectInitialize() override;
    /** The base's copy, then (for a Plavo control target) every field; image bytes only into
        another object. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base attributes, then the control's; forceSend follows ACTION_TYPE 2. Image bytes are
        taken only in the checked base-64 form of at most the picture size limit. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The base attributes, then the control's, each only when it is set. False at the first
        failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    /** The base rows without the unit row, then the wall-control rows of the action type. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The base's rows, then the wall-control rows; refused edits warn where the user must know. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** Generic-protocol controls: the option texts; others the base's. */
    const juce::StringArray& XgetParameterStringList() override;
    juce::String XgetDSPDisplayStringFromDSPValue(int value) override;
    /** Generic-protocol controls: the option text at (raw - minValue) / stepValue when raw lies in
        the range, the step is positive and the index names an option; else the base's text. */
    juce::String XgetDSPDisplayStirngFromDisplayRawValue(int raw) override;

    /** Replaces the option texts by text split at "," outside '...' (empty pieces and the quote
        characters stay). Nothing is marked modified. */
    void XsetGenericControlOptionStringList(juce::String& text);
    /** Sets the label image's file name and marks the parent modified. */
    void XsetLabelImageFileName(juce::String& name);

    /** Number of entries a selection list over the control's effective range would have, in 64
        bits; -1 when the step is 0 or less (no list can be built). */
    juce::int64 XgetSelectionListSteps() const;

    juce::uint8 controllerID = 0;
    juce::String label;
    juce::uint8 reverse = 0;
    int actionType = C_actionNone;
    juce::String toggleOnText;
    juce::String toggleOffText;
    juce::StringArray optionList;
    bool advance = false;
    bool labelImage = false;
    juce::String imageName;
    juce::MemoryBlock imageData;
    /** Hours; 0 the default, -1 never. */
    int sliderTimeout = 0;

private:
    bool xapplyActionType(int newType);
    bool xapplyLabel(const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE(XControlPlavoControlComponent)
};
