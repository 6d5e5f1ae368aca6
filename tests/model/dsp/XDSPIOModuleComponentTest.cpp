// The IO modules of a DSP schematic: the label rules of a network output's transmit channels, the
// label of a relabelled point passed on to the container as the device's point, the group-count
// rows of fixed-IO schematics and the drawing of backed points.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "model/component/XIO.h"
#include "model/dsp/XDSPIOModuleComponent.h"
#include "model/object/XPropertyDataList.h"
#include "export/XDxfDocWriter.h"
#include "tests/model/dsp/XDSPLabelRecorder.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
/** An IO module of the module library with groups input (or output) groups, child of parent. */
std::unique_ptr<XDSPIOModuleComponent> xmodule(DormekObjectID id, int groups, XBaseObject* parent = nullptr)
{
    std::unique_ptr<XDSPIOModuleComponent> module(
        dynamic_cast<XDSPIOModuleComponent*>(XBaseObject::XcreateObject(id, parent, nullptr)));
    if (module != nullptr)
    {
        module->numInGroup = groups;
        module->XreConstructIOPointsFromDefinition();
    }
    return module;
}

/** The text as the drawing writes it: every character as \U+ and four hex digits. */
juce::String xdxfText(const juce::String& text)
{
    juce::String encoded;
    for (auto c : text)
        encoded << "\\U+" << juce::String::toHexString((int) c).paddedLeft('0', 4).toUpperCase();
    return encoded;
}
} // namespace

TEST(XDSPIOModuleComponent, TransmitChannelsNeedALabelThatNoOtherLocalAudioInputShows)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    auto sink = xmodule(64, 4); // network output: its inputs are the device's transmit channels
    auto source = xmodule(63, 4);
    ASSERT_TRUE(sink != nullptr && source != nullptr);
    ASSERT_EQ(sink->numInputPoints, 4);
    XIO* first = sink->inputPoints[0];
    sink->inputPoints[2]->ioLabel = "Stage";
    const juce::String shownByDefault = sink->inputPoints[1]->XgetDisplayLabel();
    ASSERT_TRUE(shownByDefault.isNotEmpty());
    const juce::String duplicate = XLiteral::XgetText(225);
    struct Case
    {
        XDSPIOModuleComponent* module;
        XIO* point;
        juce::String label;
        bool accepted;
        juce::String message;
    };
    const Case cases[] = {
        { sink.get(), first, "", false, XLiteral::XgetText(224) },
        { sink.get(), first, "Stage", false, duplicate + "Stage" },
        { sink.get(), first, shownByDefault, false, duplicate + shownByDefault }, // a base label counts
        { sink.get(), first, "stage", true, "" },                                 // case counts
        { sink.get(), first, "  ", true, "" },                                    // blanks are not empty here
        { sink.get(), first, first->XgetDisplayLabel(), true, "" },               // its own label
        { source.get(), source->outputPoints[0], "", true, "" },                  // outputs: the base check
        { source.get(), source->outputPoints[0], source->outputPoints[1]->XgetDisplayLabel(), true, "" },
    };
    ASSERT_EQ(XLiteral::XgetText(224), "Dante Output label cannot be empty. Please retry.");
    for (const Case& c : cases)
    {
        juce::String label = c.label;
        juce::String message;
        EXPECT_EQ(c.module->XtriggerConnectivityComponentCheckLabelName(false, c.point, c.point, label, message),
                  c.accepted)
            << c.label;
        EXPECT_EQ(message, c.message) << c.label;
    }
}

TEST(XDSPIOModuleComponent, ARelabelledPointTellsTheContainerAboutTheDevicePointBehindIt)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    XDSPLabelRecorder container;
    auto source = xmodule(3, 4, &container); // system-audio input: its outputs are device inputs
    ASSERT_NE(source, nullptr);
    juce::var lobby("Lobby");
    ASSERT_TRUE(source->outputPoints[2]->XupdatePropertyAttributes(73, lobby));
    EXPECT_EQ(source->outputPoints[2]->ioLabel, "Lobby");
    ASSERT_EQ(container.changes.size(), 1);
    EXPECT_EQ(container.changes[0], "type 4 behaviour 0 index 2 flag 1 label Lobby");

    // A point that is not the module's own, and a module carrying hardware points, pass nothing on.
    XIO stranger;
    stranger.ioBehavior = DORMEK_IO_OUTPUT;
    juce::String label("Elsewhere");
    source->XtriggerConnectivityComponentPostLabelChangeProcessing(false, &stranger, &stranger, label);
    source->inputPoints.add(nullptr); // a gap in a list is skipped
    source->outputPoints[3]->ioPointType = 14;
    ASSERT_TRUE(source->outputPoints[1]->XupdatePropertyAttributes(73, lobby));
    EXPECT_EQ(container.changes.size(), 1);

    // Without a component as parent nothing goes anywhere.
    auto alone = xmodule(3, 2);
    ASSERT_TRUE(alone->outputPoints[0]->XupdatePropertyAttributes(73, lobby));
    EXPECT_EQ(alone->outputPoints[0]->ioLabel, "Lobby");
}

TEST(XDSPIOModuleComponent, GroupRowsAreHiddenOnFixedIODevicesAndBackedPointsAreDrawnGreen)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    for (int dspType : { 0, 1, 2 })
    {
        auto module = xmodule(3, 4);
        module->dspDeviceType = dspType;
        XPropertyDataList rows;
        EXPECT_TRUE(module->XloadPropertyAttributes(rows, true, false));
        EXPECT_EQ(rows.rows[10].present, dspType != 0) << dspType;
        EXPECT_EQ(rows.rows[11].present, dspType != 0) << dspType;
    }

    XTestAppFolder folder;
    auto draw = [&](XDSPIOModuleComponent& module, const juce::String& fileName) {
        const juce::File file = folder.file(fileName);
        {
            juce::FileOutputStream stream(file);
            juce::Point<int> origin(100, 500);
            unsigned int handle = 1;
            EXPECT_TRUE(module.XprintDXFAttribute(&stream, &origin, nullptr, handle, 0xFF000000u));
        }
        return file.loadFileAsString();
    };
    auto source = xmodule(3, 8);
    const juce::String unbacked = draw(*source, "unbacked.dxf");
    EXPECT_FALSE(unbacked.contains(xdxfText("Active Physical IO")));
    source->physicalOutputConnections = 6;
    const juce::String backed = draw(*source, "backed.dxf");
    // The box, the title above the points and a bar of 10 per backed point, less one.
    const juce::File expectedFile = folder.file("expected.dxf");
    {
        juce::FileOutputStream stream(expectedFile);
        juce::Point<int> origin(100, 500);
        unsigned int handle = 1;
        source->XNamedComponent::XprintDXFAttribute(&stream, &origin, nullptr, handle, 0xFF000000u);
        XDxfDocWriter::XwriteString(&stream, handle, "Active Physical IO",
                                    juce::Point<int>(100 + source->x, 500 - source->y - 25), source->width, 6, 5.0f,
                                    DXF_ALIGN_MIDDLE_CENTRE, 0x00EE33u);
        XDxfDocWriter::XwriteFillRectangle(&stream, handle, juce::Point<int>(116 + source->x, 465 - source->y),
                                           source->width - 32, 59, 3, 0x6F6F6Fu);
    }
    EXPECT_EQ(backed, expectedFile.loadFileAsString());
    EXPECT_TRUE(backed.contains(xdxfText("Active Physical IO")));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(source->outputPoints[i]->labelColour, i < 6 ? XDSPIOModuleComponent::C_backedPointColour
                                                               : XIO::C_defaultLabelColour)
            << i;
}
