#pragma once
// One tile of the Dante overview: a rounded box with the device's name, one column per Dante
// network interface (link state and speed, IP address, clock state), the clock status line with
// the preferred-master mark, and the IO mark. Tiles are reordered by dragging one onto another;
// the pop-up opens the Dante device setup. Made by the object factory (view 420000) on a Dante
// connection-detail model, whose detail listener it is while it lives; owned by its display.
// Message thread only.

#include "gui/network/XDanteDeviceGUIComponent.h"
#include "model/device/XDanteConnectionListener.h"

class XDanteConnectionDetailDevice;

class XDVDanteOverviewGUIComponent : public XDanteConnectionDetailDeviceGUIComponent,
                                     public XDanteDetailListener,
                                     public juce::DragAndDropTarget,
                                     public juce::DragAndDropContainer
{
public:
    /** The only pop-up item. */
    static constexpr int C_menuDanteSetup = 30;
    /** Width of the row labels' column and the first interface column's x. */
    static constexpr int C_firstColumnX = 68;
    /** W minus this is shared among the interface columns. */
    static constexpr int C_columnSpareWidth = 71;

    explicit XDVDanteOverviewGUIComponent(XComponent* model);
    /** Leaves the model's detail listeners. */
    ~XDVDanteOverviewGUIComponent() override;

    /** The card's initialisation; then the tile keeps its own box and takes the overview colour. */
    void XobjectInitialize() override;
    /** Only "Dante Device Setup", in every mode; true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    void paint(juce::Graphics& g) override;
    /** A left-button drag carries the tile (payload kind 9); the tile never moves. */
    void mouseDrag(const juce::MouseEvent& e) override;
    void XdanteDeviceDetailUpdatedHandler() override;

    /** Another tile hovering: the drop indicator of the half under the pointer. */
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;

    bool XgetAboveIndicator() const { return aboveIndicator; }
    bool XgetBelowIndicator() const { return belowIndicator; }

    /** The model as a Dante connection-detail model, or null. */
    XDanteConnectionDetailDevice* XgetDetailDevice() const;

private:
    /** The tile carried by a payload of kind 9, or null. */
    static XDVDanteOverviewGUIComponent* xsourceTile(const SourceDetails& details);
    /** Moves the source tile to order target among the display's views, renumbering them 0 to n-1. */
    void xreorder(XDVDanteOverviewGUIComponent& source, int target);

    bool aboveIndicator = false;
    bool belowIndicator = false;

    JUCE_DECLARE_NON_COPYABLE(XDVDanteOverviewGUIComponent)
};
