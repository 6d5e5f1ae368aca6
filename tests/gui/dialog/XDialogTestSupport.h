#pragma once
// Shared by the design-tool dialog tests: a project read from a real file through the safe reader,
// a listener that records the results a dialog reports when it is not inside a dialog window, and
// the colours the dialogs are drawn with at start-up (the test program sets the design look).

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "core/XXMLUtility.h"
#include "gui/toolkit/XBaseDialog.h"
#include "gui/view/XGUIConstant.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "object/XBaseObject.h"

/** A project read from a file holding the PROJECT element's text; null when it does not read. */
inline std::unique_ptr<XProjectContainer> XreadTestProject(const juce::File& file, const juce::String& projectText)
{
    file.replaceWithText(projectText);
    auto element = XXMLUtility::XparseXMLFile(file);
    std::unique_ptr<XProjectContainer> project(
        dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
    if (element == nullptr || project == nullptr || !project->XloadXML(element.get()))
        return nullptr;
    return project;
}

/** The PROJECT element of a project with the named presets given as (ID, name) pairs. */
inline juce::String XprojectWithPresets(std::initializer_list<std::pair<int, const char*>> presets)
{
    juce::String text = "<PROJECT COMPANY_NAME=\"Acme\" AUTHOR=\"Ann\"><PROJECT_PRESET_LIST>";
    for (const auto& [id, name] : presets)
        text << "<PROJECT_PRESET DEF_ID=\"78101\" ID=\"" << id << "\" NAME=\"" << name << "\"/>";
    return text + "</PROJECT_PRESET_LIST></PROJECT>";
}

/** Records (dialog ID, result) of a dialog shown outside a dialog window. */
struct XDialogResults : XDialogButtonListener
{
    void XdialogButtonPressedHandler(int dialogID, int result) override { results.add(result); }
    juce::Array<int> results;
};

/** The dialog colours as the application sets them at start-up. */
inline void XinitializeDialogLook()
{
    XGUIConstant::XinitializeConstant();
}

/** The instance of a dialog built by its class's accessor, after the colours were set. */
template <class Dialog>
Dialog& XdialogInstance()
{
    XinitializeDialogLook();
    return *Dialog::XgetInstance();
}

