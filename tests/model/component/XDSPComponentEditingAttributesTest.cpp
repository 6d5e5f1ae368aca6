#include <cmath>
#include <gtest/gtest.h>
#include "model/dsp/XDSPModuleComponent.h"
#include "model/component/XDSPComponentEditingAttributes.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

namespace
{
/** The attributes' element as written to a real file. */
juce::String xwritten(XComponentEditingAttributes& attributes, const juce::File& file)
{
    file.deleteFile();
    {
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(attributes.XupdateXML(&stream, true, false, false));
    }
    return file.loadFileAsString();
}
} // namespace

TEST(XDSPComponentEditingAttributes, GraphSettingsAreReadInFullAndWrittenWhenNotInitial)
{
    XTestAppFolder app;
    struct XGraphCase
    {
        const char* attributes;
        double maximum, minimum;
        int magnitude, phase;
        const char* writtenBack; // after DEF_ID
    };
    const XGraphCase cases[] = {
        { "", 40, -40, 0, 0, "" },
        { " X=\"10\" GRAPH_MAX=\"20\" GARPH_MIN=\"-60\" GRAPH_SHOW_MAG=\"2\" GRAPH_SHOW_PHASE=\"2\"", 20, -60, 2, 2,
          " X=\"10\" GRAPH_MAX=\"20\" GARPH_MIN=\"-60\" GRAPH_SHOW_MAG=\"2\" GRAPH_SHOW_PHASE=\"2\"" },
        // The minimum under the name spelled like the others is not read.
        { " GRAPH_MIN=\"-60\" GRAPH_MAX=\"32.75\" GRAPH_SHOW_PHASE=\"1\"", 32.75, -40, 0, 1,
          " GRAPH_MAX=\"32.75\" GRAPH_SHOW_PHASE=\"1\"" },
        { " GRAPH_MAX=\"x\" GARPH_MIN=\"-12.5\" GRAPH_SHOW_MAG=\"-1z\"", 0, -12.5, -1, 0,
          " GRAPH_MAX=\"0\" GARPH_MIN=\"-12.5\" GRAPH_SHOW_MAG=\"-1\"" },
        // Read again without graph attributes: nothing of the earlier reads is left.
        { " Y=\"4\"", 40, -40, 0, 0, " Y=\"4\"" },
    };
    XDSPComponentEditingAttributes attributes; // one object: every read sets every field
    attributes.objectID = XDSPComponentEditingAttributes::C_objectID;
    for (const auto& c : cases)
    {
        auto element = XtestParseXML("<EDIT_ATTR" + juce::String(c.attributes) + "/>");
        ASSERT_TRUE(attributes.XloadXMLAttribute(element.get()));
        EXPECT_EQ(attributes.graphMax, c.maximum) << c.attributes;
        EXPECT_EQ(attributes.graphMin, c.minimum) << c.attributes;
        EXPECT_EQ(attributes.showMagnitude, c.magnitude) << c.attributes;
        EXPECT_EQ(attributes.showPhase, c.phase) << c.attributes;
        EXPECT_EQ(xwritten(attributes, app.file("edit.xml")),
                  "\n<EDIT_ATTR DEF_ID=\"231002\"" + juce::String(c.writtenBack) + ">\n</EDIT_ATTR>")
            << c.attributes;
    }
    attributes.graphMax = std::nan("");
    EXPECT_TRUE(xwritten(attributes, app.file("edit.xml")).contains(" GRAPH_MAX=\"nan\""));
}

TEST(XDSPComponentEditingAttributes, ADSPModuleMakesThemOnFirstUseAndReadsAndWritesThemUnderEditAttr)
{
    XTestAppFolder app;
    XDSPModuleDefinition dsp;
    dsp.name = "EQ";
    XDSPModuleComponent fresh;
    fresh.XobjectInitialize();
    auto* made = dynamic_cast<XDSPComponentEditingAttributes*>(fresh.XcreateEditingAttributes());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objectID, 231002);
    EXPECT_EQ(made->parent, &fresh);
    EXPECT_EQ(made->graphMax, 40);
    EXPECT_EQ(fresh.XcreateEditingAttributes(), made);

    XDSPModuleComponent module;
    module.XobjectInitialize();
    module.definition = &dsp;
    auto element = XtestParseXML(juce::String("<M CH_OFFSET_DONE=\"TRUE\"><EDIT_ATTR DEF_ID=\"231002\" GRAPH_MAX=\"12\"/></M>"));
    ASSERT_TRUE(module.XloadXML(element.get()));
    auto* graph = dynamic_cast<XDSPComponentEditingAttributes*>(module.editingAttributes.get());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->graphMax, 12);
    EXPECT_EQ(graph->parent, &module);
    EXPECT_EQ(module.XcreateEditingAttributes(), graph); // kept, not made again
    const auto file = app.file("module.xml");
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(module.XupdateXML(&stream, true, false, false));
    }
    EXPECT_TRUE(file.loadFileAsString().endsWith("\n<EDIT_ATTR DEF_ID=\"231002\" GRAPH_MAX=\"12\">\n</EDIT_ATTR>\n</COMPONENT>"));
}
