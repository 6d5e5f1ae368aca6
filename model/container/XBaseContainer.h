#pragma once
// The container of model objects on which every document, page and list stands: it owns an ordered
// list of children, gives each a 16-bit component ID unique within it and a display order, finds
// children by ID, loads them from the child elements of its owner's XML element and writes them
// back, copies itself deeply, prints its children into DXF drawings and tells its listeners about
// added and removed children. A concrete container is also a placeable object (its second base);
// it reaches that object side by cast. Message thread only; no locks.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include "model/component/XComponentContainer.h"
#include "object/XBaseObject.h"
#include "object/XUniqueName.h"

class XComponent;
class XContainerEditingAttributes;

/** Which object-library tree an editor of the container shows (set by each container kind). */
using DormekSelectionPanelTreeItems = int;
/** Which editing panel an editor of the container is (set by the container kind's editor hook). */
using DormekEditingPanelType = int;

/** Follows a container: displays and editors register with both of its lists. Every call comes
    on the message thread, synchronously inside the container's operation; a listener may
    unregister itself or others during a call. */
class XContainerListener
{
public:
    virtual ~XContainerListener() = default;
    virtual void XchildAddedHandler(XBaseObject* child) = 0;
    virtual void XchildRemovedHandler(XBaseObject* child) = 0;
    virtual void XcontainerSizeChangedHandler(int width, int height) = 0;
    virtual void XcontainerBackgroundChangedHandler(juce::String& colourName, juce::String& imageName) = 0;
    virtual void XcontainerUndoOperationStart() = 0;
    virtual void XcontainerUndoOperationEnd() = 0;
};

class XBaseContainer : public XComponentContainer
{
public:
    static const juce::String C_containerWidthTag;  // " CONTAINER_WIDTH=\""
    static const juce::String C_containerHeightTag; // " CONTAINER_HEIGHT=\""
    static const juce::String C_endQuoteTag;        // "\""

    XBaseContainer();
    /** Deletes every child (whatever its keep-on-removal flag), the editing attributes and the
        registries. Listeners are not called. */
    ~XBaseContainer() override;

    /** Appends deep copies of the children to target (keeping their component IDs and display
        orders) and copies the size. */
    virtual void XcontainerClone(XBaseContainer* target);
    /** Creates one child per accepted child element (by its DEF_ID), then reads EDIT_ATTR. False as
        soon as a child cannot be created or read; the children made before stay. */
    bool XloadContainerXML(juce::XmlElement* element) override;
    /** Writes every child's element in list order, then the editing attributes. */
    bool XupdateContainerXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    virtual bool XloadContainerXMLFromResource(const char* name);
    virtual bool XloadContainerXMLFromDataBuffer(unsigned char* data, unsigned int size);
    /** Editor hooks of the design side; the base has no editor (a log line, false or null). */
    virtual bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                                     juce::Array<XBaseObject*>& editors);
    virtual bool XcreateObjectControlPanel(XBaseObject* parent, juce::Array<XBaseObject*>& panels,
                                           juce::StringArray& names);
    virtual XBaseObject* XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child);
    /** Whether an object whose paste mask is kindMask may be pasted here; false in the base. */
    virtual bool XallowComponentPaste(unsigned int kindMask);
    /** The child registered under id, or null. */
    XBaseObject* XgetChildComponent(unsigned short id) override;
    juce::Array<XBaseObject*> XgetChildObjects() const override { return children; }
    /** The name of that child when it is a named component, else the shared empty text. */
    virtual const juce::String& XgetChildComponentName(unsigned short id);
    /** Stores a new size and tells the listeners; the current size changes nothing. */
    virtual void XsetContainerSize(int width, int height);
    /** Takes ownership of child: a unique name, a component ID, a display order, then the
        listeners' XchildAddedHandler. */
    virtual void XaddChild(XBaseObject* child);
    /** Disconnects the child, gives back its name and ID, renumbers the display orders, tells the
        removal listeners, and deletes it unless its keep-on-removal flag is set. */
    virtual void XremoveChild(XBaseObject* child);
    /** Removes the child registered under id, if any. */
    virtual void XremoveChild(unsigned short id);
    /** Removes every child, first to last. */
    virtual void XclearContainer();
    /** Hook of containers that make a first child of their own; none here. */
    virtual XBaseObject* XcreateDefaultChild();

    /** Gives the children display orders 0 to n-1 in their present relative order (ties by list
        order); the next-display-order counter becomes n-1. */
    void XrenumberDisplayOrders() { xrenumberDisplayOrders(); }
    /** Raises the next-display-order counter by one and returns it (an order above every child). */
    int XtakeNextDisplayOrder() { return ++highestDisplayOrder; }

    /** Asks every connectivity child to connect its links again; true when all did. */
    bool XreConnectChildComponentLinks();
    /** Prints the children through their XprintDXF in ascending display order; a gap in the
        orders is logged once (the first missing order) and printing goes on. */
    bool XprintContainerDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle) override;

    // ---------------------------------------------------------------- container side of components
    int XgetContainerWidth() const override { return width; }
    int XgetContainerHeight() const override { return height; }
    void XloadContainerSize(int newWidth, int newHeight) override;
    XUniqueName* XgetUniqueNameRegistry() override { return nameRegistry.get(); }
    bool XisDXFSheet() const override { return dxfSheet; }

    // ---------------------------------------------------------------- extras given by the factory
    /** Takes ownership of a name registry (the factory gives one to the containers whose names must
        be unique); the one held before is deleted. */
    void XsetUniqueNameRegistry(XUniqueName* registry);
    /** Takes ownership of the allocator of the 32-bit IDs of the design project. */
    void XsetUnique32BitIDAllocator(XUnique32BitID* allocator);
    XUnique32BitID* XgetUnique32BitIDAllocator() { return idAllocator.get(); }

    // ---------------------------------------------------------------- listeners
    /** Registers with both lists (once). */
    void XaddContainerListener(XContainerListener* listener);
    /** Unregisters from both lists. */
    void XremoveContainerListener(XContainerListener* listener);

    // ---------------------------------------------------------------- reading
    const juce::Array<XBaseObject*>& XgetChildren() const { return children; }
    int XgetHighestDisplayOrder() const { return highestDisplayOrder; }
    const XUnique16BitID& XgetIDRegistry() const { return idRegistry; }
    XContainerEditingAttributes* XgetEditingAttributes() const { return editingAttributes.get(); }
    /** The object side of the container (its other base), or null. */
    XBaseObject* XgetContainerObject();
    /** The component side of the container, or null. */
    XComponent* XgetContainerComponentSide();

    // ---------------------------------------------------------------- fields set by container kinds
    /** XML element names that the generic load turns into children (a static table of the kind). */
    const juce::String* acceptedTags = nullptr;
    int acceptedTagCount = 0;
    DormekSelectionPanelTreeItems treeKind = 0;
    /** Page sizes a user may pick (page containers point these at their tables). */
    int pageSizeCount = 0;
    const juce::String* pageSizeNames = nullptr;
    const int* pageSizeWidths = nullptr;
    const int* pageSizeHeights = nullptr;
    bool pageSizeFlag = false;
    /** An editor pasting beyond the edges may enlarge the container. */
    bool autoGrow = false;
    /** The container prints as a drawing sheet of its own and is skipped by its parent's print. */
    bool dxfSheet = false;

protected:
    /** Calls one notification on a list, last listener first; a listener unregistered during the
        walk is not called any more, none is called twice. */
    template <typename Call>
    void xcallListeners(const juce::Array<XContainerListener*>& list, Call call);
    /** The notification listeners' list (added, size, background, undo start and end). */
    const juce::Array<XContainerListener*>& xnotificationListeners() const { return notificationListeners; }
    /** Gives the children display orders 0 to n-1 in their present relative order (ties by list
        order); the highest display order becomes n-1. */
    void xrenumberDisplayOrders();
    /** Deletes every child without notifying anyone (for destructors). */
    void xdeleteAllChildren();

    juce::Array<XBaseObject*> children;
    int highestDisplayOrder = -1;
    int width = 3000;
    int height = 2000;

private:
    /** The child's name made unique and registered (containers with a name registry). */
    void xregisterChildName(XBaseObject* child);
    /** Gives back the child's ID, or hands it to another child that carries the same ID. */
    void xreleaseChildID(XBaseObject* child);

    juce::Array<XContainerListener*> notificationListeners;
    juce::Array<XContainerListener*> removalListeners;
    juce::HashMap<short, XBaseObject*> childMap;
    XUnique16BitID idRegistry;
    std::unique_ptr<XUniqueName> nameRegistry;
    std::unique_ptr<XUnique32BitID> idAllocator;
    std::unique_ptr<XContainerEditingAttributes> editingAttributes;

    JUCE_DECLARE_NON_COPYABLE(XBaseContainer)
};

template <typename Call>
void XBaseContainer::xcallListeners(const juce::Array<XContainerListener*>& list, Call call)
{
    const juce::Array<XContainerListener*> snapshot(list);
    for (int i = snapshot.size(); --i >= 0;)
        if (list.contains(snapshot.getUnchecked(i)))
            call(snapshot.getUnchecked(i));
}
