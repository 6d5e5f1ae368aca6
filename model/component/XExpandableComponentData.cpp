// Data: the attribute texts of the expandable component, each built on first use.

#include "model/component/XExpandableComponent.h"

// Each of these functions builds its text once and returns a reference that stays valid until the
// program's statics are destroyed. The leading blank parts the attribute from the one before it,
// and the text ends after the opening quote, so the writer has to add the value and the closing
// quote.
const juce::String& XExpandableComponent::C_dynMaxOffsetTag()
{
    // The name inside the quotes must match the one XloadXMLAttribute asks for; a change on one
    // side alone loses the setting without an error.
    static const juce::String tag(" DYN_MAX_OFFSET=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_dynInputMaxTag()
{
    static const juce::String tag(" DYN_INPUT_MAX=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_dynOutputMaxTag()
{
    static const juce::String tag(" DYN_OUTPUT_MAX=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_dynFreqMaxTag()
{
    static const juce::String tag(" DYN_FREQ_MAX=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_dynInputLabelTag()
{
    static const juce::String tag(" DYN_INPUT_LABEL=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_dynOutputLabelTag()
{
    static const juce::String tag(" DYN_OUTPUT_LABEL=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_hasDynNameTag()
{
    static const juce::String tag(" HAS_DYN_NAME=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_perChInputTag()
{
    static const juce::String tag(" PER_INPUT=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_perChOutputTag()
{
    static const juce::String tag(" PER_OUTPUT=\"");
    return tag;
}

// The attribute is spelled PER_FREQUENCY, while the field and this function shorten the word.
const juce::String& XExpandableComponent::C_perChFreqTag()
{
    static const juce::String tag(" PER_FREQUENCY=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_perChCardTag()
{
    static const juce::String tag(" PER_CARD=\"");
    return tag;
}

// This attribute holds a word, "Vertical" or "Horizontal", unlike the numbers and "TRUE" flags
// around it.
const juce::String& XExpandableComponent::C_perChDirTag()
{
    static const juce::String tag(" CHANNEL_DIRECTION=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_multiXOffsetTag()
{
    static const juce::String tag(" MULTI_X_OFFSET=\"");
    return tag;
}

const juce::String& XExpandableComponent::C_multiYOffsetTag()
{
    static const juce::String tag(" MULTI_Y_OFFSET=\"");
    return tag;
}
