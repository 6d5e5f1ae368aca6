#pragma once
// The steps that card-based and module-based device models share over their points and their
// bound device: naming the Dante points after the device's channels, muting the transmit
// channels around a push, sending the design's Dante labels, names and subscriptions, checking a
// Dante output label and a control address, the maker rows and bill-of-materials texts, and the
// device picture of a drawing. Message thread only.

#include <juce_graphics/juce_graphics.h>
#include "model/component/XBOMData.h"

class XBaseDevice;
class XPhysicalDevice;
class XComponent;
class XConnectivityComponent;
class XPropertyDataList;
class XSizableComponent;

class XDeviceModelShared
{
public:
    XDeviceModelShared() = delete;

    /** Labels of the network audio points from the device's channel names (receive) and labels or
        names (transmit), for points whose Dante index is below the device's channel count. */
    static void XupdateNamesFromDevice(XPhysicalDevice& device, XConnectivityComponent& points, int& receiveCount,
                                       int& transmitCount);
    /** Mutes (or unmutes) the transmit channel of every network audio output point, numbered in
        point order. */
    static void XmuteTransmitChannels(XPhysicalDevice& device, XConnectivityComponent& points, bool mute);
    /** Sends the shown labels of the network audio outputs as transmit labels and clears the
        further channels; names the receive channels after the inputs, subscribes each to the
        source at the other end of its link (or clears it) and clears the further channels. With
        skipEmpty a point whose shown label is empty sends no label or name. */
    static void XpushDanteSettings(XPhysicalDevice& device, XConnectivityComponent& points, bool skipEmpty);
    /** For a network audio output point: false with message 224 for an empty label, or 225 and the
        label when another network audio output shows it; true otherwise (the caller's own check
        then decides). */
    static bool XcheckOutputLabel(XConnectivityComponent& points, XComponent* point, const juce::String& label,
                                  juce::String& message, bool& handled);
    /** True with messages 233, 234 and 235 around the address and the name when address is the
        control address. */
    static bool XcheckConfigIPUsed(const juce::String& controlText, const juce::String& name, juce::String& address,
                                   juce::String& message);
    /** Rows 20 (manufacturer) and 42 (model): with a definition its texts, read-only unless its
        maker is "Unknown", when the non-empty overrides replace them; without one the overrides,
        editable. */
    static void XaddMakerRows(XPropertyDataList& list, const juce::String* manufacturer, const juce::String* model,
                              const juce::String& overrideManufacturer, const juce::String& overrideModel);
    /** The row's maker and model: the definition's texts (when there is one), each replaced by its
        override when that is not empty. */
    static void XsetBOMMaker(XBOMData& row, const juce::String* manufacturer, const juce::String* model,
                             const juce::String& overrideManufacturer, const juce::String& overrideModel);
    /** The device picture of a drawing: at (x + origin x + 3, origin y - y - 19), as wide as the
        box less 4. */
    static void XwritePicture(juce::FileOutputStream* stream, unsigned int& handle, const juce::Point<int>& origin,
                              const XSizableComponent& box, const juce::String& imageName);
};
