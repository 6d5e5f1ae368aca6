#pragma once
// Shared by the point, link and connectivity tests: an equipment box of the system family whose
// points come from its definition (system audio inputs and outputs), an undoable diagram that
// loads such boxes from COMPONENT elements and reconnects their links, a listener that records
// what points tell their views, and small builders.

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>
#include "model/component/XConnectivityComponent.h"
#include "model/component/XLink.h"
#include "model/component/XSystemComponent.h"
#include "model/component/XSystemIO.h"
#include "model/component/XSystemLink.h"
#include "model/container/XNamedContainer.h"
#include "object/XConnectivityObjectDefinition.h"
#include "tests/support/XTestXML.h"

/** Object IDs the tests use. */
constexpr DormekObjectID C_testBoxID = 70000;
constexpr DormekObjectID C_audioPortID = 280004;
constexpr DormekObjectID C_audioCableID = 290004;

/** A box of the system family. Its definition gives inputs and outputs of system audio; the
    rebuild keeps points whose behaviour still fits their place. */
class XTestBox : public XConnectivityComponent
{
public:
    void XobjectInitialize() override
    {
        XConnectivityComponent::XobjectInitialize();
        XsetAllowedPointTags(XComponentVocabulary::C_SystemAllowedInputIO, XComponentVocabulary::C_SystemAllowedOutputIO,
                             XComponentVocabulary::C_SystemAllowedInputOutputIO,
                             XComponentVocabulary::C_SystemPointListLength);
    }

    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override
    {
        return xwrite(stream, "\n<COMPONENT") && XConnectivityComponent::XupdateXML(stream, withContent, second, third)
               && xwrite(stream, "\n</COMPONENT>");
    }

    bool XreConstructIOPointsFromDefinition() override
    {
        ++rebuilds;
        xbuildSide(inputPoints, definedInputs, DORMEK_IO_INPUT);
        xbuildSide(outputPoints, definedOutputs, DORMEK_IO_OUTPUT);
        numInputPoints = definedInputs;
        numOutputPoints = definedOutputs;
        return true;
    }

    int definedInputs = 0;
    int definedOutputs = 0;
    int rebuilds = 0;

private:
    void xbuildSide(juce::Array<XIO*>& points, int count, int behavior)
    {
        while (points.size() > count)
        {
            XIO* last = points.removeAndReturn(points.size() - 1);
            if (last != nullptr)
                last->XdisconnectComponent();
            delete last;
        }
        for (int i = 0; i < count; ++i)
        {
            if (i < points.size() && points[i] != nullptr && points[i]->ioBehavior == behavior)
                continue;
            auto* point = dynamic_cast<XIO*>(XBaseObject::XcreateObject(C_audioPortID, this, nullptr));
            point->ioBehavior = behavior;
            point->XsetPointIndex(i);
            if (i < points.size())
            {
                delete points[i];
                points.set(i, point);
            }
            else
                points.add(point);
        }
    }
};

/** An undoable diagram of boxes, written as TEST_DIAGRAM with COMPONENT children. The boxes are
    test boxes made directly or, with equipmentBoxes set, equipment boxes made by the object factory
    from their DEF_ID; the rest of the load, including reconnecting the links, is the container's
    own. */
class XTestDiagram : public XUndoableContainer
{
public:
    static inline const juce::String C_allowedXMLNode[1] = { "COMPONENT" };

    XTestDiagram()
    {
        acceptedTags = C_allowedXMLNode;
        acceptedTagCount = 1;
        objectID = 130017;
        XobjectInitialize();
    }

    bool XloadContainerXML(juce::XmlElement* element) override
    {
        for (auto* child : element->getChildIterator())
        {
            if (child->getTagName() != "COMPONENT")
                continue;
            if (equipmentBoxes)
            {
                const int id = child->getIntAttribute("DEF_ID");
                std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, this, nullptr));
                auto* component = dynamic_cast<XSystemComponent*>(made.get());
                if (component == nullptr || !component->XloadXML(child))
                    return false;
                made.release();
                XaddChild(component);
                continue;
            }
            auto box = std::make_unique<XTestBox>();
            box->objectID = C_testBoxID;
            box->parent = this;
            box->XobjectInitialize();
            box->definedInputs = defaultInputs;
            box->definedOutputs = defaultOutputs;
            if (!box->XloadXML(child))
                return false;
            XaddChild(box.release());
        }
        return XreConnectChildComponentLinks();
    }

    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override
    {
        return xwrite(stream, "\n<TEST_DIAGRAM") && XBaseObject::XupdateXML(stream, false, second, third)
               && XupdateContainerXML(stream, withContent, second, third) && xwrite(stream, "\n</TEST_DIAGRAM>");
    }

    /** Loaded boxes are equipment boxes of the factory rather than test boxes. */
    bool equipmentBoxes = false;
    /** Point counts of the definition of loaded boxes. */
    int defaultInputs = 2;
    int defaultOutputs = 2;
};

/** A box with its definition's points, added to the diagram (which records the addition). */
inline XTestBox* XaddTestBox(XTestDiagram& diagram, int inputs, int outputs)
{
    auto* box = new XTestBox();
    box->objectID = C_testBoxID;
    box->parent = &diagram;
    box->XobjectInitialize();
    box->definedInputs = inputs;
    box->definedOutputs = outputs;
    box->XreConstructIOPointsFromDefinition();
    diagram.XaddChild(box);
    return box;
}

/** A cable from output point 'from' of source to input 'to' of destination, drawn by the user. */
inline XLink* XdrawTestCable(XTestBox& source, int from, XTestBox& destination, int to)
{
    return dynamic_cast<XLink*>(
        source.XgetOutputPoint(from)->XcreateNewOutputLink(source.componentID, from, destination.componentID, to));
}

/** A plain link made by the factory with point as parent (its owner), not yet held by the point. */
inline std::unique_ptr<XLink> XmakeTestLink(XBaseObject* point, DormekObjectID id = C_audioCableID)
{
    return std::unique_ptr<XLink>(dynamic_cast<XLink*>(XBaseObject::XcreateObject(id, point, nullptr)));
}

/** Records what a point tells its views. */
class XRecordingIOListener : public XIOListener
{
public:
    void XIONewInputAndOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short s, int si, unsigned short d,
                                                      int di) override
    {
        events.add("in-out created " + xends(s, si, d, di));
    }
    void XIONewOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short s, int si, unsigned short d,
                                              int di) override
    {
        events.add("output created " + xends(s, si, d, di));
    }
    void XIOInputAndOutputSourceLinkDeletedHandler(XBaseObject* link) override { events.add("in-out deleted"); }
    void XIOOutputSourceLinkDeletedHandler(XBaseObject* link) override { events.add("output deleted"); }

    juce::StringArray events;

private:
    static juce::String xends(unsigned short s, int si, unsigned short d, int di)
    {
        return juce::String(s) + ":" + juce::String(si) + "->" + juce::String(d) + ":" + juce::String(di);
    }
};

/** Writes the object's element into a file and returns the file's bytes as text. */
inline juce::String XwriteTestObject(XBaseObject& object, const juce::File& file)
{
    file.deleteFile();
    {
        juce::FileOutputStream stream(file);
        if (!stream.openedOk() || !object.XupdateXML(&stream, true, false, false))
            return {};
    }
    return file.loadFileAsString();
}
