#pragma once
// How a compile step fails: one log line, the user text appended to the compile's message, status 2.

#include <juce_core/juce_core.h>

/** The user text of a compile failure without a text of its own: "Internal Error. Code=" and the code, one line. */
juce::String XinternalErrorText(const char* code);

/** Logs the line, appends the text to the message and sets status 2; gives false, for `return`. */
bool XfailCompile(int& status, juce::String& message, const juce::String& log, const juce::String& text);

/** The same with the internal-error text of the code as the user text. */
bool XfailCompileInternal(int& status, juce::String& message, const juce::String& log, const char* code);
