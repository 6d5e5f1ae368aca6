#pragma once
// The designer of one control-panel page (a plain page, or the PC, touch and web pages, Kaltor
// control pages, Lua driver panel pages and web server pages built on it): the editing canvas plus
// the page's background picture or colour, the hint of an empty page, edit and control mode (the
// widgets follow no device in edit mode and the live device values in control mode), drops of
// control definitions, project presets and views dragged out of another panel, and the placing rule
// of drops and pastes (refused when the page's device cannot hold the object, moved back inside and
// snapped to the grid when it sticks out). Owned by its host; message thread only. Every object it
// adds goes through the page's own XaddChild, which records it for undo.

#include "gui/view/XBaseEditor.h"

class XControlBaseComponent;
class XDragAndDropData;
class XObjectDefinition;

class XControlPanelEditor : public XBaseEditor
{
public:
    /** The canvas over the page; a control-panel page gives its background colour and picture. */
    explicit XControlPanelEditor(XBaseContainer* page);
    ~XControlPanelEditor() override;

    /** Stores the editing state and switches to edit mode (true) or control mode (false). */
    void XsetEditingState(bool editing) override;
    /** Puts the views into the mode; in edit mode the widgets detach from devices and show 0, in
        control mode they bind to the live values and get a default tooltip. */
    void XsetGUIContainerMode(DormekGUIOperatingMode mode) override;
    /** The page's background again: its picture (read from the page by name) and the colour name. */
    void XcontainerBackgroundChangedHandler(juce::String& colourName, juce::String& imageName) override;
    void paint(juce::Graphics& g) override;
    /** The canvas's add; a view made in control mode behaves as its neighbours; the hint goes with
        the first child. */
    void XaddChild(XBaseObject* view) override;
    /** The canvas's removal; the hint comes back with the last child gone. */
    void XremoveChild(XBaseObject* view) override;
    using XBaseEditor::XremoveChild;

    /** False (nothing added) without an object or page, or when the page's device cannot hold it;
        an object sticking out right or below is moved onto the page edge and snapped down to the
        grid; then the page takes it. */
    bool XdropOrPasteComponentToContainer(XSizableComponent* component) override;
    /** While editing with drag and drop on: a control definition, dragged views, a 3rd-party or
        Lua-driver control definition or a project preset. */
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails&) override {}

    /** Builds the default tooltip of a DSP or Dalmirante widget with one Kaltor/Brivanta parameter
        in a design project; leaves the text alone otherwise. */
    static void XbuildDefaultTooltip(XControlBaseComponent& widget);

    const juce::Image& XgetBackgroundImage() const { return backgroundImage; }
    bool XusesPlainColour() const { return plainBackground; }
    bool XusesDarkTiles() const { return darkTiles; }
    juce::Colour XgetPlainColour() const { return backgroundColour; }
    DormekGUIOperatingMode XgetOperatingMode() const { return operatingMode; }

    /** The drag kinds the page takes. */
    static bool XisAcceptedKind(int kind);

private:
    /** Whether the page is a control-panel page whose device holds Kaltor-family controls. */
    bool xsupportsKaltor() const;
    /** Whether a Kaltor-less page refuses the definition (none, not a control one, or Kaltor only). */
    static bool xrefusesDefinition(const XObjectDefinition* definition);
    /** Selected display, selection cleared, new views selected: the start of every drop. */
    void xbeginDrop();
    /** Auto-select off, property sheet refreshed, keyboard focus taken: the end of every drop. */
    void xendDrop();
    void xdropDefinition(int kind, XObjectDefinition* definition, juce::Point<int> at);
    void xdropPreset(XDragAndDropData& data, juce::Point<int> at);
    void xdropViews(XDragAndDropData& data, juce::Point<int> at);
    /** Places a new object at the grid point below at; deletes it when refused. */
    void xplaceOrDelete(XBaseObject* object, juce::Point<int> at);
    /** The payload of a drag of an accepted kind, or null. */
    static XDragAndDropData* xpayload(const SourceDetails& details);

    /** The page's picture as shown; null without one. */
    juce::Image backgroundImage;
    int backgroundImageWidth = 0;
    int backgroundImageHeight = 0;

    JUCE_DECLARE_NON_COPYABLE(XControlPanelEditor)
};
