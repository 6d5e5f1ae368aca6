#pragma once
// Shared by the drawing-item tests: an item saved to a real file and read back through the
// system's XML reader, and the entities an item prints read back by the independent DXF reader.

#include <juce_core/juce_core.h>
#include "model/component/XDrawingComponent.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestTools.h"
#include "tests/support/XTestXML.h"

/** The item's element as written to a real file; written is set to XupdateXML's result. */
inline juce::String XwriteTestDrawingItem(XDrawingComponent& item, const juce::File& file, bool* written = nullptr)
{
    file.deleteFile();
    bool result = false;
    {
        juce::FileOutputStream stream(file);
        result = item.XupdateXML(&stream, true, false, false);
    }
    if (written != nullptr)
        *written = result;
    return file.loadFileAsString();
}

/** A new item of class T read from the element of another item written to a file. */
template <class T>
std::unique_ptr<T> XreloadTestDrawingItem(XDrawingComponent& item, const XTestAppFolder& app)
{
    const juce::File file = app.file("item.xml");
    XwriteTestDrawingItem(item, file);
    auto element = XtestParseXML(file);
    if (element == nullptr)
        return nullptr;
    auto loaded = std::make_unique<T>();
    loaded->XobjectInitialize();
    loaded->XloadXML(element.get());
    return loaded;
}

/** The entities that item prints at origin (0, 1000), handles from firstHandle, as the DXF reader
    describes them (JSON array); an empty var (with a skip reason in why) when the reader is missing. */
inline juce::var XprintTestDrawingItem(XDrawingComponent& item, const XTestAppFolder& app, unsigned int firstHandle,
                                       juce::String& why)
{
    juce::String output;
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
    {
        why = "python3-ezdxf is not installed (scripts/deps.sh installs it)";
        return {};
    }
    XDxfDocWriter::XbeginDrawing();
    const juce::File file = app.file("entities.dxf");
    file.deleteFile();
    unsigned int handle = firstHandle;
    juce::Point<int> origin(0, 1000), size(3000, 2000);
    {
        juce::FileOutputStream stream(file);
        item.XprintDXF(&stream, &origin, &size, handle);
    }
    app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), XDxfDocWriter::XgetImageList()));
    if (!XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output))
    {
        why = output;
        return {};
    }
    return juce::JSON::parse(output);
}

/** The entity types of a reader result, joined by blanks. */
inline juce::String XtestDxfTypes(const juce::var& found)
{
    juce::StringArray types;
    for (int i = 0; i < found.size(); ++i)
        types.add(found[i]["type"].toString());
    return types.joinIntoString(" ");
}
