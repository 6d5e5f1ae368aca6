#pragma once
// What a component needs of the container it is in, or that it is itself: the container layer
// stands above the components, so the components declare here what they ask of a container and
// every container derives from this interface and answers it. A component finds the container
// side of an object with dynamic_cast<XComponentContainer*> (of its parent, or of itself for a
// component that is also a container). Message thread only, as the components and containers.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

class XUniqueName;
class XBaseObject;

/** Kinds of undo entries. */
enum DormekUndoActionType
{
    DORMEK_UNDO_ADD = 1,
    DORMEK_UNDO_MODIFY = 2,
    DORMEK_UNDO_DELETE = 3,
    DORMEK_UNDO_GROUP_START = 4
};

class XComponentContainer
{
public:
    virtual ~XComponentContainer() = default;

    /** Size of the container's drawing area. */
    virtual int XgetContainerWidth() const = 0;
    virtual int XgetContainerHeight() const = 0;
    /** Stores the size as read from the owner's element, without telling any listener. */
    virtual void XloadContainerSize(int width, int height) = 0;

    /** The registry of the names of the named children; null when the container keeps none. */
    virtual XUniqueName* XgetUniqueNameRegistry() = 0;

    /** Creates and loads the children from the owner's element (its attributes already read). */
    virtual bool XloadContainerXML(juce::XmlElement* element) = 0;
    /** Writes the children's elements (and the editing attributes) after the owner's start tag. */
    virtual bool XupdateContainerXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) = 0;
    /** Prints the children into a DXF drawing. */
    virtual bool XprintContainerDXF(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                    juce::Point<int>* size, unsigned int& handle) = 0;
    /** Whether the container prints as a drawing of its own: then its owner draws no box of its
        own and prints its children instead. */
    virtual bool XisDXFSheet() const = 0;

    /** Undoable containers record no undo entry while suspended (set during a load); others
        ignore it. */
    virtual void XsetUndoSuspended(bool suspended) {}
    /** The child registered under the component ID, or null (links resolve their ends by it). */
    virtual XBaseObject* XgetChildComponent(unsigned short id) { return nullptr; }
    /** The children in list order (links look for tag names among them). */
    virtual juce::Array<XBaseObject*> XgetChildObjects() const { return {}; }
    /** Undo recording of the points' link operations; containers without undo ignore them. */
    virtual void XpushUndoBufferStart() {}
    virtual void XpushUndoBuffer(DormekUndoActionType action, XBaseObject* object) {}
    /** Drops the entries that name an object about to be deleted by its owner (not the entries'
        own copies), so that no later undo reaches it. */
    virtual void XforgetUndoObject(XBaseObject* object) {}

    /** Whether this is a design project, the top of the documents (see XComponent::XgetContainerProject). */
    virtual bool XisDesignProject() const { return false; }
};
