#pragma once
// A schematic on an editing canvas for the point, block and link view tests: an undoable diagram of
// boxes with system audio points (as the model tests build them) that also refuse links closing a
// loop, the canvas over it, and the block, point and link view classes put in the places of the
// system views while a test runs.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"
#include "gui/view/XViewObjectCreators.h"
#include "model/component/XMessageBox.h"
#include "object/XObjectIDTable.h"
#include "tests/model/component/XConnectivityTestSupport.h"

/** View row of system blocks, whose place the test block view takes. */
constexpr DormekObjectID C_testBlockViewID = 501000;

/** A block view with inputs on the left and outputs on the right. */
struct XTestBlockView : XGUIModuleConnectivityComponent
{
    explicit XTestBlockView(XComponent* model) : XGUIModuleConnectivityComponent(model)
    {
        sizeFromModel = true;
        positionFromModel = true;
    }
};

inline const XClassCreator C_schematicTestCreators[] = {
    { "XGUISystemComponent", &XDataCreator<XTestBlockView, XComponent>::C_creator },
    { "XGUISystemAudioIO", &XDataCreator<XGUIIO, XComponent>::C_creator },
    { "XGUISystemLink", &XDataCreator<XGUILink, XComponent>::C_creator },
};

/** A box whose links are checked for loops: following the output links from the box must not
    reach the proposed source. */
class XLoopBox : public XTestBox
{
public:
    bool XcheckLinkLoop(XComponent* start, bool flag, unsigned int stamp) override
    {
        if (stamp == loopStamp)
            return true;
        loopStamp = stamp;
        if (start == this)
            return false;
        for (auto* point : outputPoints)
            if (point != nullptr)
                for (auto* link : point->outputLinks)
                    if (link != nullptr && link->dstComponent != nullptr
                        && !link->dstComponent->XcheckLinkLoop(start, flag, stamp))
                        return false;
        return true;
    }
    unsigned int loopStamp = 0;
};

/** Records the boxes shown and answers them. */
struct XRecordingPresenter : XMessageBoxPresenter
{
    bool XpresentModal(const XMessageBoxContent& box) override
    {
        shown.add(box.message);
        return true;
    }
    void XpresentNonModal(const XMessageBoxContent& box) override { shown.add(box.message); }
    bool XpresentTextInput(const XMessageBoxContent& box, juce::String& text) override
    {
        shown.add(box.message);
        if (!answer.isNotEmpty())
            return false;
        text = answer;
        return true;
    }
    juce::StringArray shown;
    juce::String answer;
};

/** Drags the selected points of carrier's side onto target as the canvas does and answers the
    interest check; drops them when drop is set and the target took an interest. */
inline bool XdragPointsOnto(XGUIIO& carrier, XGUIIO& target, bool drop)
{
    juce::var description;
    if (!carrier.XprepareDrag(description))
        return false;
    juce::DragAndDropTarget::SourceDetails details(description, &carrier, {});
    const bool interested = target.isInterestedInDragSource(details);
    if (drop && interested)
        target.itemDropped(details);
    else
        target.itemDragExit(details);
    return interested;
}

/** A diagram, the canvas over it and a recording message box presenter. */
class XSchematicFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XObjectIDTable::XregisterCreators(C_schematicTestCreators, 3);
        previousPresenter = XMessageBox::XsetPresenter(&presenter);
        editor = std::make_unique<XBaseEditor>(&diagram);
        editor->setSize(1000, 800);
        diagram.XsetContainerSize(1000, 800);
        editor->XsetContainerSize(1000, 800);
    }

    void TearDown() override
    {
        editor.reset();
        XMessageBox::XsetPresenter(previousPresenter);
        XViewObjectCreators::Xregister();
        XGUIIO::C_draggingDestPoints.clear();
        XGUIIO::C_draggingPoints.clear();
        XGUIIO::C_draggingIO = false;
    }

    /** A box at (x, y) with its points, added to the diagram (the canvas makes its view). */
    XLoopBox* addBox(int x, int y, int inputs, int outputs, int w = 120, int h = 150)
    {
        auto* box = new XLoopBox();
        box->objectID = C_testBoxID;
        box->parent = &diagram;
        box->XobjectInitialize();
        box->guiObjectID = C_testBlockViewID;
        box->x = x;
        box->y = y;
        box->width = w;
        box->height = h;
        box->definedInputs = inputs;
        box->definedOutputs = outputs;
        box->XreConstructIOPointsFromDefinition();
        diagram.XaddChild(box);
        return box;
    }

    XGUIConnectivityComponent* viewOf(XComponent* box)
    {
        return dynamic_cast<XGUIConnectivityComponent*>(editor->XgetChildComponent(box->componentID));
    }

    XGUIIO* output(XComponent* box, int i) { return viewOf(box)->XgetOutputPoints()[i]; }
    XGUIIO* input(XComponent* box, int i) { return viewOf(box)->XgetInputPoints()[i]; }

    /** The link view of output link k of output point i of box. */
    XGUILink* linkView(XComponent* box, int i, int k = 0)
    {
        auto* point = output(box, i);
        return point != nullptr ? dynamic_cast<XGUILink*>(point->outputLinkViews[k]) : nullptr;
    }

    /** A link drawn from output point 'from' of source to input 'to' of destination, through the
        model as a drop would; the canvas shows its view. */
    XGUILink* draw(XLoopBox& source, int from, XLoopBox& destination, int to)
    {
        XdrawTestCable(source, from, destination, to);
        auto* point = output(&source, from);
        return dynamic_cast<XGUILink*>(point->outputLinkViews.getLast());
    }

    /** Drags the selected points of carrier's side onto target and answers the interest check;
        drops them when drop is set. */
    bool dragOnto(XGUIIO& carrier, XGUIIO& target, bool drop) { return XdragPointsOnto(carrier, target, drop); }

    XTestDiagram diagram;
    XRecordingPresenter presenter;
    XMessageBoxPresenter* previousPresenter = nullptr;
    std::unique_ptr<XBaseEditor> editor;
};
