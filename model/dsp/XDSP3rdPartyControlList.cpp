#include "model/dsp/XDSP3rdPartyControlList.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"

const juce::String XDSP3rdPartyConfigData::C_3rdPartyNameTag(" N=\"");
const juce::String XDSP3rdPartyConfigData::C_endQuote("\"");
const int XDSP3rdPartyConfigData::C_typeNameID[4] = { 453, 492, 491, 490 };
const juce::String XDSP3rdPartyControlList::C_maxConfigTag(" MAX_CONFIG=\"");

unsigned int XDSP3rdPartyConfigData::XgetKey() const
{
    return ((unsigned int) description.modType << 24) | ((unsigned int) description.channelID << 16)
           | ((unsigned int) description.auxID << 8) | description.paramID;
}

int XDSP3rdPartyConfigComparator::compareElements(const XDSP3rdPartyConfigData* first,
                                                  const XDSP3rdPartyConfigData* second)
{
    if (first == nullptr || second == nullptr || !first->filled || !second->filled)
        return 0;
    auto order = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    if (const int byDevice = first->deviceName.compare(second->deviceName))
        return byDevice < 0 ? -1 : 1;
    if (const int byModule = first->moduleName.compare(second->moduleName))
        return byModule < 0 ? -1 : 1;
    if (const int byChannel = order(first->channel, second->channel))
        return byChannel;
    if (const int byAux = order(first->aux, second->aux))
        return byAux;
    return order(first->description.paramID, second->description.paramID);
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
    for (const auto& entry : entries)
    {
        auto copy = std::make_unique<XDSP3rdPartyConfigData>();
        copy->name = entry.second->name;
        copy->description = entry.second->description;
        list->xaddConfig(std::move(copy));
    }
}

bool XDSP3rdPartyControlList::xaddConfig(std::unique_ptr<XDSP3rdPartyConfigData> entry)
{
    const int key = (int) entry->XgetKey();
    if (entries.count(key) != 0)
    {
        // A key held already keeps its entry.
        XLogger::Xlog(XLOG_ERROR, "XDSP3rdPartyControlList::xaddConfig: Error adding 3rd party config to list");
        return false;
    }
    entries[key] = std::move(entry);
    return true;
}

bool XDSP3rdPartyControlList::XloadXML(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    maxEntries = element->hasAttribute("MAX_CONFIG") ? XXMLUtility::XatoiText(element->getStringAttribute("MAX_CONFIG"))
                                                     : C_defaultMaxEntries;
    // Exactly this name: the toolkit's own tag match ignores case.
    for (auto* child : element->getChildIterator())
    {
        if (child->getTagName() != "DSP_3RD_PARTY")
            continue;
        auto entry = std::make_unique<XDSP3rdPartyConfigData>();
        entry->description.XloadDSPParamDescriptionXMLAttribute(child);
        entry->name = child->getStringAttribute("N");
        xaddConfig(std::move(entry));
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
