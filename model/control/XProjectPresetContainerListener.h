#pragma once
// How the preset-recall buttons of a design follow the design's preset list: the list tells its
// listeners after a preset was added, and the design project offers the list's registry to the
// buttons on its pages. The project and its preset list (a higher layer) implement these
// interfaces. Message thread only.

#include <juce_core/juce_core.h>

class XBaseObject;

/** Told by a project's preset list after a preset was added; source is the list. */
class XProjectPresetContainerListener
{
public:
    virtual ~XProjectPresetContainerListener() = default;
    virtual void XpresetModified(XBaseObject* source) = 0;
};

/** The listener list of a project's presets, as the project offers it to its widgets. The registry
    keeps no listener beyond that listener's life: a listener that is a component is followed
    through its destroyed listeners, so that a button deleted from a page is never called again. */
class XProjectPresetListenerRegistry
{
public:
    virtual ~XProjectPresetListenerRegistry() = default;
    /** Adds the listener unless it is listed already. */
    virtual void XaddPresetListener(XProjectPresetContainerListener* listener) = 0;
};

/** The names of a project's presets, as the preset list gives them to the buttons it tells. */
class XProjectPresetNames
{
public:
    virtual ~XProjectPresetNames() = default;
    /** The name of the preset (0 to 199), or the list's text for no preset (1000). */
    virtual juce::String XgetPresetName(unsigned short presetID) = 0;
};
