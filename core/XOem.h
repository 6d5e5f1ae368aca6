#pragma once
// Branding tables of the twelve brand identities under which the software is built, and the
// brand of the running build. Filled at program load, read-only afterwards (C_CurrentOEM is set
// once on the message thread at start-up, before any other thread exists).

#include <juce_core/juce_core.h>
#include <cstdint>

/** Brand number 0 to 11. */
typedef int DormekOemID;

class XOem
{
public:
    XOem() = delete;

    static constexpr int C_oemCount = 12;
    static constexpr int C_languageCount = 7;

    /** Brand of the running build; 0 at load, 9 ("ZMO") once the application has started. */
    static DormekOemID C_CurrentOEM;
    /** The brand of this application. */
    static constexpr DormekOemID C_buildOEM = 9;

    static const juce::String C_oemName[C_oemCount];
    static const juce::String C_oemLabel[4 * C_oemCount];
    static const juce::String C_oemLiteral[5 * C_oemCount];
    static const juce::String C_oemImageName[C_oemCount];
    static const uint32_t C_oemColor[2 * C_oemCount];

    static const juce::String d_UnknownText;
    static const juce::String d_UnknownImage;
    static const uint32_t d_UnknownColour;

    static const juce::String C_oemHelpURLZIPName[C_oemCount * C_languageCount];
    static const juce::String C_oemHelpURLDirectoryName[C_oemCount];
    static const juce::String C_oemHelpFileLocalName[C_oemCount * C_languageCount];
    static const juce::String C_oemVessinHelpFileLocalName[C_oemCount * C_languageCount];
    static const juce::String C_oemBrivantaHelpFileLocalName[C_oemCount * C_languageCount];

    static const juce::URL C_oemConsoleVersionCheckURL[C_oemCount];
    static const juce::URL C_oemConsoleFirmwareDetailURL[C_oemCount];
    static const juce::URL C_oemConsoleTemplateDetailURL[C_oemCount];
    static const juce::URL C_oemConsoleLuaDriverDetailURL[C_oemCount];
};
