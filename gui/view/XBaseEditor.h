#pragma once
// The editing canvas of the design editors: a selectable display whose views show their thumbs and
// the views of their links, with the moves of the selection that the views request. The editors
// build their own behaviour on it. Link views stay owned by their source point views: the canvas
// only shows them. Message thread only.

#include "gui/view/XSelectableDisplay.h"

class XGUIConnectivityComponent;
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

    /** Moves of the selection: its links' bend points and its component views, applied at once
        in steps of 10. */
    void XguiComponentStartMoveResizeRequestHandler() override;
    void XguiComponentEndMoveResizeRequestHandler() override;
    void XguiComponentDragRequestHandler(int dx, int dy, int dw, int dh) override;

    /** Deselects components, points and links. */
    void XdeSelectEverything();

    int XgetSelectedLinkCount() const { return linkSelection.size(); }

protected:
    /** Reconnects the links at every point view of the block (outputs, then inputs); false, with
        a line naming the block, when one failed. */
    bool xreConnectBlockLinks(XGUIConnectivityComponent& block);
    /** Link views attached at a point of a selected component view. */
    juce::Array<XGUILink*> xattachedLinks() const;

    /** Link views currently shown on the canvas (not owned). */
    juce::Array<XGUILink*> shownLinks;
    bool moveStarted = false;
    int lastDx = 0, lastDy = 0, lastDw = 0, lastDh = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XBaseEditor)
};
