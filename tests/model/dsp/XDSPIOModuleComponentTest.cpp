// The IO modules of a DSP schematic: the label rules of a network output's transmit channels, the
// label of a relabelled point passed on to the container as the device's point, the group-count
// rows of fixed-IO schematics, the labels the device reports, and the drawing of backed points, also
// read back by an independent DXF reader.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "model/component/XIO.h"
#include "model/dsp/XDSPIOModuleComponent.h"
#include "model/dsp/XDSPPhysicalIO.h"
#include "object/XPropertyDataList.h"
#include "export/XDxfDocWriter.h"
#include "tests/model/dsp/XDSPLabelRecorder.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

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

TEST(XDSPIOModuleComponent, OnlyModulesWithoutHardwarePointsPassARelabelOnAndDeviceLabelsStayInRange)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    XTestLogCapture log;
    XDSPLabelRecorder container;
    struct Case
    {
        DormekObjectID id;
        bool output; // relabel an output point (else an input point)
        int index;
        const char* reported; // "" when nothing reaches the container
    };
    const Case cases[] = {
        { 116, true, 1, "" },                                          // card-based input: through its cards
        { 117, false, 3, "" },                                         // card-based output, its local side
        { 3, true, 1, "type 4 behaviour 0 index 1 flag 1 label Desk" }, // fixed-IO input: a device input
        { 4, false, 2, "type 4 behaviour 1 index 2 flag 1 label Desk" }, // fixed-IO output: a device output
        { 73, true, 3, "type 5 behaviour 0 index 3 flag 1 label Desk" },
    };
    for (const Case& c : cases)
    {
        container.changes.clear();
        auto module = xmodule(c.id, 4, &container);
        ASSERT_NE(module, nullptr) << c.id;
        XIO* point = c.output ? module->outputPoints[c.index] : module->inputPoints[c.index];
        juce::var desk("Desk");
        ASSERT_TRUE(point->XupdatePropertyAttributes(73, desk)) << c.id;
        EXPECT_EQ(point->ioLabel, "Desk") << c.id;
        EXPECT_EQ(container.changes.joinIntoString("|"), c.reported) << c.id;
    }
    // The card-based modules carry hardware points on the device side of each channel.
    auto kaltor = xmodule(116, 4);
    EXPECT_NE(dynamic_cast<XDSPPhysicalAudioIO*>(kaltor->inputPoints[0]), nullptr);

    // A point whose number (read from a file) lies beyond the module's points names no device
    // point: nothing goes up.
    container.changes.clear();
    auto source = xmodule(3, 4, &container);
    source->outputPoints[1]->ioPointNum = 4;
    juce::String label("Far");
    source->outputPoints[1]->ioLabel = label;
    source->XtriggerConnectivityComponentPostLabelChangeProcessing(false, source->outputPoints[1],
                                                                   source->outputPoints[1], label);
    EXPECT_TRUE(container.changes.isEmpty());
    EXPECT_EQ(log.count("XDSPIOModuleComponent::XtriggerConnectivityComponentPostLabelChangeProcessing: "
                        "Invalid point number 4"),
              1);
}

TEST(XDSPIOModuleComponent, DeviceLabelsAreStoredAsGivenBlankAsEmptyAndOnlyWithinThePoints)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    auto module = xmodule(3, 4);
    ASSERT_EQ(module->numOutputPoints, 4);
    module->outputPoints[2]->ioLabel = "Old";
    struct Case
    {
        int index;
        juce::String label;
        juce::String stored; // label of output point 2 afterwards
    };
    const Case cases[] = {
        { 2, " Lectern ", " Lectern " }, // as given
        { 2, "  ", "" },                 // blanks only: empty
        { 2, "Desk", "Desk" },
        { -1, "Lost", "Desk" },          // before the points
        { 4, "Lost", "Desk" },           // the point count
        { 1000, "Lost", "Desk" },
    };
    for (const Case& c : cases)
    {
        juce::String label = c.label;
        module->XsetOutputPointLabel(c.index, label);
        EXPECT_EQ(module->outputPoints[2]->ioLabel, c.stored) << c.index << " " << c.label;
    }
    for (int i : { 0, 1, 3 })
        EXPECT_EQ(module->outputPoints[i]->ioLabel, "") << i;
    juce::String input("In");
    module->XsetInputPointLabel(0, input); // the source has no input points
    EXPECT_EQ(module->numInputPoints, 0);
}

TEST(XDSPIOModuleComponent, ADrawingReadByAnIndependentReaderShowsTheBackedPoints)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    XTestAppFolder app;
    juce::String output;
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";
    // The schematic tells an input module of system audio that the device has 6 physical inputs.
    auto source = xmodule(3, 8);
    ASSERT_NE(source, nullptr);
    source->x = 200;
    source->y = 100;
    source->width = 120;
    source->height = 100;
    source->physicalOutputConnections = 6;
    XDxfDocWriter::XbeginDrawing();
    const juce::File file = app.file("entities.txt");
    {
        juce::FileOutputStream stream(file);
        juce::Point<int> origin(0, 1000), size(1000, 1000);
        unsigned int handle = 0x100;
        ASSERT_TRUE(source->XprintDXF(&stream, &origin, &size, handle));
    }
    app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), {}));
    ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
    const juce::var found = juce::JSON::parse(output);
    ASSERT_TRUE(found.isArray()) << output;
    juce::StringArray pointLabels;
    for (int i = 0; i < 8; ++i)
        pointLabels.add(source->outputPoints[i]->XgetDisplayLabel());
    ASSERT_FALSE(pointLabels.contains("Active Physical IO"));
    int titles = 0, greenLabels = 0, otherLabels = 0;
    juce::Array<double> barHeights;
    for (int i = 0; i < found.size(); ++i)
    {
        const juce::var& item = found[i];
        const juce::String type = item["type"].toString();
        if (type == "MTEXT" && item["text"].toString() == "Active Physical IO")
        {
            ++titles;
            EXPECT_EQ((int) item["colour"], 0x00EE33);
            // Centred over the module, on the middle of its 6-unit line.
            EXPECT_EQ((double) item["insert"][0], 200 + 120 / 2.0);
            EXPECT_EQ((double) item["insert"][1], 1000 - 100 - 25 - 3.0);
        }
        else if (type == "MTEXT" && pointLabels.contains(item["text"].toString()))
            // The label colour is the view's ARGB value; its RGB part is what a reader shows.
            (((int) item["colour"] & 0xFFFFFF) == 0x00EE33 ? greenLabels : otherLabels)++;
        else if (type == "HATCH" && (int) item["colour"] == 0x6F6F6F)
        {
            const juce::var box = item["outline"][0]["bbox"];
            barHeights.add((double) box[3] - (double) box[1]);
        }
    }
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(greenLabels, 6);
    EXPECT_EQ(otherLabels, 2);
    ASSERT_EQ(barHeights.size(), 1) << output;
    EXPECT_EQ(barHeights[0], 59.0);
}
