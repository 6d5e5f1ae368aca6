#pragma once
// The Dante routing view: the routing matrix of the Dante connection-detail models of a container,
// with the transmitter strips above it and the receiver strips at its left. Device d's transmit
// channels are the matrix columns from x = MX + 10 + 13 x (the transmit channels of the devices
// before it), its receive channels the rows from y = MY + 10 + 13 x (their receive channels); its
// detail view stands with its own crossings at its top-left corner and reaches the matrix's right
// and bottom edges, so every crossing of two devices lies on a row or a column bar. It answers the
// port views' locate request from its children's bounds and, after each route request, takes the
// cables of the receiving device from the routes that device reports. Owns its strips; the detail
// views are its children like any view. Owned by its host; message thread only.

#include "gui/view/XBaseEditor.h"

class XDanteConnectionDetailDevice;
class XDanteConnectionDetailDeviceGUIComponent;

class XDanteRoutingEditor : public XBaseEditor
{
public:
    /** The matrix's top-left corner (room for the strips), the strips' depth, the channel pitch and
        the first channel's offset. */
    static constexpr int C_matrixLeft = 170, C_matrixTop = 170;
    static constexpr int C_stripDepth = 160;
    static constexpr int C_pitch = 13, C_first = 10;

    explicit XDanteRoutingEditor(XBaseContainer* container);
    /** Takes the strips down before the views go. */
    ~XDanteRoutingEditor() override;

    /** For each Dante connection-detail model, in display order: its detail view, transmitter
        strip and receiver strip, placed as the class comment says. */
    void XinstantiateContainerGUIComponent() override;
    /** The transmit column (for a receive row asking) or receive row (for a transmit column) whose
        bounds hold (x, y), in display coordinates; null when none. */
    void XguiComponentDanteLocateIOObjectRequestHandler(XBaseObject* point, int x, int y, XBaseObject*& found) override;
    /** A route request went to the device: its cables follow its reported routes. */
    void XguiComponentDanteConnectionRequestHandler(XBaseObject* device, int channel, int unused) override;

    /** Takes the cables of the receiving device from the routes it reports ("channel@device" per
        receive channel): a cable that no longer matches goes, a reported route between two devices
        of the view gets its cable. Only for a bound device that is online (an offline device
        reports nothing, and saved cables stay). */
    void XrefreshRoutes(XDanteConnectionDetailDevice& receiver);

    const juce::Array<XDanteConnectionDetailDeviceGUIComponent*>& XgetDetailViews() const { return detailViews; }
    const juce::OwnedArray<XDanteConnectionDetailDeviceGUIComponent>& XgetStrips() const { return strips; }

private:
    void xclearStrips();
    /** The Dante connection-detail model with that component ID in the container, or null. */
    XDanteConnectionDetailDevice* xdevice(unsigned short componentID) const;

    juce::Array<XDanteConnectionDetailDeviceGUIComponent*> detailViews;
    /** Transmitter and receiver strips; not children of the container part (they share their
        model's component ID with the detail view, which the cables look up). */
    juce::OwnedArray<XDanteConnectionDetailDeviceGUIComponent> strips;
};
