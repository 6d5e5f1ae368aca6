#pragma once
// Shared by the container tests: a page-like undoable container whose children are COMPONENT
// elements, schedule entries made by the object factory as children, and the round trip of a
// container through a real file read back by the system's XML reader.

#include <juce_core/juce_core.h>
#include <memory>
#include "model/container/XNamedContainer.h"
#include "model/container/XProjectScheduleContainer.h"
#include "tests/object/XModelTestSupport.h"
#include "tests/support/XTestXML.h"

/** An undoable container that loads COMPONENT children, written as a TEST_PAGE element. */
class XTestPage : public XUndoableContainer
{
public:
    static inline const juce::String C_allowedXMLNode[1] = { "COMPONENT" };

    XTestPage()
    {
        acceptedTags = C_allowedXMLNode;
        acceptedTagCount = 1;
        objectID = 130017; // any container row: only the children are created by the factory
    }

    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override
    {
        return xwrite(stream, "\n<TEST_PAGE") && XBaseObject::XupdateXML(stream, false, second, third)
               && XupdateContainerXML(stream, withContent, second, third) && xwrite(stream, "\n</TEST_PAGE>");
    }
};

/** Object ID of the schedule entries the list editor creates (saved in DEF_ID). */
constexpr DormekObjectID C_scheduleEntryID = 78103;
/** Object ID of the schedule list of a project. */
constexpr DormekObjectID C_scheduleListID = 130017;

/** A schedule entry made by the factory for container, with a name and no component ID yet. */
inline XProjectScheduleComponent* XmakeEntry(XBaseContainer& container, const juce::String& name)
{
    XBaseObject* object = XBaseObject::XcreateObject(C_scheduleEntryID, container.XgetContainerObject(), nullptr);
    auto* entry = dynamic_cast<XProjectScheduleComponent*>(object);
    if (entry != nullptr)
        entry->XsetName(name);
    return entry;
}

/** A schedule list made by the factory (with its name registry). */
inline std::unique_ptr<XProjectScheduleContainer> XmakeScheduleList()
{
    return std::unique_ptr<XProjectScheduleContainer>(
        dynamic_cast<XProjectScheduleContainer*>(XBaseObject::XcreateObject(C_scheduleListID, nullptr, nullptr)));
}

/** A display of a page: records each background it is told as "colour|image". */
struct XBackgroundListener : XContainerListener
{
    void XchildAddedHandler(XBaseObject*) override {}
    void XchildRemovedHandler(XBaseObject*) override {}
    void XcontainerSizeChangedHandler(int, int) override {}
    void XcontainerBackgroundChangedHandler(juce::String& colourName, juce::String& imageName) override
    {
        told.add(colourName + "|" + imageName);
    }
    void XcontainerUndoOperationStart() override {}
    void XcontainerUndoOperationEnd() override {}

    juce::StringArray told;
};

/** The element tree of an XML text, through the system's reader. */
inline std::unique_ptr<juce::XmlElement> XparseForTest(const juce::String& text)
{
    return XtestParseXML(text);
}

/** Writes the object's element into a file of the folder; the file's text (empty on failure). */
inline juce::String XwriteToFile(XBaseObject& object, const juce::File& file)
{
    file.deleteFile();
    {
        juce::FileOutputStream stream(file);
        if (!stream.openedOk() || !object.XupdateXML(&stream, true, false, false))
            return {};
    }
    return file.loadFileAsString();
}

/** The component IDs of the container's children, in list order. */
inline std::vector<int> XchildIDs(const XBaseContainer& container)
{
    std::vector<int> ids;
    for (auto* child : container.XgetChildren())
        ids.push_back(child->componentID);
    return ids;
}

/** The display orders of the container's children, in list order. */
inline std::vector<int> XchildOrders(const XBaseContainer& container)
{
    std::vector<int> orders;
    for (auto* child : container.XgetChildren())
        orders.push_back(child->displayOrder);
    return orders;
}

/** The names of the container's named children, in list order. */
inline juce::StringArray XchildNames(const XBaseContainer& container)
{
    juce::StringArray names;
    for (auto* child : container.XgetChildren())
        if (auto* named = dynamic_cast<XNamedComponent*>(child))
            names.add(named->name);
    return names;
}

/** The names of the entries a sorted fill gave, joined with commas. */
template <typename Entry>
juce::String XjoinedNames(const juce::Array<Entry*>& entries)
{
    juce::StringArray names;
    for (auto* entry : entries)
        names.add(entry->name);
    return names.joinIntoString(",");
}
