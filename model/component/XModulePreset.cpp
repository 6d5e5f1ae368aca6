/*
 * Holds a module's values in a hash map under their 32-bit parameter keys, with the map owning
 * each value. Loading and cloning add through xaddValue, which refuses a key already held, while
 * XsetValue overwrites or creates and XputValue replaces. XcopyPreset makes two sets equal in keys
 * and values; XapplyPreset writes only where the target already has the key. A value's own four
 * key bytes must agree with the key it is stored under, since adding derives the key from them.
 */
#include "model/component/XModulePreset.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

const juce::String XModulePreset::C_presetIDTag(" ID=\"");
const juce::String XModulePreset::C_elementName("PRESET");

namespace
{
bool xwrite(juce::FileOutputStream* stream, const juce::String& text)
{
    return stream != nullptr && stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

const char* const C_addErrorText = "XModulePreset::XaddValue: Error adding DSP value to preset";
} // namespace

XModulePreset::XModulePreset()
{
    values.reserve(101);
}

XModulePreset::~XModulePreset() = default;

void XModulePreset::XobjectInitialize()
{
    XBaseObject::XobjectInitialize();
    presetID = 0;
}

void XModulePreset::XobjectClone(XBaseObject* target, bool deep)
{
    XBaseObject::XobjectClone(target, deep);
    auto* preset = dynamic_cast<XModulePreset*>(target);
    if (preset == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XModulePreset::XobjectClone: Invalid object type!");
        return;
    }
    preset->presetID = presetID;
    for (auto& [key, value] : values)
    {
        auto copy = std::make_unique<XDormekModuleValue>();
        copy->XcopyFromDSPValueObject(value.get());
        // xaddValue takes ownership of the copy even when it refuses the key, so the released
        // pointer is not lost.
        preset->xaddValue(copy.release());
    }
}

bool XModulePreset::XloadXML(juce::XmlElement* element)
{
    XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    for (auto* child : element->getChildIterator())
    {
        if (child->getTagName() != XDormekModuleValue::C_elementName)
            continue;
        auto value = std::make_unique<XDormekModuleValue>();
        value->XloadModuleValueXML(child);
        // The value is loaded before it is added because its key is formed from the bytes the
        // element supplies.
        xaddValue(value.release());
    }
    return true;
}

bool XModulePreset::XloadXMLAttribute(juce::XmlElement* element)
{
    if (element != nullptr)
        presetID = (unsigned short) XXMLUtility::XatoiText(element->getStringAttribute("ID"));
    return true;
}

bool XModulePreset::XupdateXML(juce::FileOutputStream* stream, bool, bool second, bool third)
{
    if (!xwrite(stream, "\n<" + C_elementName) || !XBaseObject::XupdateXML(stream, false, second, third))
        return false;
    for (auto& [key, value] : values)
        if (!value->XupdateModuleValueXML(stream))
            return false;
    return xwrite(stream, "\n</" + C_elementName + ">");
}

bool XModulePreset::XupdateXMLAttribute(juce::FileOutputStream* stream, bool, bool)
{
    return XBaseObject::XupdateXMLAttribute(stream, false, false)
           && xwrite(stream, C_presetIDTag + juce::String((unsigned int) presetID) + C_endQuote);
}

bool XModulePreset::XgetValue(unsigned char modType, unsigned char channel, unsigned char aux,
                              unsigned char paramID, juce::var& value)
{
    auto* held = XfindValue(XModuleValue::XmakeParamKey(modType, channel, aux, paramID));
    if (held == nullptr)
        return false;
    value = held->XgetValue();
    return true;
}

bool XModulePreset::XsetValue(unsigned char modType, unsigned char channel, unsigned char aux,
                              unsigned char paramID, juce::var& value)
{
    // The cast selects the overload taking a key. A key with its top bit set becomes a negative
    // int there and gets its bits back in the cast to unsigned.
    return XsetValue((int) XModuleValue::XmakeParamKey(modType, channel, aux, paramID), value);
}

bool XModulePreset::XsetValue(int key, juce::var& value)
{
    const auto k = (unsigned int) key;
    if (auto* held = XfindValue(k))
    {
        // The held object stays and only its content changes, so pointers got from XfindValue
        // remain valid.
        held->XsetValue(value);
        return true;
    }
    auto created = std::make_unique<XDormekModuleValue>();
    // The four bytes are cut from the key, the reverse of XmakeParamKey: 0x01020304 gives modType
    // 1, channelID 2, auxID 3 and paramID 4.
    created->paramDescription.modType = (unsigned char) (k >> 24);
    created->paramDescription.channelID = (unsigned char) (k >> 16);
    created->paramDescription.auxID = (unsigned char) (k >> 8);
    created->paramDescription.paramID = (unsigned char) k;
    created->XsetValue(value);
    values[k] = std::move(created);
    return true;
}

void XModulePreset::XcleanupPresetValueSet(XModulePreset* reference)
{
    for (auto it = values.begin(); it != values.end();)
    {
        // A null reference holds no key, so every value goes. The erase returns the next position,
        // so the iterator must not be advanced in that branch as well.
        if (reference == nullptr || reference->XfindValue(it->first) == nullptr)
            it = values.erase(it);
        else
            ++it;
    }
}

void XModulePreset::XcopyPreset(XModulePreset* source)
{
    if (source == this)
        return;
    // Keys missing from the source go first, then the source's values are set. With keys A and B
    // here and B and C in the source, B remains and is overwritten, and C is added. A null source
    // empties this preset.
    XcleanupPresetValueSet(source);
    if (source == nullptr)
        return;
    for (auto& [key, value] : source->values)
        XsetValue((int) key, value->XgetValue());
}

void XModulePreset::XapplyPreset(XModulePreset* target)
{
    if (target == nullptr)
        return;
    for (auto& [key, value] : values)
    {
        // The check is needed because XsetValue would otherwise add the key to the target.
        if (target->XfindValue(key) != nullptr)
            target->XsetValue((int) key, value->XgetValue());
        else
            XLogger::Xlog(XLOG_ERROR, "XModulePreset::XapplyPreset: Error applying preset value key:"
                                           + juce::String::toHexString((juce::int64) key).paddedLeft('0', 8));
    }
}

XModuleValue* XModulePreset::XfindValue(unsigned int key) const
{
    auto it = values.find(key);
    return it == values.end() ? nullptr : it->second.get();
}

std::unique_ptr<XModuleValue> XModulePreset::XtakeValue(unsigned int key)
{
    auto it = values.find(key);
    if (it == values.end())
        return nullptr;
    auto taken = std::move(it->second);
    values.erase(it);
    return taken;
}

void XModulePreset::XputValue(std::unique_ptr<XModuleValue> value)
{
    if (value == nullptr)
        return;
    // The key is read before the move, after which value is null. A value already held under the
    // same key is deleted.
    const unsigned int key = value->XgenerateParamKey();
    values[key] = std::move(value);
}

void XModulePreset::XclearValues()
{
    values.clear();
}

juce::Array<unsigned int> XModulePreset::XgetKeys() const
{
    // The keys are copied out, so a caller can add or remove values while going through them.
    juce::Array<unsigned int> keys;
    for (auto& [key, value] : values)
        keys.add(key);
    return keys;
}

bool XModulePreset::xaddValue(XModuleValue* value)
{
    std::unique_ptr<XModuleValue> owned(value);
    if (owned == nullptr)
        return false;
    const unsigned int key = owned->XgenerateParamKey();
    if (values.count(key) != 0)
    {
        XLogger::Xlog(XLOG_ERROR, C_addErrorText);
        return false;
    }
    values[key] = std::move(owned);
    return true;
}

XModuleParamCopyBuffer& XModuleParamCopyBuffer::XgetGlobal()
{
    static XModuleParamCopyBuffer buffer;
    return buffer;
}
