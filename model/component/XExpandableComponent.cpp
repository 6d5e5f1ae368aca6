/*
 * Resets, copies, loads and writes the expandable settings, each time handing the sizable part to
 * the base class as well. The writer leaves out zero numbers, false flags and empty names, and the
 * loader reads every attribute whether or not it is there, so a missing flag comes back as false.
 * The two sides meet only in the attribute names, which the loader spells out and the writer takes
 * from the tag functions. A new setting therefore needs a line in the reset, the copy, the loader
 * and the writer, or it is lost in one of them.
 */
#include "model/component/XExpandableComponent.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

namespace
{
/** Set exactly when the attribute's text is "TRUE". */
bool xflag(const juce::XmlElement& element, const char* attribute)
{
    // The comparison is case-sensitive: "true" and a missing attribute, which yields an empty
    // string, both give false.
    return element.getStringAttribute(attribute) == "TRUE";
}

int xinteger(const juce::XmlElement& element, const char* attribute)
{
    // A missing attribute reaches the conversion as an empty string. Zeros are not written, so a
    // saved 0 comes back as whatever that empty string converts to.
    return XXMLUtility::XatoiText(element.getStringAttribute(attribute));
}

// The loader and the writer share this name, so both number the entries alike: index 12 gives
// DYN_NAME_12.
juce::String xdynNameAttribute(int index)
{
    return "DYN_NAME_" + juce::String(index);
}
} // namespace

void XExpandableComponent::XobjectInitialize()
{
    hasDynName = false;
    dynDisplayNames.clear();
    dynDisplayNames.minimiseStorageOverheads();
    perChInput = perChOutput = perChFreq = perChCard = false;
    dynMaxOffset = 0;
    dynInputMax = dynOutputMax = dynFreqMax = dynInputLabel = dynOutputLabel = false;
    perChDirVertical = false;
    multiXOffset = multiYOffset = 0;
    XSizableComponent::XobjectInitialize();
}

void XExpandableComponent::XobjectClone(XBaseObject* target, bool deep)
{
    // The base copy runs before the type check, so a target of another type has already been
    // through it when the error is logged.
    XSizableComponent::XobjectClone(target, deep);
    auto* expandable = dynamic_cast<XExpandableComponent*>(target);
    if (expandable == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XExpandableComponent::XobjectClone: Invalid object type!");
        return;
    }
    expandable->dynMaxOffset = dynMaxOffset;
    expandable->dynInputMax = dynInputMax;
    expandable->dynOutputMax = dynOutputMax;
    expandable->dynFreqMax = dynFreqMax;
    expandable->dynInputLabel = dynInputLabel;
    expandable->dynOutputLabel = dynOutputLabel;
    expandable->hasDynName = hasDynName;
    // Assignment copies the strings, so later edits to one component's names do not show in the
    // other.
    expandable->dynDisplayNames = dynDisplayNames;
    expandable->perChInput = perChInput;
    expandable->perChOutput = perChOutput;
    expandable->perChFreq = perChFreq;
    expandable->perChCard = perChCard;
    expandable->perChDirVertical = perChDirVertical;
    expandable->multiXOffset = multiXOffset;
    expandable->multiYOffset = multiYOffset;
}

// Copies the names alone and leaves the target's offsets and flags as they are. A null target
// fails the cast and is logged like a wrong type.
void XExpandableComponent::XcloneDynamicDisplayNames(XBaseObject* target)
{
    auto* expandable = dynamic_cast<XExpandableComponent*>(target);
    if (expandable == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XExpandableComponent::XcloneDynamicDisplayNames: Invalid object type!");
        return;
    }
    expandable->hasDynName = hasDynName;
    expandable->dynDisplayNames = dynDisplayNames;
}

void XExpandableComponent::XclearDynamicDisplayNames()
{
    hasDynName = false;
    dynDisplayNames.clear();
    dynDisplayNames.minimiseStorageOverheads();
}

bool XExpandableComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XSizableComponent::XloadXMLAttribute(element);
    // Without an element the expandable settings keep their values, and the load still counts as a
    // success.
    if (element == nullptr)
        return true;
    const juce::XmlElement& e = *element;
    dynMaxOffset = xinteger(e, "DYN_MAX_OFFSET");
    dynInputMax = xflag(e, "DYN_INPUT_MAX");
    dynOutputMax = xflag(e, "DYN_OUTPUT_MAX");
    dynFreqMax = xflag(e, "DYN_FREQ_MAX");
    dynInputLabel = xflag(e, "DYN_INPUT_LABEL");
    dynOutputLabel = xflag(e, "DYN_OUTPUT_LABEL");
    hasDynName = xflag(e, "HAS_DYN_NAME");
    perChInput = xflag(e, "PER_INPUT");
    perChOutput = xflag(e, "PER_OUTPUT");
    perChFreq = xflag(e, "PER_FREQUENCY");
    perChCard = xflag(e, "PER_CARD");
    // Any text other than exactly "Vertical" means horizontal, including the missing attribute
    // that the writer leaves when it skips the direction.
    perChDirVertical = e.getStringAttribute("CHANNEL_DIRECTION") == "Vertical";
    multiXOffset = xinteger(e, "MULTI_X_OFFSET");
    multiYOffset = xinteger(e, "MULTI_Y_OFFSET");
    if (hasDynName)
    {
        dynDisplayNames.clear();
        dynDisplayNames.ensureStorageAllocated(C_lastDynNameIndex + 1);
        // The position in the list is the value being named, so a missing attribute must still add
        // an empty entry. With only DYN_NAME_0 and DYN_NAME_2 present, entry 1 is empty and the
        // last name stays at index 2.
        for (int index = 0; index <= C_lastDynNameIndex; ++index)
            dynDisplayNames.add(e.getStringAttribute(xdynNameAttribute(index)));
    }
    return true;
}

bool XExpandableComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XSizableComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    // A zero counts as written without touching the stream; only a failed write gives false.
    auto number = [stream](const juce::String& tag, int value) {
        return value == 0 || xwrite(stream, tag + juce::String(value) + C_endQuote);
    };
    auto flag = [stream](const juce::String& tag, bool value) {
        return !value || xwrite(stream, tag + "TRUE" + C_endQuote);
    };
    // The chain stops at the first failed write, with the attributes before it already in the
    // stream.
    if (!number(C_dynMaxOffsetTag(), dynMaxOffset) || !flag(C_dynInputMaxTag(), dynInputMax)
        || !flag(C_dynOutputMaxTag(), dynOutputMax) || !flag(C_dynFreqMaxTag(), dynFreqMax)
        || !flag(C_dynInputLabelTag(), dynInputLabel) || !flag(C_dynOutputLabelTag(), dynOutputLabel)
        || !flag(C_hasDynNameTag(), hasDynName) || !flag(C_perChInputTag(), perChInput)
        || !flag(C_perChOutputTag(), perChOutput) || !flag(C_perChFreqTag(), perChFreq)
        || !flag(C_perChCardTag(), perChCard))
        return false;
    // Per-card repetition alone does not bring the direction out; one of the other three flags
    // must be set.
    if ((perChInput || perChOutput || perChFreq)
        && !xwrite(stream, C_perChDirTag() + (perChDirVertical ? "Vertical" : "Horizontal") + C_endQuote))
        return false;
    if (!number(C_multiXOffsetTag(), multiXOffset) || !number(C_multiYOffsetTag(), multiYOffset))
        return false;
    if (!hasDynName)
        return true;
    // Entries past index 256 are not written, because the loader would not read them. A list of 3
    // names stops after index 2.
    const int count = juce::jmin(dynDisplayNames.size(), C_lastDynNameIndex + 1);
    for (int index = 0; index < count; ++index)
    {
        const juce::String& name = dynDisplayNames[index];
        // A skipped empty name leaves a gap in the numbering that the loader fills with an empty
        // entry.
        if (name.isNotEmpty()
            && !xwrite(stream, C_space + xdynNameAttribute(index) + C_equalQuote + XXMLUtility::XconvertTextForXML(name)
                                   + C_endQuote))
            return false;
    }
    return true;
}
