/*
 * Owns the child objects of a container and keeps several views of them in step: the ordered list,
 * the lookup by component ID, the ID registry, the optional name registry and the display orders.
 * Children enter through XaddChild and leave through XremoveChild, which update these views and
 * then tell the listeners. Loading and cloning both build a child completely before adding it, and
 * reconnect the links only when all children are present, since a link may join any two of them.
 * Saving walks the list in its own order, while DXF output walks it by display order.
 */
#include "model/container/XBaseContainer.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XComponentEditingAttributes.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XNamedComponent.h"

#include <algorithm>
#include <vector>

// Each tag starts with a blank and ends with the opening quote, so a value is written as tag,
// number, C_endQuoteTag: width 800 gives CONTAINER_WIDTH="800".
const juce::String XBaseContainer::C_containerWidthTag(" CONTAINER_WIDTH=\"");
const juce::String XBaseContainer::C_containerHeightTag(" CONTAINER_HEIGHT=\"");
const juce::String XBaseContainer::C_endQuoteTag("\"");

namespace
{
// Object IDs the generic load treats specially: Dante I/O items saved under the IDs of a picture
// and a line item, and the "none" ID.
constexpr DormekObjectID C_imageItemID = 70015;
constexpr DormekObjectID C_lineItemID = 70016;
constexpr DormekObjectID C_danteTransmitterID = 70019;
constexpr DormekObjectID C_danteReceiverID = 70020;
constexpr DormekObjectID C_editingAttributesID = 231001;
} // namespace

XBaseContainer::XBaseContainer() = default;

XBaseContainer::~XBaseContainer()
{
    xdeleteAllChildren();
}

void XBaseContainer::xdeleteAllChildren()
{
    // The members are emptied before the first delete, so code reached from a child's destructor
    // finds no pointer to a child that is already gone. No listener is told and no name or ID is
    // released, unlike in XclearContainer.
    const juce::Array<XBaseObject*> owned(children);
    children.clear();
    childMap.clear();
    for (XBaseObject* child : owned)
        delete child;
}

XBaseObject* XBaseContainer::XgetContainerObject()
{
    // A cast across the class hierarchy: it gives null when the concrete container is not also an
    // XBaseObject, so callers have to test the result.
    return dynamic_cast<XBaseObject*>(this);
}

XComponent* XBaseContainer::XgetContainerComponentSide()
{
    return dynamic_cast<XComponent*>(this);
}

void XBaseContainer::XsetUniqueNameRegistry(XUniqueName* registry)
{
    // The container takes ownership and drops the registry it had. Children already present are
    // not entered in the new one, so it belongs in place before the first XaddChild.
    nameRegistry.reset(registry);
}

void XBaseContainer::XsetUnique32BitIDAllocator(XUnique32BitID* allocator)
{
    idAllocator.reset(allocator);
}

void XBaseContainer::XloadContainerSize(int newWidth, int newHeight)
{
    // Sets the size without telling the listeners; XsetContainerSize is the variant that notifies.
    width = newWidth;
    height = newHeight;
}

// ------------------------------------------------------------------------------------ listeners

void XBaseContainer::XaddContainerListener(XContainerListener* listener)
{
    if (listener == nullptr)
        return;
    // A listener stands in both lists, one for additions and size changes and one for removals.
    // Adding it twice still gives one call per event.
    notificationListeners.addIfNotAlreadyThere(listener);
    removalListeners.addIfNotAlreadyThere(listener);
}

void XBaseContainer::XremoveContainerListener(XContainerListener* listener)
{
    notificationListeners.removeAllInstancesOf(listener);
    removalListeners.removeAllInstancesOf(listener);
}

// ------------------------------------------------------------------------------------ children

void XBaseContainer::xregisterChildName(XBaseObject* child)
{
    if (nameRegistry == nullptr)
        return;
    auto* named = dynamic_cast<XNamedComponent*>(child);
    if (named == nullptr)
        return;
    // The child may come out renamed: it takes the first free name derived from its own, and that
    // name is then marked as used. Without a registry, duplicate names are left as they are.
    const juce::String candidate = nameRegistry->XfirstFreeName(named->name);
    named->XsetName(candidate);
    nameRegistry->XaddName(candidate);
}

void XBaseContainer::XaddChild(XBaseObject* child)
{
    if (child == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseContainer::XaddChild: trying to add null child");
        return;
    }
    // Done first, so that the listeners called at the end already see the final name.
    xregisterChildName(child);

    // 0 means that the child brings no ID and gets the next one from the registry. An ID from a
    // file or a clone is kept.
    const unsigned short brought = child->componentID;
    if (brought != 0)
    {
        // A child whose ID is held by another is logged but still joins the list with that ID. The
        // first child stays the holder and is the one XgetChildComponent returns.
        const void* holder = idRegistry.XgetHolder(brought);
        if (holder != nullptr && holder != child)
            XLogger::Xlog(XLOG_ERROR, "XBaseContainer::XaddChild: duplicate child compID. Cannot add to ID list :"
                                          + juce::String(brought));
        else
            idRegistry.XaddID(brought, child);
    }
    else
        child->componentID = idRegistry.XnextID(child);

    // The map key is signed, so ID 40000 is stored under -25536. The conversion is one to one,
    // provided every lookup casts in the same way.
    const short key = (short) child->componentID;
    if (childMap.contains(key))
        XLogger::Xlog(XLOG_ERROR, "XBaseContainer::XaddChild: duplicate child compID :" + juce::String(child->componentID));
    else
        childMap.set(key, child);

    children.add(child);

    // A negative order asks for the front place: with a highest order of 4 the child gets 5. An
    // order of 9 brought by the child is kept and raises the highest to 9, so the next new child
    // gets 10.
    if (child->displayOrder < 0)
        child->displayOrder = ++highestDisplayOrder;
    else if (child->displayOrder > highestDisplayOrder)
        highestDisplayOrder = child->displayOrder;

    // Last, so that a listener finds the child complete with name, ID, list entry and order.
    xcallListeners(notificationListeners, [child](XContainerListener* l) { l->XchildAddedHandler(child); });
}

void XBaseContainer::xreleaseChildID(XBaseObject* child)
{
    // Only the holder gives its ID back: a child that came with an ID already held (a duplicate in
    // a file) must not free the ID of the child that holds it. When the holder leaves and another
    // child carries the same ID, that child becomes the holder, so no new child is given its ID.
    const unsigned short id = child->componentID;
    if (idRegistry.XgetHolder(id) != child)
        return;
    for (XBaseObject* other : children)
        if (other != child && other != nullptr && other->componentID == id)
        {
            // The ID is released before it is given to the other child, so that it never has two
            // holders.
            idRegistry.XreleaseID(id, child);
            idRegistry.XaddID(id, other);
            // The map entry moves along with the ID, unless it already points to a third child.
            if (!childMap.contains((short) id) || childMap[(short) id] == child)
                childMap.set((short) id, other);
            return;
        }
    idRegistry.XreleaseID(id, child);
}

void XBaseContainer::XremoveChild(XBaseObject* child)
{
    if (child == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseContainer::XremoveChild: trying to remove null child");
        return;
    }
    // Disconnected while the child is still in the list and the map, before any of its entries are
    // taken away.
    if (auto* sizable = dynamic_cast<XSizableComponent*>(child))
        sizable->XdisconnectComponent();
    if (nameRegistry != nullptr)
        if (auto* named = dynamic_cast<XNamedComponent*>(child))
            nameRegistry->XreleaseName(named->name);

    // Has to run while the child is still in the map, because it may pass the map entry on to
    // another child with the same ID.
    xreleaseChildID(child);

    // The child is found under its own ID; an entry under another key (its ID changed after it
    // was added) is looked for only when it is not there.
    const short key = (short) child->componentID;
    // The entry may now belong to another child. If A and B both carry ID 7 and A leaves, key 7
    // already points to B; the test fails, and removing by value leaves B's entry alone.
    if (childMap.contains(key) && childMap[key] == child)
        childMap.remove(key);
    else
        childMap.removeValue(child);

    children.removeAllInstancesOf(child);
    // Closes the gap the child leaves: when order 1 of 0, 1, 2, 3 goes, the rest become 0, 1, 2.
    xrenumberDisplayOrders();

    // The listeners run after the child has left the list but before it is deleted, so the pointer
    // is still valid during the call and must not be kept afterwards.
    xcallListeners(removalListeners, [child](XContainerListener* l) { l->XchildRemovedHandler(child); });

    // A child whose deleted flag is set is taken out of the container but not freed here.
    if (!child->deleted)
        delete child;
}

void XBaseContainer::XremoveChild(unsigned short id)
{
    if (XBaseObject* child = XgetChildComponent(id))
        XremoveChild(child);
}

void XBaseContainer::XclearContainer()
{
    // Works on a copy, because XremoveChild shortens the list being walked. Every child goes
    // through the full removal, listeners included.
    const juce::Array<XBaseObject*> copy(children);
    for (XBaseObject* child : copy)
        XremoveChild(child);
}

void XBaseContainer::xrenumberDisplayOrders()
{
    // Children with a place (order 0 or more) are ranked by their order, ties by list position, and
    // numbered 0, 1, 2, ...; a child without a place is moved up by n and left unranked, as a
    // selection by rank among the places does. Counting when the orders are small, else sorting.
    const int n = children.size();
    // Holds list positions, not orders; both branches below sort these positions.
    std::vector<int> placed;
    placed.reserve((size_t) n);
    int largest = 0;
    for (int i = 0; i < n; ++i)
    {
        XBaseObject* child = children.getUnchecked(i);
        if (child->displayOrder >= 0)
        {
            placed.push_back(i);
            largest = std::max(largest, child->displayOrder);
        }
        else
            child->displayOrder += n;
    }

    // Counting needs a table as long as the largest order, so it is used only while that stays in
    // proportion to the number of children: with 3 children, up to order 28.
    if (largest <= 4 * n + 16)
    {
        // After the running sum, start[k] is the number of children with an order below k, which
        // is the first rank for order k. Orders 5, 2, 2 give start[2] = 0 and start[5] = 2, so the
        // children get ranks 2, 0 and 1. The increment on use keeps equal orders in list order.
        std::vector<int> start((size_t) largest + 2, 0);
        for (int i : placed)
            ++start[(size_t) children.getUnchecked(i)->displayOrder + 1];
        for (size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        std::vector<int> ranked(placed.size());
        for (int i : placed)
            ranked[(size_t) start[(size_t) children.getUnchecked(i)->displayOrder]++] = i;
        placed.swap(ranked);
    }
    else
        std::stable_sort(placed.begin(), placed.end(), [this](int a, int b) {
            return children.getUnchecked(a)->displayOrder < children.getUnchecked(b)->displayOrder;
        });

    for (size_t k = 0; k < placed.size(); ++k)
        children.getUnchecked(placed[k])->displayOrder = (int) k;
    // With no children left this becomes -1, so the next child added without an order gets 0.
    highestDisplayOrder = n - 1;
}

XBaseObject* XBaseContainer::XgetChildComponent(unsigned short id)
{
    const short key = (short) id;
    return childMap.contains(key) ? childMap[key] : nullptr;
}

const juce::String& XBaseContainer::XgetChildComponentName(unsigned short id)
{
    // The result refers to the child's own name and is valid only as long as that child exists.
    if (auto* named = dynamic_cast<XNamedComponent*>(XgetChildComponent(id)))
        return named->name;
    return XUtility::C_stringEmpty;
}

XBaseObject* XBaseContainer::XcreateDefaultChild()
{
    return nullptr;
}

void XBaseContainer::XsetContainerSize(int newWidth, int newHeight)
{
    // An unchanged size returns early, so the listeners hear only of real changes.
    if (newWidth == width && newHeight == height)
        return;
    width = newWidth;
    height = newHeight;
    xcallListeners(notificationListeners,
                   [newWidth, newHeight](XContainerListener* l) { l->XcontainerSizeChangedHandler(newWidth, newHeight); });
}

// ------------------------------------------------------------------------------------ XML

bool XBaseContainer::XloadContainerXML(juce::XmlElement* element)
{
    XBaseObject* self = XgetContainerObject();
    if (self == nullptr || element == nullptr)
        return false;

    for (auto* childElement : element->getChildIterator())
    {
        const juce::String tag = childElement->getTagName();
        bool accepted = false;
        for (int i = 0; i < acceptedTagCount && !accepted; ++i)
            accepted = tag == acceptedTags[i];
        // A child element with another tag or without DEF_ID is skipped and does not fail the
        // load. The tag comparison is case-sensitive, unlike the one for EDIT_ATTR below.
        if (!accepted || !childElement->hasAttribute("DEF_ID"))
            continue;

        DormekObjectID id = XXMLUtility::XatoiText(childElement->getStringAttribute("DEF_ID"));
        // These two IDs are ambiguous, and DEF_NAME decides: 70015 with
        // "SYSTEM_DANTE_IO_TRANSMITTER" is created as 70019, while with any other name that is not
        // the receiver's it stays 70015.
        if (id == C_imageItemID || id == C_lineItemID)
        {
            const juce::String defName = childElement->getStringAttribute("DEF_NAME");
            if (defName == "SYSTEM_DANTE_IO_TRANSMITTER")
                id = C_danteTransmitterID;
            else if (defName == "SYSTEM_DANTE_IO_RECEIVER")
                id = C_danteReceiverID;
        }
        else if (id == XBaseObject::C_noObjectID)
            continue;

        XBaseObject* child = XBaseObject::XcreateObject(id, self, nullptr);
        // An ID that yields no object ends the whole load. Children added before this point stay
        // in the container.
        if (child == nullptr)
            return false;
        if (!child->XloadXML(childElement))
        {
            // The child has not been added yet, so nothing else would free it.
            delete child;
            return false;
        }
        // Added only after its own load, so that XaddChild sees the ID, name and order read from
        // the file and does not assign new ones.
        XaddChild(child);
    }

    for (auto* childElement : element->getChildIterator())
    {
        if (!childElement->getTagName().equalsIgnoreCase("EDIT_ATTR"))
            continue;
        auto attributes = std::make_unique<XContainerEditingAttributes>();
        attributes->objectID = C_editingAttributesID;
        attributes->parent = nullptr;
        attributes->XobjectInitialize();
        attributes->guiObjectID = XBaseObject::C_noObjectID;
        // The old attributes go before the new ones are read, so a failed load leaves none. With
        // several EDIT_ATTR elements the last one stands.
        editingAttributes.reset();
        if (!attributes->XloadXMLAttribute(childElement))
        {
            XLogger::Xlog(XLOG_ERROR, "XBaseContainer->XloadXML: Error loading Editing Attriubte!");
            return false;
        }
        editingAttributes = std::move(attributes);
    }

    // Links are joined only now, because a cable may lead to a child that comes later in the file.
    return XreConnectChildComponentLinks();
}

bool XBaseContainer::XupdateContainerXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    // A null child counts as a failure, as does the first failed write; what was written before it
    // stays in the stream.
    for (XBaseObject* child : children)
        if (child == nullptr || !child->XupdateXML(stream, withContent, second, third))
            return false;
    if (editingAttributes != nullptr)
        return editingAttributes->XupdateXML(stream, withContent, second, third);
    return true;
}

bool XBaseContainer::XloadContainerXMLFromResource(const char* name)
{
    // The base has no embedded document. A container that is filled from one overrides this, as
    // PokanaLEDPanelContainer does.
    XLogger::Xlog(XLOG_ERROR, "XBaseContainer->XloadContainerXMLFromResource: Not implemented for resource:"
                                  + juce::String(name));
    return false;
}

bool XBaseContainer::XloadContainerXMLFromDataBuffer(unsigned char* data, unsigned int size)
{
    XLogger::Xlog(XLOG_ERROR, "XBaseContainer->XloadContainerXMLFromDataBuffer: Not implemented");
    return false;
}

// ------------------------------------------------------------------------------------ editors

bool XBaseContainer::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                                         juce::Array<XBaseObject*>& editors)
{
    // The base answer for a container without an editor: kind and editors are left untouched.
    XLogger::Xlog(XLOG_ERROR, "XBaseContainer->XcreateObjectEditor: No Editor defined for object!");
    return false;
}

bool XBaseContainer::XcreateObjectControlPanel(XBaseObject* parent, juce::Array<XBaseObject*>& panels,
                                               juce::StringArray& names)
{
    XLogger::Xlog(XLOG_ERROR, "XBaseContainer->XcreateObjectControlPanel: No Control Panel defined for object!");
    return false;
}

XBaseObject* XBaseContainer::XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child)
{
    XLogger::Xlog(XLOG_ERROR, "XBaseContainer->XcreateObjectEditorForChild: No Editor defined for object!");
    return nullptr;
}

bool XBaseContainer::XallowComponentPaste(unsigned int kindMask)
{
    // Refuses every kind, so a container accepts pasted components only if it overrides this.
    return false;
}

// ------------------------------------------------------------------------------------ copy, links, DXF

void XBaseContainer::XcontainerClone(XBaseContainer* target)
{
    XBaseObject* targetObject = target != nullptr ? target->XgetContainerObject() : nullptr;
    if (targetObject == nullptr)
        return;
    // Assigned directly, so the target's listeners are not told of the new size.
    target->width = width;
    target->height = height;

    for (XBaseObject* child : children)
    {
        XBaseObject* copy = XBaseObject::XcreateObject(child->objectID, targetObject, nullptr);
        // A child whose kind cannot be created is left out, so the copy can hold fewer children.
        if (copy == nullptr)
            continue;
        // The state is copied before XaddChild, which then settles the name, ID and order that the
        // copy brings.
        child->XobjectClone(copy, true);
        auto* childContainer = dynamic_cast<XBaseContainer*>(child);
        auto* copyContainer = dynamic_cast<XBaseContainer*>(copy);
        // A child that is itself a container has its own children copied here, level by level,
        // before it joins the target.
        if (childContainer != nullptr && copyContainer != nullptr)
            childContainer->XcontainerClone(copyContainer);
        target->XaddChild(copy);
    }

    // The copied points and cables came over still naming this container; they move to the target.
    if (XComponent* targetComponent = target->XgetContainerComponentSide())
    {
        for (XBaseObject* child : target->children)
            if (auto* component = dynamic_cast<XConnectivityComponent*>(child))
                component->XupdateParentContainer(targetComponent);
    }
    else
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseContainer::XupdateChildParentContainer: Invalid parent container object!");
    }
    // Runs after all copies are in place and name the target as their parent, so that links are
    // looked up among the copies.
    target->XreConnectChildComponentLinks();
}

bool XBaseContainer::XreConnectChildComponentLinks()
{
    // Links join the points of connectivity children; other children have none.
    bool all = true;
    for (XBaseObject* child : children)
        if (auto* component = dynamic_cast<XConnectivityComponent*>(child))
            if (!component->XreConnectComponentLinks())
                all = false;
    return all;
}

bool XBaseContainer::XprintContainerDXF(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                        juce::Point<int>* size, unsigned int& handle)
{
    // The children get pointers to local copies, so the caller's points stay unchanged. A null
    // point counts as 0, 0.
    juce::Point<int> originCopy = origin != nullptr ? *origin : juce::Point<int>();
    juce::Point<int> sizeCopy = size != nullptr ? *size : juce::Point<int>();
    // The origin also goes into the shared DXF writer, so it has to be set before the first child
    // prints.
    XDxfDocWriter::C_SingletonDXF.originX = originCopy.x;
    XDxfDocWriter::C_SingletonDXF.originY = originCopy.y;

    // Back to front: ascending display order, ties in list order. A gap (a loaded design whose
    // orders skip a number) does not end the drawing: the children after it are printed too.
    std::vector<XBaseObject*> placed;
    placed.reserve((size_t) children.size());
    for (XBaseObject* child : children)
        if (child != nullptr && child->displayOrder >= 0)
            placed.push_back(child);
    std::stable_sort(placed.begin(), placed.end(),
                     [](XBaseObject* a, XBaseObject* b) { return a->displayOrder < b->displayOrder; });

    // The order the next child should have if none is skipped. Orders 0, 1, 4, 5 log a missing 2
    // at the third child and nothing more; orders 0, 1, 1 log nothing, as a tie is not a gap.
    int expected = 0;
    bool gapLogged = false;
    for (XBaseObject* child : placed)
    {
        if (child->displayOrder > expected && !gapLogged)
        {
            XLogger::Xlog(XLOG_ERROR, "XBaseContainer::XprintContainerDXF: Missing display order " + juce::String(expected)
                                          + ", printing the children above it in their order");
            gapLogged = true;
        }
        expected = std::max(expected, child->displayOrder + 1);
        // A child container marked as a sheet of its own is not drawn here. The test comes after
        // expected has moved on, so the skipped sheet is not reported as a gap.
        auto* sheet = dynamic_cast<XBaseContainer*>(child);
        if (sheet != nullptr && sheet->dxfSheet)
            continue;
        if (!child->XprintDXF(stream, &originCopy, &sizeCopy, handle))
            return false;
    }
    return true;
}
