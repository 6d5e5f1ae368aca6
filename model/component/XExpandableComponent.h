#pragma once
// The sizable component that may stand for a repeated set of objects and show values by name:
// per-channel repetition flags and direction, offsets between repeated instances, dynamic-range
// flags with a signed offset, and a list of display names (entry n is shown for value n). It keeps,
// reads, writes and copies these settings; views and widget models act on them. XDragableComponent
// is the concrete class every widget model and drawing object is built on. Owned by its container;
// message thread only.

#include "model/component/XSizableComponent.h"

class XExpandableComponent : public XSizableComponent
{
public:
    /** Attribute texts: a blank, the attribute name, an equals sign and a double quote. Built on
        first use, so that no other start-up object depends on their order of construction. */
    static const juce::String& C_dynMaxOffsetTag();   // DYN_MAX_OFFSET
    static const juce::String& C_dynInputMaxTag();    // DYN_INPUT_MAX
    static const juce::String& C_dynOutputMaxTag();   // DYN_OUTPUT_MAX
    static const juce::String& C_dynFreqMaxTag();     // DYN_FREQ_MAX
    static const juce::String& C_dynInputLabelTag();  // DYN_INPUT_LABEL
    static const juce::String& C_dynOutputLabelTag(); // DYN_OUTPUT_LABEL
    static const juce::String& C_hasDynNameTag();     // HAS_DYN_NAME
    static const juce::String& C_perChInputTag();     // PER_INPUT
    static const juce::String& C_perChOutputTag();    // PER_OUTPUT
    static const juce::String& C_perChFreqTag();      // PER_FREQUENCY
    static const juce::String& C_perChCardTag();      // PER_CARD
    static const juce::String& C_perChDirTag();       // CHANNEL_DIRECTION
    static const juce::String& C_multiXOffsetTag();   // MULTI_X_OFFSET
    static const juce::String& C_multiYOffsetTag();   // MULTI_Y_OFFSET

    /** Display names are read and written for the values 0 to this, inclusive. */
    static constexpr int C_lastDynNameIndex = 256;

    XExpandableComponent() = default;
    ~XExpandableComponent() override = default;

    /** Every expandable setting to its default (the name list emptied), then the sizable defaults. */
    void XobjectInitialize() override;
    /** The sizable part, then (for an expandable target) every expandable setting. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The sizable attributes, then the expandable ones; with HAS_DYN_NAME "TRUE" the 257 names
        DYN_NAME_0 to DYN_NAME_256 (missing ones empty). Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The sizable attributes, then each expandable one that differs from its default, then the
        non-empty display names; false at the first failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** The target's name flag and list become copies of this one's (an expandable target only). */
    virtual void XcloneDynamicDisplayNames(XBaseObject* target);
    /** Name flag off, name list emptied. */
    virtual void XclearDynamicDisplayNames();

    bool hasDynName = false;
    /** Entry n is the text shown for value n; empty = none. */
    juce::StringArray dynDisplayNames;
    bool perChInput = false;
    bool perChOutput = false;
    bool perChFreq = false;
    bool perChCard = false;
    int dynMaxOffset = 0;
    bool dynInputMax = false;
    bool dynOutputMax = false;
    bool dynFreqMax = false;
    bool dynInputLabel = false;
    bool dynOutputLabel = false;
    /** true vertical, false horizontal. */
    bool perChDirVertical = false;
    int multiXOffset = 0;
    int multiYOffset = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XExpandableComponent)
};

/** The concrete expandable component: the base of every widget model and drawing object. */
class XDragableComponent : public XExpandableComponent
{
public:
    XDragableComponent() = default;
    ~XDragableComponent() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XDragableComponent)
};
