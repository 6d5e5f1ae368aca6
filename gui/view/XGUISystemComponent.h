#pragma once
// The views of a system diagram's equipment boxes and their ports. A box is a grey block with its
// equipment symbol and name, its input ports in a column along the left edge and its output ports
// along the right edge, and in an editor a pop-up menu with Copy, Delete, Move to Top and Move to
// Back. A port view paints one connector whose shape and colour tell the signal kind, the
// direction and whether a cable is attached; everything else a port does (selection, dragging a
// cable out, accepting a drop) is the point view's. Made by the object factory from the model's
// view object ID; the display owns the box view and the box view its port views. Message thread
// only.

#include "gui/view/XGUIConnectivityComponent.h"

class XGUISystemComponent : public XGUIModuleConnectivityComponent
{
public:
    /** At least 80 x 60 (more when the ports need it), at most 300 x 500, ports 3 in from the
        sides from 35 below the top. */
    explicit XGUISystemComponent(XComponent* model);

    /** The block initialisation, white port labels, the equipment symbol of the box's definition
        as the picture, black border and grey fill. */
    void XobjectInitialize() override;
    /** In editing mode with drag and drop: a separator, Copy, Delete, a separator, Move to Top and
        Move to Back; nothing otherwise. Always true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    /** Items 40 to 43 become delete, copy and re-stacking requests to every listener, the last
        added first; any other item goes to the framework. */
    void XperformPopupAction(int itemID) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XGUISystemComponent)
};

/** The generic system port, and the base of the typed port views: always the fallback rectangle. */
class XGUISystemIO : public XGUIIO
{
public:
    explicit XGUISystemIO(XComponent* model) : XGUIIO(model) {}

    void paint(juce::Graphics& g) override;

protected:
    /** The whole point as a rounded rectangle: white, red when selected. */
    void xpaintFallback(juce::Graphics& g);
    /** A shaped connector: the state colour and the shape of the model's behaviour, or the
        fallback without a model point or with an unknown behaviour. */
    void xpaintShaped(juce::Graphics& g, juce::Colour connected, juce::Colour unconnected, const juce::Path* input,
                      const juce::Path* output, const juce::Path* inOut);
    /** An interface connector: with a model port the pink rectangle in the state colour, then the
        picture (when loaded) at its own size at (2, 0). */
    void xpaintInterface(juce::Graphics& g, const juce::Image& picture, int pictureW, int pictureH);

private:
    JUCE_DECLARE_NON_COPYABLE(XGUISystemIO)
};

#define DZ_SYSTEM_PORT_VIEW(NAME)                                                                                      \
    class NAME : public XGUISystemIO                                                                                   \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit NAME(XComponent* model) : XGUISystemIO(model) {}                                                      \
        void paint(juce::Graphics& g) override;                                                                        \
    };

DZ_SYSTEM_PORT_VIEW(XGUISystemAudioIO)
DZ_SYSTEM_PORT_VIEW(XGUISystemControlIO)
DZ_SYSTEM_PORT_VIEW(XGUISystemLogicIO)
DZ_SYSTEM_PORT_VIEW(XGUISystemNetworkAudioIO)
DZ_SYSTEM_PORT_VIEW(XGUISystemNetworkControlIO)
DZ_SYSTEM_PORT_VIEW(XGUISystemNetworkLogicIO)
DZ_SYSTEM_PORT_VIEW(XGUISystemEthernetIO)
DZ_SYSTEM_PORT_VIEW(XGUISystemPotIO)
DZ_SYSTEM_PORT_VIEW(XGUISystemUSBIO)
DZ_SYSTEM_PORT_VIEW(XGUISystemRS232IO)
DZ_SYSTEM_PORT_VIEW(XGUISystemRS485IO)
#undef DZ_SYSTEM_PORT_VIEW
