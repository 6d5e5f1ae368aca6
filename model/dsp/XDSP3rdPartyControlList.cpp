#include "model/dsp/XDSP3rdPartyControlList.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"

const juce::String XDSP3rdPartyConfigData::C_3rdPartyNameTag(" N=\"");
const juce::String XDSP3rdPartyControlList::C_maxConfigTag(" MAX_CONFIG=\"");

unsigned int XDSP3rdPartyConfigData::XgetKey() const
{
    return ((unsigned int) description.modType << 24) | ((unsigned int) description.channelID << 16)
           | ((unsigned int) description.auxID << 8) | description.paramID;
}

void XDSP3rdPartyControlList::XobjectInitialize()
{
    XBaseObject::XobjectInitialize();
    entries.clear();
    maxEntries = C_defaultMaxEntries;
}

void XDSP3rdPartyControlList::XobjectClone(XBaseObject* target, bool deep)
{
    XBaseObject::XobjectClone(target, deep);
    auto* list = dynamic_cast<XDSP3rdPartyControlList*>(target);
    if (list == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSP3rdPartyControlList::XobjectClone: Invalid object type!");
        return;
    }
    list->maxEntries = maxEntries;
    // A key the target holds already keeps the target's entry.
    for (const auto& entry : entries)
        if (list->entries.count(entry.first) == 0)
            list->entries[entry.first] = std::make_unique<XDSP3rdPartyConfigData>(*entry.second);
}

bool XDSP3rdPartyControlList::XloadXML(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    maxEntries = element->hasAttribute("MAX_CONFIG") ? XXMLUtility::XatoiText(element->getStringAttribute("MAX_CONFIG"))
                                                     : C_defaultMaxEntries;
    for (auto* child : element->getChildWithTagNameIterator("DSP_3RD_PARTY"))
    {
        auto entry = std::make_unique<XDSP3rdPartyConfigData>();
        entry->description.XloadDSPParamDescriptionXMLAttribute(child);
        entry->name = child->getStringAttribute("N");
        const int key = (int) entry->XgetKey();
        entries[key] = std::move(entry);
    }
    return true;
}

bool XDSP3rdPartyControlList::xwrite(juce::FileOutputStream* stream, const juce::String& text)
{
    return stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool XDSP3rdPartyControlList::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XBaseObject::XupdateXMLAttribute(stream, second, third)
           && xwrite(stream, C_maxConfigTag + juce::String((unsigned int) maxEntries) + C_endQuote);
}

bool XDSP3rdPartyControlList::XupdateXML(juce::FileOutputStream* stream, bool, bool second, bool third)
{
    if (!xwrite(stream, "\n<DSP_3RDPARTY_LIST") || !XBaseObject::XupdateXML(stream, false, second, third))
        return false;
    for (const auto& entry : entries)
        if (!xwrite(stream, "\n<DSP_3RD_PARTY") || !entry.second->description.XupdateDSPParamDescriptionXMLAttribute(stream)
            || !xwrite(stream, XDSP3rdPartyConfigData::C_3rdPartyNameTag + XXMLUtility::XconvertTextForXML(entry.second->name)
                                   + C_endQuote + "></DSP_3RD_PARTY>"))
            return false;
    return xwrite(stream, "\n</DSP_3RDPARTY_LIST>");
}
