#pragma once
// The editing canvas of the design editors: a selectable display whose views show their thumbs and
// the views of their links, with the point and link selections beside the component selection and
// the moves of the selection that the views request. The editors build their own behaviour on it.
// Link views stay owned by their source point views: the canvas only shows them. Message thread
// only.

#include "gui/view/XSelectableDisplay.h"

class XGUIIO;
class XGUILink;

class XBaseEditor : public XSelectableDisplay, public XGUIThumbHost
{
public:
    explicit XBaseEditor(XBaseContainer* modelContainer);
    ~XBaseEditor() override;

    juce::Component* XgetThumbLayer() override { return this; }

    /** The display's views of the children, then every link view attached to the point views at
        both of its ends (after a document was loaded). */
    void XinstantiateContainerGUIComponent() override;

    /** A link view is shown (not owned); any other view as the display takes it. */
    void XaddChild(XBaseObject* object) override;
    /** A link view is hidden (it stays with its point); any other view as the display removes it. */
    void XremoveChild(XBaseObject* object) override;
    using XSelectableDisplay::XremoveChild;

    void XguiIODeSelectRequestHandler(XBaseObject* point) override;
    void XguiIOSingleSelectRequestHandler(XBaseObject* point) override;
    void XguiIOMultipleSelectRequestHandler(XBaseObject* point) override;
    void XguiIOToggleSelectRequestHandler(XBaseObject* point) override;
    void XguiLinkDeSelectRequestHandler(XBaseObject* link) override;
    void XguiLinkSingleSelectRequestHandler(XBaseObject* link) override;
    void XguiLinkMultipleSelectRequestHandler(XBaseObject* link) override;
    void XguiLinkToggleSelectRequestHandler(XBaseObject* link) override;
    void XguiComponentClearIOSelectionHandler(XBaseObject* point) override;
    void XguiComponentClearLinkSelectionHandler(XBaseObject* link) override;
    /** Moves of the selection: its links' bend points and its component views, applied at once
        in steps of 10. */
    void XguiComponentStartMoveResizeRequestHandler() override;
    void XguiComponentEndMoveResizeRequestHandler() override;
    void XguiComponentDragRequestHandler(int dx, int dy, int dw, int dh) override;

    /** Deselects components, points and links. */
    void XdeSelectEverything();

    const juce::Array<XGUIIO*>& XgetPointSelection() const { return pointSelection; }
    const juce::Array<XGUILink*>& XgetLinkSelection() const { return linkSelection; }
    int XgetSelectedLinkCount() const { return linkSelection.size(); }

protected:
    void xclearPointSelection();
    void xclearLinkSelection();
    /** Link views attached at a point of a selected component view. */
    juce::Array<XGUILink*> xattachedLinks() const;

    juce::Array<XGUIIO*> pointSelection;
    juce::Array<XGUILink*> linkSelection;
    /** Link views currently shown on the canvas (not owned). */
    juce::Array<XGUILink*> shownLinks;
    bool moveStarted = false;
    int lastDx = 0, lastDy = 0, lastDw = 0, lastDh = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XBaseEditor)
};
