/*
 * Keeps the presets of a project as child entries and finds them by ID, as a name or as a row of
 * choices. Adding runs through checks, creation of the entry, a slot in nameTable, fresh option
 * lists and at last the listeners. nameTable points straight at the name fields of the entries, so
 * a slot has to be cleared before its entry is deleted. Two numbers mean no preset, 1000 in memory
 * and 200 in files, and readers of an ID must expect both.
 */
#include "model/container/XProjectPresetContainer.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

namespace
{
/** Label entries of the texts the list shows. */
constexpr int C_lastPowerOffLabel = 696;
constexpr int C_invalidPresetLabel = 652;

/** An attribute read as the C library's atoi reads it, low 16 bits kept; missing gives fallback. */
unsigned short xreadPresetID(const juce::XmlElement& element, const char* attribute, unsigned short fallback)
{
    if (!element.hasAttribute(attribute))
        return fallback;
    // The cast keeps the value modulo 65536, so "65736" reads as 200 and "-1" as 65535.
    return (unsigned short) XXMLUtility::XatoiText(element.getStringAttribute(attribute));
}
} // namespace

// ------------------------------------------------------------------------------------ entry

const juce::String XProjectPreset::C_presetIDTag(" ID=\"");
const juce::String XProjectPreset::C_presetNameTag(" NAME=\"");
const juce::String XProjectPreset::C_noMuteTag(" NOMUTE=\"");

void XProjectPreset::XobjectInitialize()
{
    name.clear();
    presetID = XProjectPresetContainer::C_noPreset;
    noMute = true;
    XComponent::XobjectInitialize();
}

void XProjectPreset::XobjectClone(XBaseObject* target, bool deep)
{
    XComponent::XobjectClone(target, deep);
    auto* preset = dynamic_cast<XProjectPreset*>(target);
    if (preset == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectPreset::XobjectClone: Invalid object type!");
        return;
    }
    preset->name = name;
    preset->presetID = presetID;
    preset->noMute = noMute;
}

bool XProjectPreset::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XComponent::XloadXMLAttribute(element))
        return false;
    name = element->getStringAttribute("NAME");
    presetID = xreadPresetID(*element, "ID", XProjectPresetContainer::C_noPresetInFile);
    // A missing NOMUTE reads as an empty string and so gives false, although a new entry starts
    // with true.
    noMute = element->getStringAttribute("NOMUTE") == "TRUE";
    return true;
}

bool XProjectPreset::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    juce::ignoreUnused(withContent);
    return xwrite(stream, "\n<PROJECT_PRESET") && XBaseObject::XupdateXML(stream, false, second, third)
           && xwrite(stream, "\n</PROJECT_PRESET>");
}

bool XProjectPreset::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    // Such an entry saves none of the three attributes; reading it back gives 200 again through
    // the fallback for a missing ID. An entry still at 1000 passes this test and is saved with
    // that number.
    if (presetID == XProjectPresetContainer::C_noPresetInFile)
        return true;
    return xwrite(stream, C_presetIDTag + juce::String((int) presetID) + C_endQuote)
           && xwrite(stream, C_presetNameTag + XXMLUtility::XconvertTextForXML(name) + C_endQuote)
           && xwrite(stream, C_noMuteTag + (noMute ? "TRUE" : "FALSE") + C_endQuote);
}

// ------------------------------------------------------------------------------------ list

const juce::String XProjectPresetContainer::C_allowedXMLNode[1] = { "PROJECT_PRESET" };
const juce::String XProjectPresetContainer::C_lastOnlineTag(" LAST_ONLINE=\"");
const juce::String XProjectPresetContainer::C_lastOfflineTag(" LAST_OFFLINE=\"");

XProjectPresetContainer::XProjectPresetContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
    XBaseContainer::width = 0;
    XBaseContainer::height = 0;
    XSizableComponent::x = 0;
    XSizableComponent::y = 0;
    XSizableComponent::width = 0;
    XSizableComponent::height = 0;
    fontSize = 0;
    XrebuildOptions();
}

XProjectPresetContainer::~XProjectPresetContainer()
{
    // Followed components hold a pointer to this list as their destroyed listener. Without this
    // step they would call into a deleted object when they are destroyed later.
    for (const auto& registration : listeners)
        if (registration.component != nullptr)
            registration.component->XremoveDestroyedListener(this);
    listeners.clear();
}

bool XProjectPresetContainer::XaddProjectPresetData(unsigned short presetID, const juce::String& presetName,
                                                    bool noMute)
{
    if (presetID >= C_presetCount)
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectPresetContainer::XaddProjectPresetData: Invalid preset ID:"
                                      + juce::String((int) presetID));
        return false;
    }
    if (presetName.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XProjectPresetContainer::XaddProjectPresetData: Preset name cannot be empty string.");
        return false;
    }
    for (XBaseObject* child : children)
        if (auto* preset = dynamic_cast<XProjectPreset*>(child))
            if (preset->presetID == presetID || preset->name == presetName)
            {
                XLogger::Xlog(XLOG_ERROR, "XProjectPresetContainer::XaddProjectPresetData: Duplicate ID or name");
                return false;
            }

    auto* preset = new XProjectPreset();
    preset->objectID = C_presetObjectID;
    preset->parent = XgetContainerObject();
    // Resets the ID to 1000 and the name to empty, so the real values have to be set after it.
    // They must also be in place before XaddChild, which reads both to fill the name table.
    preset->XobjectInitialize();
    preset->guiObjectID = C_noObjectID;
    preset->presetID = presetID;
    preset->name = presetName;
    preset->noMute = noMute;
    XaddChild(preset);
    XrebuildOptions();

    // Last registered first; a listener may drop itself (or others) during its call.
    for (int i = listeners.size() - 1; i >= 0; --i)
    {
        // Brings the index back into range when the last call shortened the array. With three
        // listeners, if number 2 drops itself and number 1, i comes down to 1 while the size is 1,
        // so i becomes 0 and the remaining listener is still called.
        if (i >= listeners.size())
            i = listeners.size() - 1;
        if (i < 0)
            break;
        listeners.getReference(i).listener->XpresetModified(XgetContainerObject());
    }
    return true;
}

juce::String XProjectPresetContainer::XgetPresetName(unsigned short presetID)
{
    if (presetID == C_noPresetInFile || presetID == C_noPreset)
        return XLabelText::XgetText(C_lastPowerOffLabel);
    if (auto* preset = XgetProjectPreset(presetID))
        return preset->name;
    XLogger::Xlog(XLOG_ERROR,
                  "XProjectPresetContainer::XgetPresetName: Cannot locate preset:" + juce::String((int) presetID));
    return XLabelText::XgetText(C_invalidPresetLabel);
}

XProjectPreset* XProjectPresetContainer::XgetProjectPreset(unsigned short presetID) const
{
    for (XBaseObject* child : children)
        if (auto* preset = dynamic_cast<XProjectPreset*>(child))
            if (preset->presetID == presetID)
                return preset;
    return nullptr;
}

const juce::String* XProjectPresetContainer::XgetPresetNameEntry(unsigned short presetID) const
{
    // The pointer leads into the entry itself, so it follows a change of the name and must not be
    // kept beyond the removal of the entry.
    return presetID < C_presetCount ? nameTable[presetID] : nullptr;
}

void XProjectPresetContainer::XaddPresetListener(XProjectPresetContainerListener* listener)
{
    if (listener == nullptr)
        return;
    for (const auto& registration : listeners)
        if (registration.listener == listener)
            return;
    // A listener that is no XComponent gives null here and is not followed, so it has to call
    // XremovePresetListener before it goes away.
    auto* component = dynamic_cast<XComponent*>(listener);
    listeners.add({ listener, component });
    if (component != nullptr)
        component->XaddDestroyedListener(this);
}

void XProjectPresetContainer::XremovePresetListener(XProjectPresetContainerListener* listener)
{
    for (int i = listeners.size(); --i >= 0;)
        if (listeners.getReference(i).listener == listener)
        {
            if (auto* component = listeners.getReference(i).component)
                component->XremoveDestroyedListener(this);
            listeners.remove(i);
        }
}

// Compares addresses and calls nothing on the object, which is being destroyed; the component
// pointer stored at registration saves a cast from it.
void XProjectPresetContainer::XcomponentDestroyedHandler(XBaseObject* destroyed)
{
    for (int i = listeners.size(); --i >= 0;)
        if (listeners.getReference(i).component == destroyed)
            listeners.remove(i);
}

void XProjectPresetContainer::XaddChild(XBaseObject* child)
{
    XNamedContainer::XaddChild(child);
    auto* preset = dynamic_cast<XProjectPreset*>(child);
    if (preset == nullptr)
        return;
    // The slot stores the address of the field, not a copy. It is chosen by the ID at this moment;
    // a later change of presetID does not move it.
    if (preset->presetID < C_presetCount && preset->name.isNotEmpty())
        nameTable[preset->presetID] = &preset->name;
    else
        XLogger::Xlog(XLOG_ERROR, "XProjectPresetContainer::XaddChild: Invalid preset ID or name");
}

void XProjectPresetContainer::XremoveChild(XBaseObject* child)
{
    if (auto* preset = dynamic_cast<XProjectPreset*>(child))
    {
        if (preset->presetID >= C_presetCount)
        {
            XLogger::Xlog(XLOG_ERROR, "XProjectPresetContainer::XremoveChild: Invalid preset ID");
            return;
        }
        // The slot may belong to another entry with the same ID that was added later, hence the
        // comparison by address. Clearing comes before the base call, because that deletes the
        // entry and the pointer would then dangle.
        if (nameTable[preset->presetID] == &preset->name)
            nameTable[preset->presetID] = nullptr;
    }
    XNamedContainer::XremoveChild(child);
}

bool XProjectPresetContainer::XallowComponentPaste(unsigned int kindMask)
{
    // Bit 2 has the value 4: a mask of 6 (4 + 2) allows the paste, a mask of 3 (2 + 1) does not.
    return (kindMask & (1u << 2)) != 0;
}

bool XProjectPresetContainer::XloadXML(juce::XmlElement* element)
{
    // Attributes are read first. If either step fails, the method returns before the rebuild and
    // the option lists keep their earlier rows.
    if (!XloadXMLAttribute(element) || !XloadContainerXML(element))
        return false;
    XrebuildOptions();
    return true;
}

bool XProjectPresetContainer::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XNamedComponent::XloadXMLAttribute(element))
        return false;
    lastOnline = xreadPresetID(*element, "LAST_ONLINE", C_noPresetInFile);
    lastOffline = xreadPresetID(*element, "LAST_OFFLINE", C_noPresetInFile);
    return true;
}

bool XProjectPresetContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xwrite(stream, "\n<PROJECT_PRESET_LIST") && XBaseObject::XupdateXML(stream, false, second, third)
           && XupdateContainerXML(stream, withContent, second, third) && xwrite(stream, "\n</PROJECT_PRESET_LIST>");
}

bool XProjectPresetContainer::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XNamedComponent::XupdateXMLAttribute(stream, second, third)
           && xwrite(stream, C_lastOnlineTag + juce::String((int) lastOnline) + C_endQuote)
           && xwrite(stream, C_lastOfflineTag + juce::String((int) lastOffline) + C_endQuote);
}

// Row n of optionNames belongs to row n of optionValues, so both have to be filled together. Valid
// IDs 0 to 199 give values 1 to 200, which leaves 201 free for "no preset". The names are copies,
// so a changed name shows up after the next rebuild.
void XProjectPresetContainer::XrebuildOptions()
{
    optionNames.clear();
    optionValues.clear();
    optionNames.add(XLabelText::XgetText(C_lastPowerOffLabel));
    optionValues.add(C_noPresetOption);
    for (XBaseObject* child : children)
        if (auto* preset = dynamic_cast<XProjectPreset*>(child))
        {
            optionNames.add(preset->name);
            optionValues.add(preset->presetID + 1);
        }
}
