#pragma once
// The two interfaces through which the Dante setup screens and the Dante views follow the device
// behind a Dante connection-detail model: a channel of the device changed, or its settings did.
// Called on the message thread, where the discovered device reports its Dante changes.

class XBaseDevice;

/** What changed on one Dante channel. The second kind of a change is the one the device reports
    with its flag set; the screens treat both kinds alike. */
enum DormekDanteConnectionChangeType : int
{
    DORMEK_DANTE_RX_NAME = 0,
    DORMEK_DANTE_RX_MUTE = 1,
    DORMEK_DANTE_RX_SAMPLING = 2,
    DORMEK_DANTE_RX_SUBSCRIPTION = 3,
    DORMEK_DANTE_RX_NAME_2 = 4,
    DORMEK_DANTE_RX_MUTE_2 = 5,
    DORMEK_DANTE_RX_SUBSCRIPTION_2 = 6,
    DORMEK_DANTE_TX_NAME = 7,
    DORMEK_DANTE_TX_LABEL = 8,
    DORMEK_DANTE_TX_MUTE = 9,
    DORMEK_DANTE_TX_SAMPLING = 10,
    DORMEK_DANTE_TX_ENABLE = 11,
    DORMEK_DANTE_TX_NAME_2 = 12,
    DORMEK_DANTE_TX_LABEL_2 = 13,
    DORMEK_DANTE_TX_MUTE_2 = 14,
    DORMEK_DANTE_TX_ENABLE_2 = 15
};

/** A screen that shows a device's Dante channels. */
class XDanteConnectionListener
{
public:
    virtual ~XDanteConnectionListener() = default;
    virtual void XdanteConnectionInputModifiedHandler(DormekDanteConnectionChangeType change, XBaseDevice* device,
                                                      int channel) = 0;
    virtual void XdanteConnectionOutputModifiedHandler(DormekDanteConnectionChangeType change, XBaseDevice* device,
                                                       int channel) = 0;
};

/** A screen or view that shows a device's Dante settings. */
class XDanteDetailListener
{
public:
    virtual ~XDanteDetailListener() = default;
    virtual void XdanteDeviceDetailUpdatedHandler() = 0;
};
