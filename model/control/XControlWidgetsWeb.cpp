// The control widgets on a web page: each kind opens its script entry, has the common record
// written, adds its own members, closes the entry and writes its HTML block, whose empty elements
// the device's kind scripts turn into a live control.

#include "core/XUtility.h"
#include "core/XWebText.h"
#include "model/component/XWebPageRows.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlDialComponent.h"
#include "model/control/XControlLedComponent.h"
#include "model/control/XControlMeterComponent.h"
#include "model/control/XControlPresetButtonComponent.h"
#include "model/control/XControlTextBoxComponent.h"
#include "model/control/XWidgetWebRows.h"

namespace
{
/** A design text as the content of a quoted script string. */
juce::String xscript(const juce::String& text)
{
    // A raw double quote inside a design text would end the script string early, so names, labels
    // and colours pass through here before they are set between quotes.
    return XWebText::XescapeScriptText(text);
}

/** A button text: line feeds made blanks, then escaped. */
juce::String xlabel(const juce::String& text)
{
    return xscript(XUtility::XconvertLabelStringToWebLabelString(text));
}

// Dial type 12 shares the script kind "OptionDial" but is not this number, so it gets no option
// members ahead of the common record.
constexpr int C_optionDial = 7;
// An option label equal to this whole word asks for dynamicOptions:true in place of a fixed list
// of entries.
constexpr const char* C_dynamicOptions = "dynamic";
} // namespace

namespace
{
/** Opens the widget's script entry (index from the counter, which is raised), writes its kind and
    name and the members it places ahead, then has the common record written; its result. */
bool xwriteEntry(XControlBaseComponent& widget, juce::FileOutputStream* html, juce::FileOutputStream* script,
                 XWebControlMap& controls, int& pageIndex, int& counter, const juce::String& kind,
                 const juce::String& before = {})
{
    // The entry takes the counter's value before the raise: at 4 it becomes entry 4 and the next
    // widget gets 5. The raise stands even when the common record is refused, and the entry then
    // stays without its end.
    const int index = counter++;
    XWebText::Xwrite(script, XWebPageRows::C_entryBegin + juce::String(index) + XWebPageRows::C_entryOpen);
    XWebText::Xwrite(script, "objType:\"" + kind + "\", objName:\"" + widget.XwebName() + "\", \n");
    // These members land between the name, which ends in a comma, and the common record, so the
    // text has to bring its own closing comma, as "dynamicOptions:true,\n" does.
    if (before.isNotEmpty())
        XWebText::Xwrite(script, before);
    // The qualified name runs the base's version directly. A plain virtual call would come back to
    // the widget's override, which called this helper, and recurse without end.
    return widget.XControlBaseComponent::XgenerateWebFiles(html, script, controls, pageIndex, counter);
}

/** One HTML row of the widget: its name for "{id}", and "readonly" or "disabled" where the row
    asks for them when the widget takes no input. */
void xwriteRow(const XControlBaseComponent& widget, juce::FileOutputStream* html, const char* row)
{
    // A mark the row does not carry is left out of account, and one that occurs twice, like the id
    // in the simple dial's thumb row, is replaced in both places.
    XWebText::Xwrite(html, juce::String(row)
                               .replace(XWebPageRows::C_idStem, widget.XwebName())
                               .replace("{readonly}", widget.nonControllable ? "readonly" : "")
                               .replace("{disabled}", widget.nonControllable ? "disabled" : ""));
}
} // namespace

// A dial type outside the table still gets a script entry, with an empty kind, but no HTML block.
// False comes back only when the common record is refused, and then no HTML has been written.
bool XControlDialComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                              XWebControlMap& controls, int& pageIndex, int& counter)
{
    // Types count from 1 and the table from 0: type 12 reads C_dials[11], while 0 and 13 give a
    // null dial.
    const bool known = dialType >= 1 && dialType <= 12;
    const XWidgetWebRows::Dial* dial = known ? &XWidgetWebRows::C_dials[dialType - 1] : nullptr;
    juce::String options;
    if (dialType == C_optionDial && controlKind == DORMEK_CONTROL_LUA_DRIVER && optionLabel.isNotEmpty())
    {
        if (optionLabel == C_dynamicOptions)
            options = "dynamicOptions:true,\n";
        else
        {
            // Every break character separates: two in a row, or one at either end, give an empty entry.
            juce::StringArray entries;
            entries.addTokens(optionLabel, " \n\r\t", "");
            juce::StringArray quoted;
            // The label "Low\nMid High" ends up as mapStr:true, str:["Low", "Mid", "High"]; each
            // entry is escaped on its own, so the quotes and commas around it stay script syntax.
            for (const auto& entry : entries)
                quoted.add("\"" + xscript(entry) + "\"");
            if (!quoted.isEmpty())
                options = "mapStr:true, str:[" + quoted.joinIntoString(", ") + "],\n";
        }
    }
    if (!xwriteEntry(*this, html, script, controls, pageIndex, counter, dial != nullptr ? dial->kind : "", options))
        return false;
    // The two simple sliders and the simple round dial are the types that carry a knob and a rail
    // colour.
    if (dialType >= 9 && dialType <= 11)
    {
        // The common record leaves no comma behind it, so members added after it begin with one; a
        // widget that adds none can close its entry at once.
        XWebText::Xwrite(script, ",\n");
        XWebText::Xwrite(script, "objKnobColor:\"" + xscript(knobColour) + "\", objRailColor:\"" + xscript(railColour) + "\"");
    }
    XWebText::Xwrite(script, XWebPageRows::C_entryEnd);
    if (dial != nullptr)
    {
        XWebText::Xwrite(html, dial->comment);
        for (int row : dial->rows)
        {
            // Unused places of the row list are 0, which ends the block before C_dialRows[0], a
            // null pointer, could be read.
            if (row == 0)
                break;
            xwriteRow(*this, html, XWidgetWebRows::C_dialRows[row]);
        }
    }
    return true;
}

// The table row decides which members follow the common record. With an unknown button type the
// entry is closed right after that record and no HTML is written.
bool XControlButtonComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                                XWebControlMap& controls, int& pageIndex, int& counter)
{
    const XWidgetWebRows::Button* button =
        buttonType >= 1 && buttonType <= 13 ? &XWidgetWebRows::C_buttons[buttonType - 1] : nullptr;
    if (!xwriteEntry(*this, html, script, controls, pageIndex, counter, button != nullptr ? button->kind : "", {}))
        return false;
    if (button != nullptr)
    {
        // Picture members come first: one image for type 7, an off and an on image for types 8 and
        // 12, none for the others.
        if (button->pictures == 1)
        {
            XWebText::Xwrite(script, ",\n");
            XWebText::Xwrite(script, "image:\"" + xscript(offImageName) + "\"");
        }
        else if (button->pictures == 2)
        {
            XWebText::Xwrite(script, ",\n");
            XWebText::Xwrite(script, "image:\"" + xscript(offImageName) + "\", onImage:\"" + xscript(onImageName) + "\"");
        }
        XWebText::Xwrite(script, ",\n");
        // Kinds with two states get both labels, the off colour and the reverse flag; the others
        // get one label and the value they send.
        if (button->onOff)
            XWebText::Xwrite(script, "objLabel:\"" + xlabel(offText) + "\", objOnLabel:\"" + xlabel(onText)
                                         + "\", objOffColor:\"" + xscript(offColour)
                                         + "\", reverse:" + (reverse ? "true" : "false") + "\n");
        else
            XWebText::Xwrite(script, "objLabel:\"" + xlabel(offText) + "\", actionValue:" + juce::String(targetValue) + "\n");
    }
    XWebText::Xwrite(script, XWebPageRows::C_entryEnd);
    if (button != nullptr)
    {
        XWebText::Xwrite(html, button->comment);
        for (const char* row : XWidgetWebRows::C_buttonRows)
            xwriteRow(*this, html, row);
    }
    return true;
}

// Unlike the button, a meter of unknown type still writes its colour members; only its kind is
// empty and its HTML left out.
bool XControlMeterComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                               XWebControlMap& controls, int& pageIndex, int& counter)
{
    const XWidgetWebRows::Meter* meter = meterType >= 1 && meterType <= 4 ? &XWidgetWebRows::C_meters[meterType - 1] : nullptr;
    if (!xwriteEntry(*this, html, script, controls, pageIndex, counter, meter != nullptr ? meter->kind : "", {}))
        return false;
    XWebText::Xwrite(script, ",\n");
    XWebText::Xwrite(script, "objLEDColor:\"" + xscript(ledColour) + "\", objLEDOffColor:\"" + xscript(ledOffColour) + "\"");
    XWebText::Xwrite(script, XWebPageRows::C_entryEnd);
    // Peak meters use the same block as the plain ones, so types 1 and 3 write equal rows. Both
    // tables must keep the same length: with different lengths the conditional would yield a
    // pointer, over which this loop does not compile.
    if (meter != nullptr)
        for (const char* row : meter->vertical ? XWidgetWebRows::C_verticalMeterRows : XWidgetWebRows::C_horizontalMeterRows)
            xwriteRow(*this, html, row);
    return true;
}

bool XControlLedComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                             XWebControlMap& controls, int& pageIndex, int& counter)
{
    if (!xwriteEntry(*this, html, script, controls, pageIndex, counter, XWidgetWebRows::C_ledKind, {}))
        return false;
    XWebText::Xwrite(script, ",\nreverse:" + juce::String(reverse ? "true" : "false") + ", threshold:"
                                 + juce::String(threshold) + ", ledColor:\"" + xscript(ledColour) + "\"\n");
    XWebText::Xwrite(script, XWebPageRows::C_entryEnd);
    // Rows 0 to 4 end with the opened value holder. The value row must follow next, because it
    // closes that holder, and row 5 comes last to close the whole object.
    for (int row = 0; row < 5; ++row)
        xwriteRow(*this, html, XWidgetWebRows::C_ledRows[row]);
    xwriteRow(*this, html, nonControllable ? XWidgetWebRows::C_ledValueReadOnly : XWidgetWebRows::C_ledValue);
    xwriteRow(*this, html, XWidgetWebRows::C_ledRows[5]);
    return true;
}

bool XControlPresetButtonComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                                      XWebControlMap& controls, int& pageIndex, int& counter)
{
    if (!xwriteEntry(*this, html, script, controls, pageIndex, counter, XWidgetWebRows::C_presetKind, {}))
        return false;
    // A preset button recalls through its parameter: without one its entry is refused, and the
    // page with it.
    if (parameterList.size() <= 0)
        return false;
    XWebText::Xwrite(script, ",\n");
    // The device list is written only when the flag is set and there is at least one ID. It stands
    // ahead of presetID, hence its own closing comma.
    if (toAllDevices && !allDeviceIDs.isEmpty())
    {
        juce::StringArray devices;
        for (auto id : allDeviceIDs)
            devices.add("0x" + XWebText::XdeviceIDText((juce::uint64) id));
        XWebText::Xwrite(script, "toAllDevice:true, deviceList:[" + devices.joinIntoString(", ") + "],\n");
    }
    XWebText::Xwrite(script, "presetID:" + juce::String((unsigned int) presetID) + ", presetNameString:\""
                                 + xscript(presetName) + "\"\n");
    XWebText::Xwrite(script, XWebPageRows::C_entryEnd);
    for (const char* row : XWidgetWebRows::C_presetRows)
        xwriteRow(*this, html, row);
    return true;
}

// A text box has no members of its own, so its entry closes straight after the common record; the
// input row is again chosen between two fixed forms and put before the closing row.
bool XControlTextBoxComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                                 XWebControlMap& controls, int& pageIndex, int& counter)
{
    if (!xwriteEntry(*this, html, script, controls, pageIndex, counter, XWidgetWebRows::C_textBoxKind, {}))
        return false;
    XWebText::Xwrite(script, XWebPageRows::C_entryEnd);
    for (int row = 0; row < 3; ++row)
        xwriteRow(*this, html, XWidgetWebRows::C_textBoxRows[row]);
    xwriteRow(*this, html, nonControllable ? XWidgetWebRows::C_textBoxValueReadOnly : XWidgetWebRows::C_textBoxValue);
    xwriteRow(*this, html, XWidgetWebRows::C_textBoxRows[3]);
    return true;
}
