#pragma once
// One row of a bill of materials, filled by the components of a container while the list is
// built. Owned by the list's builder; message thread only.

#include <juce_core/juce_core.h>

struct XBOMData
{
    /** Item number; -1 while new. */
    int rowNumber = -1;
    /** Count of the item; -1 while new. */
    int rowCount = -1;
    /** The component's name (not owned: the component's own text, valid while it lives). */
    const juce::String* name = nullptr;
    /** Manufacturer and model texts of equipment (not owned, as name). */
    const juce::String* manufacturer = nullptr;
    const juce::String* model = nullptr;
    /** The cable texts of a cable row (not owned, as name). */
    const juce::String* cableType = nullptr;
    const juce::String* cableID = nullptr;
    const juce::String* cableLength = nullptr;
    const juce::String* cableDescription = nullptr;
    /** Text describing the row's connection; empty while new. */
    juce::String connectionText;
    /** The option cards of a device row ("2 x (A), 1 x (B)"); empty while new. */
    juce::String optionText;
};
