#pragma once
// The vocabulary of the Dalmirante HTTPS interface: URL paths, the event-stream framing, the target
// prefixes of event data and the JSON action envelopes, with the builders of the action bodies.
// Constants only after static initialisation; any thread.

#include <juce_core/juce_core.h>

class XDalmiranteMessage
{
public:
    // ---------------------------------------------------------------- URL paths (data)
    static const juce::String C_logonPrefix;         // "/auth"
    static const juce::String C_apiPrefix;           // "/api"
    static const juce::String C_filesPrefix;         // "/files"
    static const juce::String C_ssePrefix;           // "/sse"
    static const juce::String C_currentValueCommand; // "/system/device.currentvalue"
    static const juce::String C_deviceInfoCommand;   // "/system/device.info", also its JSON member

    // ---------------------------------------------------------------- event stream (data)
    /** The opening of every event; the event's data follow it. */
    static const juce::String C_sseReplyPrefix; // "event: sse-message\ndata: "
    /** Length of C_sseReplyPrefix in characters (25). */
    static const int C_sseReplyPrefixLen;

    // ---------------------------------------------------------------- targets in event data (data)
    static const juce::String C_targetStatus;            // "/system/status"
    static const juce::String C_targetInternalPrefix;    // "/Int/"
    static const juce::String C_targetDevicePrefix;      // "/device/"
    static const juce::String C_targetXDSPPrefix;        // "/xdsp/"
    static const juce::String C_targetAWDSPPrefix;       // "/awdsp/"
    static const juce::String C_targetRemoteKaltorPrefix; // "/remote/"
    static const juce::String C_targetAppPlugInPrefix;   // "/app/"

    // ---------------------------------------------------------------- JSON action envelopes (data)
    /** The resource entries of an action stand between a prefix and its suffix. */
    static const juce::String C_setActionPrefix;           // {LF"action":"set",LF"resource":[
    static const juce::String C_setActionSuffix;           // ]LF}
    static const juce::String C_getActionPrefix;           // {LF"action":"get",LF"resource":[
    static const juce::String C_getActionSuffix;           // ]LF}
    static const juce::String C_presetRecallActionPrefix;  // {LF"action":"command",LF
    static const juce::String C_presetRecallActionSuffix;  // LF}

    // ---------------------------------------------------------------- device-information targets
    static constexpr int C_systemTargetCount = 64;
    /** Member names of the device information; the table of the protocol's target names is not
        part of this system, so every entry is empty. */
    static const juce::String C_systemTargetString[C_systemTargetCount];
    /** 64-bit key of a member name (XtargetKey) to its target number; empty, for the same reason. */
    static const juce::HashMap<juce::uint64, int> C_systemTargetHashMap;

    // ---------------------------------------------------------------- builders
    /** The JSON text of a value text as a resource value: a JSON number, true, false or null as it
        stands (the same bytes); a JSON string literal re-encoded; any other text encoded as a JSON
        string. */
    static juce::String XencodeValue(const juce::String& valueText);
    /** The text as a JSON string literal: between double quotes, escaped by
        XUtility::XescapeJSONText. Every text of a request body goes through it. */
    static juce::String XencodeString(const juce::String& text);
    /** One resource object: an opening brace, the target as a JSON string, a colon, the encoded
        value and a closing brace. */
    static juce::String XcreateResourceEntry(const juce::String& target, const juce::String& valueText);
    /** The body of a set action writing one value. */
    static juce::String XcreateSetActionBody(const juce::String& target, const juce::String& valueText);
    /** True for a text that is a JSON number literal (optional minus, digits without a leading
        zero, optional fraction and exponent). */
    static bool XisJSONNumber(const juce::String& text);
    /** The key of C_systemTargetHashMap: h = h * 101 + code point over the text, from 0. */
    static juce::uint64 XtargetKey(const juce::String& text);
};
