#pragma once
// The editors of the LED page of a room-control device, the panel page of a wall controller, and
// the mini and CAN panel pages: plain editing canvases under their own names. They take no drag,
// place a paste where it falls (no page-bounds correction, grid or Kaltor refusal), change only the
// editing state when editing is switched, and paint as the canvas does. Owned by their host;
// message thread only.

#include "gui/view/XBaseEditor.h"

/** The editor of the LED page of a room-control device (object ID 220022). */
class PokanaLEDPanelEditor : public XBaseEditor
{
public:
    explicit PokanaLEDPanelEditor(XBaseContainer* page) : XBaseEditor(page) {}
    ~PokanaLEDPanelEditor() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(PokanaLEDPanelEditor)
};

/** The editor of the panel page of a wall controller (object ID 220018). */
class PlavoControlPanelEditor : public XBaseEditor
{
public:
    explicit PlavoControlPanelEditor(XBaseContainer* page) : XBaseEditor(page) {}
    ~PlavoControlPanelEditor() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(PlavoControlPanelEditor)
};

/** The editor of a mini panel page (220005) and of a CAN panel page (220019). */
class XMiniControlPanelEditor : public XBaseEditor
{
public:
    explicit XMiniControlPanelEditor(XBaseContainer* page) : XBaseEditor(page) {}
    ~XMiniControlPanelEditor() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XMiniControlPanelEditor)
};
