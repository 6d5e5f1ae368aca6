#pragma once
// The project cards of devices of other makers and of serial-over-IP bridges: each is the device
// card under a class of its own, so that the object factory makes a distinct view kind for each
// model class. They add no data, items or painting: the 3rd-party and generic device models answer
// the mapping questions from their definition and the card shows the mapping lines accordingly; the
// serial bridge's model is a physical device, so its card shows neither lines nor tint.

#include "gui/network/XDeviceGUIComponent.h"

/** The card of a 3rd-party device model. */
class X3rdPartyDeviceGUIComponent : public XDeviceGUIComponent
{
public:
    explicit X3rdPartyDeviceGUIComponent(XComponent* model) : XDeviceGUIComponent(model) {}
    /** Paints exactly as the card base. */
    void paint(juce::Graphics& g) override { XDeviceGUIComponent::paint(g); }
};

/** The card of a serial-over-IP bridge (a physical device). */
class XIP232DeviceGUIComponent : public XDeviceGUIComponent
{
public:
    explicit XIP232DeviceGUIComponent(XComponent* model) : XDeviceGUIComponent(model) {}
};

/** The card of a generic device model. */
class XGenericDeviceGUIComponent : public XDeviceGUIComponent
{
public:
    explicit XGenericDeviceGUIComponent(XComponent* model) : XDeviceGUIComponent(model) {}
};
