#pragma once
// The preset list of a design project: the named presets of the whole design, each an entry with a
// preset ID (0 to 199; users see ID + 1), a name and a no-mute flag. The preset values themselves
// live in the DSP modules of the devices; the list says which IDs exist and what they are called.
// Saved inside the project as PROJECT_PRESET_LIST with PROJECT_PRESET children. The list tells its
// listeners (the project, the preset-recall buttons, the object library tree) after a preset was
// added. Owned by the project; message thread only, no locks.

#include <juce_core/juce_core.h>
#include "model/component/XComponent.h"
#include "model/container/XNamedContainer.h"
#include "model/control/XProjectPresetContainerListener.h"

/** One preset of a project: ID, name and no-mute flag. */
class XProjectPreset : public XComponent
{
public:
    static const juce::String C_presetIDTag;   // " ID=\""
    static const juce::String C_presetNameTag; // " NAME=\""
    static const juce::String C_noMuteTag;     // " NOMUTE=\""

    XProjectPreset() = default;
    ~XProjectPreset() override = default;

    /** No name, preset 1000, no-mute set; then the component's values. */
    void XobjectInitialize() override;
    /** The component's copy, then (for a preset target) name, ID and no-mute flag. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The component attributes, then NAME, ID (missing: 200, 16 bits kept) and NOMUTE ("TRUE"
        only). Always true for an element. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The whole PROJECT_PRESET element. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The component attributes, then ID, NAME (also when empty) and NOMUTE, unless the ID is 200. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    juce::String name;
    unsigned short presetID = 1000;
    bool noMute = true;

private:
    JUCE_DECLARE_NON_COPYABLE(XProjectPreset)
};

class XProjectPresetContainer : public XNamedContainer,
                                public XProjectPresetNames,
                                public XProjectPresetListenerRegistry,
                                private XComponentDestroyedListener
{
public:
    /** The one child element the list loads: "PROJECT_PRESET". */
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_lastOnlineTag;  // " LAST_ONLINE=\""
    static const juce::String C_lastOfflineTag; // " LAST_OFFLINE=\""
    /** Valid preset IDs are 0 to C_presetCount - 1. */
    static constexpr int C_presetCount = 200;
    /** The preset ID that stands for no preset in files. */
    static constexpr unsigned short C_noPresetInFile = 200;
    /** The preset ID that stands for no preset in memory. */
    static constexpr unsigned short C_noPreset = 1000;
    /** The option value of "no preset" in the choice list; a preset's value is its ID + 1. */
    static constexpr int C_noPresetOption = 201;
    /** Object ID of the entries (saved in DEF_ID). */
    static constexpr DormekObjectID C_presetObjectID = 78101;

    XProjectPresetContainer();
    /** Stops following the listeners without calling them; the entries are deleted. */
    ~XProjectPresetContainer() override;

    /** Creates and adds a preset, rebuilds the option lists and tells every listener, last first.
        False (with a log line, nothing added) for an ID of 200 or more, an empty name, or an ID or
        name (compared with letter case) that an entry has already. */
    bool XaddProjectPresetData(unsigned short presetID, const juce::String& presetName, bool noMute);
    /** The name to show for a preset ID: "no preset" for 200 and 1000, else the first entry's name;
        "Invalid Preset" (with a log line) when no entry has the ID. */
    juce::String XgetPresetName(unsigned short presetID) override;
    /** The first entry with that preset ID, or null. */
    XProjectPreset* XgetProjectPreset(unsigned short presetID) const;
    /** The name of the valid preset with that ID (the entry's live field), or null. */
    const juce::String* XgetPresetNameEntry(unsigned short presetID) const;

    /** Adds a listener once. A listener that is a component is followed until it is destroyed and
        then dropped, so a deleted button is never called. */
    void XaddPresetListener(XProjectPresetContainerListener* listener) override;
    /** Drops a listener; it is not called any more. */
    void XremovePresetListener(XProjectPresetContainerListener* listener);
    int XgetPresetListenerCount() const { return listeners.size(); }

    /** The named container's add; a preset with a valid ID and a name gets its table entry, any
        other preset stays without one (logged). */
    void XaddChild(XBaseObject* child) override;
    /** A preset with an ID of 200 or more stays (logged); otherwise its table entry is cleared and
        the named container removes (deletes) it. */
    void XremoveChild(XBaseObject* child) override;
    using XBaseContainer::XremoveChild;
    /** The preset-list bit of the paste mask. */
    bool XallowComponentPaste(unsigned int kindMask) override;

    /** The attributes, then the entries; rebuilds the option lists. Listeners are not told. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The named attributes, then LAST_ONLINE and LAST_OFFLINE (missing: 200, 16 bits kept). */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The whole PROJECT_PRESET_LIST element. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The named attributes, then LAST_ONLINE and LAST_OFFLINE. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** "no preset" (value 201), then every entry in list order with its ID + 1. */
    void XrebuildOptions();

    unsigned short lastOnline = C_noPreset;
    unsigned short lastOffline = C_noPreset;
    juce::StringArray optionNames;
    juce::Array<int> optionValues;

private:
    void XcomponentDestroyedHandler(XBaseObject* destroyed) override;

    /** A listener and the component it is part of (null when it is no component). */
    struct Registration
    {
        XProjectPresetContainerListener* listener;
        XComponent* component;
    };

    const juce::String* nameTable[C_presetCount] = {};
    juce::Array<Registration> listeners;

    JUCE_DECLARE_NON_COPYABLE(XProjectPresetContainer)
};
