#pragma once
// The preset-recall button of a control-panel page: shows the name of one project preset and, when
// pressed, sends that preset's number to the devices (the same preset may be recalled again). Follows
// the project's preset list for the name. Owned by its page; message thread only.

#include "model/control/XControlBaseComponent.h"
#include "model/control/XProjectPresetContainerListener.h"

class XControlPresetButtonComponent : public XControlBaseComponent, public XProjectPresetContainerListener
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_presetButtonNameTag; // PRESET_NAME
    static const juce::String C_presetButtonIDTag;   // PRESET_ID
    /** The preset ID of a button bound to no preset. */
    static constexpr unsigned short C_noPreset = 1000;
    static constexpr int C_defaultWidth = 80;
    static constexpr int C_defaultHeight = 40;
    /** The widget's script entry and HTML block on a web page (the common record inside). */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;

    XControlPresetButtonComponent() = default;
    ~XControlPresetButtonComponent() override = default;

    /** No name, no preset; the base's values with force-send on, offline and 80 x 40; then the
        button joins the preset listeners of the project it is in (once). */
    void XobjectInitialize() override;
    /** The base's copy, then (for a preset-button target) name and preset ID. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base attributes, then PRESET_NAME and PRESET_ID (16 bits kept); the base's result. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The base attributes, then PRESET_NAME (escaped) when set and PRESET_ID always. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    /** The base rows without the maximum, minimum and step rows. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;

    /** From the preset list after a preset was added: the name it gives the preset ID, or empty
        from anything else; the views are told through the change broadcaster. */
    void XpresetModified(XBaseObject* source) override;
    /** Replaces the name; marks nothing and tells nobody. */
    void XsetPresetName(const juce::String& name) { presetName = name; }

    juce::String presetName;
    unsigned short presetID = C_noPreset;

protected:
    /** The button names its bound parameter in single rows, without a Control List. */
    bool xshowsPresetParameterRows() const override { return true; }

private:
    JUCE_DECLARE_NON_COPYABLE(XControlPresetButtonComponent)
};
