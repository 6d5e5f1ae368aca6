#pragma once
// One Dante device's share of the routing matrix and its two channel strips. The detail view lays
// the device's receive points out as horizontal bars and its transmit points as vertical bars, 13
// pixels apart from 10 in, with the "Cannot connect to same device." notice over the crossings of
// its own bars. The transmitter strip shows the device name across the top, the transmit channel
// names as turned columns and the transmit arrows along the bottom; the receiver strip the name
// turned along the left edge, the receive channel names as rows and the receive arrows along the
// right edge. The strips copy the names they show, so a device going away leaves nothing they
// read. Made by the object factory (views 420001 to 420003) on a Dante connection-detail model;
// owned by their display. None takes clicks itself. Message thread only.

#include "gui/network/XDanteDeviceGUIComponent.h"
#include "gui/toolkit/XRotatableLabel.h"

class XDanteConnectionDetailDevice;

class XDVDanteDetailGUIComponent : public XDanteConnectionDetailDeviceGUIComponent
{
public:
    explicit XDVDanteDetailGUIComponent(XComponent* model);
    ~XDVDanteDetailGUIComponent() override;

    /** The card's initialisation; the view keeps its own box and has no upper size limit. */
    void XobjectInitialize() override;
    /** The notice (made once), the card's children, then the notice in front. */
    void XinstantiateGUIChildObject() override;
    void XunInstantiateGUIChildObject() override;
    /** Draws nothing; places the notice over the device's own crossings. */
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDrag(const juce::MouseEvent&) override {}

    /** Null until the children are made. */
    juce::Label* XgetNotice() const { return notice.get(); }

private:
    /** (10, 10, 13 x transmit channels, 13 x receive channels); 0 x 0 without a device. */
    void xplaceNotice();

    std::unique_ptr<juce::Label> notice;
};

/** The common base of the two strips: the name label and the channel list. */
class XDVDanteIOLabelGUIComponent : public XDanteConnectionDetailDeviceGUIComponent
{
public:
    explicit XDVDanteIOLabelGUIComponent(XComponent* model);
    ~XDVDanteIOLabelGUIComponent() override;

    /** No device picture; the card's initialisation; the view keeps its own box. */
    void XobjectInitialize() override;
    void XunInstantiateGUIChildObject() override;
    /** The outline in the border colour; the children paint themselves. */
    void paint(juce::Graphics& g) override;
    void mouseDrag(const juce::MouseEvent&) override {}

    XRotatableLabel* XgetNameLabel() const { return nameLabel.get(); }
    XRotatableLabelList* XgetChannelList() const { return channelList.get(); }
    /** The copies the channel list shows. */
    const juce::StringArray& XgetChannelNames() const { return channelNames; }

protected:
    XDanteConnectionDetailDevice* xdetail() const;
    /** Makes the two children when missing (only on a Dante connection-detail model), fills them
        and shows them. */
    void xcreateChildren(bool transmit);
    /** Copies the names (and for the transmitter the labels) the list shows from the device. */
    void xrefreshChildren(bool transmit);
    void xdeleteChildren();

    std::unique_ptr<XRotatableLabel> nameLabel;
    std::unique_ptr<XRotatableLabelList> channelList;
    juce::StringArray channelNames;
    juce::StringArray channelLabels;
};

class XDVDanteHorTransmitterGUIComponent : public XDVDanteIOLabelGUIComponent
{
public:
    explicit XDVDanteHorTransmitterGUIComponent(XComponent* model);
    ~XDVDanteHorTransmitterGUIComponent() override = default;

    void XinstantiateGUIChildObject() override;
    void XobtainDataFromModel() override;
    void resized() override;
};

class XDVDanteVerReceiverGUIComponent : public XDVDanteIOLabelGUIComponent
{
public:
    explicit XDVDanteVerReceiverGUIComponent(XComponent* model);
    ~XDVDanteVerReceiverGUIComponent() override = default;

    void XinstantiateGUIChildObject() override;
    void XobtainDataFromModel() override;
    void resized() override;
};
