#pragma once
// The editing canvas every design editor is built on: a selectable display over one model
// container that changes the model. It moves and resizes the selection on the 10-pixel grid within
// the container (one undo group per move, outline rectangles instead of the views for large
// selections), deletes, brings to the front or sends to the back, copies and pastes through the one
// copy buffer all editors share, offers Paste and Undo in its popup menu, maps the keyboard, hooks
// drag and drop, refreshes the property sheet after each selection change and asks its host,
// through XEditorListener, to open and close child editors. Link views stay owned by their source
// point views: the canvas only shows them. Owned by its host; message thread only (the one lock
// taken is the mouse-move filter's, inside the filter, when a step is posted).

#include "gui/view/XEditorListener.h"
#include "gui/view/XSelectableDisplay.h"

class XGUIConnectivityComponent;
class XGUIIO;
class XGUILink;
class XProjectContainer;
class XSizableComponent;

class XBaseEditor : public XSelectableDisplay, public juce::DragAndDropTarget, public XGUIThumbHost
{
public:
    /** Popup items of the canvas. */
    static constexpr int C_pasteItem = 44;
    static constexpr int C_undoItem = 45;
    /** Grid of every move and resize. */
    static constexpr int C_grid = 10;

    /** The deep copies held for pasting, in the order copied; owned by the buffer. Emptied by every
        copy and by XclearCopyBuffer (the application's main component calls it as it goes). */
    static juce::Array<XBaseObject*> C_globalCopyBuffer;
    /** Paste step k: 1 after a copy, one more after every paste. */
    static int C_nextPasteOffset;
    /** Deletes every held copy and empties the buffer. */
    static void XclearCopyBuffer();

    /** The canvas over container (null: an inert canvas), editing, with the plain editor colour
        when inactive, and the nearest design project above the container. */
    explicit XBaseEditor(XBaseContainer* modelContainer);
    ~XBaseEditor() override;

    juce::Component* XgetThumbLayer() override { return this; }

    // ------------------------------------------------------------------ operations of editors
    /** Stores the editing state; the canvas is active while it and drag and drop are both on. */
    virtual void XsetEditingState(bool editing);
    /** Adds the component to the container; false with a log line without a container. Derived
        editors check what they accept first. Drops and pastes go through it. */
    virtual bool XdropOrPasteComponentToContainer(XSizableComponent* component);
    /** The rows of a named container; true otherwise. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool editing, bool editable) override;
    /** An edit of a named container's own row; false otherwise. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    /** Tells the hosts where the drag is, in canvas coordinates. */
    void itemDragMove(const SourceDetails& details) override;
    /** The keyboard map: Escape deselects; with the editing state on, the arrows move by 10, Delete
        and Backspace delete, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z (the command key alone) copy, paste,
        cut and undo. Every key counts as used. */
    bool keyPressed(const juce::KeyPress& key) override;

    // ------------------------------------------------------------------ hosts
    /** Registers a host (once; null ignored); not owned. */
    void XaddEditorListener(XEditorListener* listener);
    void XremoveEditorListener(XEditorListener* listener);

    // ------------------------------------------------------------------ display operations
    /** The display's views of the children, then every link view attached to the point views at
        both of its ends (after a document was loaded); then the property sheet. */
    void XinstantiateContainerGUIComponent() override;
    void XsetSupportDragAndDrop(bool support) override;
    /** Paste and Undo while editing; a lone empty group left on the undo stack is dropped here.
        Always true. */
    bool XprepareDisplayPopup(juce::PopupMenu* menu) override;
    void XperformDisplayPopupAction(int itemID) override;
    /** A link view is shown (not owned); any other view as the display takes it. */
    void XaddChild(XBaseObject* object) override;
    /** A link view is hidden (it stays with its point); any other view as the display removes it. */
    void XremoveChild(XBaseObject* object) override;
    using XSelectableDisplay::XremoveChild;
    /** Follows the container's size and tells the hosts. */
    void XcontainerSizeChangedHandler(int width, int height) override;
    /** Type 1 applies a move step; type 2 is the display's rubber band. */
    void XmouseFilterEventHandler(DormekMouseEventType type, int a, int b, int c, int d) override;
    /** The display's release, then the property sheet, then the keyboard focus. */
    void mouseUp(const juce::MouseEvent& e) override;

    // ------------------------------------------------------------------ requests of the views
    void XguiEndSelectRequestHandler() override;
    void XguiComponentStartMoveResizeRequestHandler() override;
    void XguiComponentEndMoveResizeRequestHandler() override;
    /** Limits the deltas to the container, snaps them to the grid and posts them to the mouse-move
        filter when they changed. */
    void XguiComponentDragRequestHandler(int dx, int dy, int dw, int dh) override;
    /** Deletes the selected links and the deletable selected components in one undo group. */
    void XguiComponentDeleteRequestHandler() override;
    void XguiComponentCopyRequestHandler() override;
    void XguiComponentPasteRequestHandler() override;
    void XguiComponentMoveToTopRequestHandler() override;
    void XguiComponentMoveToBackRequestHandler() override;
    // The child-editor requests.
    void XguiComponentDoubleClickRequestHandler(XBaseObject* view) override;
    void XguiComponentSpecialActionRequestHandler(XBaseObject* object, DormekGUIAction action) override;
    void XguiComponentDestroyChildEditorRequestHandler(XBaseObject* view) override;
    void XguiComponentCheckChildEditorOpenedHandler(XBaseObject* view, bool& opened) override;

    // ------------------------------------------------------------------ copy and paste
    /** Replaces the copy buffer with deep copies of the selected copyable components. */
    void XcopySelectedDataModelComponents();
    /** Pastes new copies of the buffer into the container, one step further each time, as one undo
        group, keeping the links among the pasted copies. */
    void XpasteSelectedDataModelComponents();

    // ------------------------------------------------------------------ reading
    /** Deselects components, points and links. */
    void XdeSelectEverything();
    int XgetSelectedLinkCount() const { return linkSelection.size(); }
    bool XgetEditingState() const { return editingState; }
    bool XisCanvasActive() const { return tiledBackground; }
    XProjectContainer* XgetProjectContainer() const { return projectContainer; }
    /** 0 no move, 1 started without a step, 2 a step applied (the undo group is open). */
    int XgetMoveState() const { return moveState; }
    /** The last applied step (dx, dy, dw, dh). */
    juce::Rectangle<int> XgetLastAppliedStep() const { return { lastDx, lastDy, lastDw, lastDh }; }
    bool XisSimplifiedMove() const { return simplifiedMove; }
    int XgetOutlineCount() const { return outlineRectangles.size(); }
    const XGUIRectangle* XgetOutline(int i) const { return outlineRectangles[i]; }
    /** How often the property sheet was refreshed. */
    int XgetPropertyRefreshCount() const { return propertyRefreshCount; }

protected:
    /** Hands the selection to the property sheet. */
    virtual void xupdatePropertyEditor(bool editing);
    /** Calls every host, last registered first. */
    void xcallEditorListeners(const std::function<void(XEditorListener&)>& call);
    /** Reconnects the links at every point view of the block (outputs, then inputs); false, with
        a line naming the block, when one failed. */
    bool xreConnectBlockLinks(XGUIConnectivityComponent& block);
    /** Link views attached at a point of a selected component view. */
    juce::Array<XGUILink*> xattachedLinks() const;
    /** The move of one arrow key: start, the step when allowed, end. */
    void xmoveByKey(int dx, int dy);
    /** Gives the container's children orders 0 .. N-1 and marks a named container modified. */
    void xrenumberChildOrders();
    /** Whether a selected view's model moves: a sizable component not marked NON_EDITABLE. */
    static bool xmoves(XGUISizableComponent& view);

    /** Link views currently shown on the canvas (not owned). */
    juce::Array<XGUILink*> shownLinks;
    /** Attached link views of the current move, found at its start. */
    juce::Array<XGUILink*> attachedLinks;
    bool editingState = true;
    XProjectContainer* projectContainer = nullptr;
    /** The hosts; not owned. */
    juce::Array<XEditorListener*> editorListeners;
    /** One per selected component view while a simplified move runs, with its origin. */
    juce::OwnedArray<XGUIRectangle> outlineRectangles;
    juce::Array<juce::Rectangle<int>> outlineOrigins;
    bool simplifiedMove = false;
    int moveState = 0;
    int lastDx = 0, lastDy = 0, lastDw = 0, lastDh = 0;
    int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    int growWidth = 0, growHeight = 0, shrinkWidth = 0, shrinkHeight = 0;
    int moveContainerWidth = 0, moveContainerHeight = 0;
    int propertyRefreshCount = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XBaseEditor)
};
