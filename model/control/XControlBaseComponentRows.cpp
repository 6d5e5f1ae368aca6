// The property rows of a widget: what the property sheet shows for the bound parameters, the range
// and the unit, and how an edited row is applied or refused.

#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/component/XMessageBox.h"
#include "model/control/XControlBaseComponent.h"
#include "model/control/XControlProjectNames.h"
#include "object/XParameterDefinition.h"
#include "object/XPropertyDataList.h"

namespace
{
// Message-table entries of refused edits.
constexpr int C_invalidIPMessage = 53;
constexpr int C_removeParameterMessage = 63;
constexpr int C_invalidPortMessage = 143;
constexpr int C_maxBelowMinMessage = 145;
constexpr int C_minAboveMaxMessage = 146;
// Decimals rows offer "None" and 1 to 4 decimals (1-based).
constexpr int C_maxDecimalsEntry = 5;

bool superUser()
{
    return XSystemSetting::C_Singleton.superUser;
}

// Appends the numeric ID so that equal names can be told apart: "Gain" with ID 12 becomes "Gain
// (12)".
juce::String nameWithID(const juce::String& name, int id)
{
    return name + " (" + juce::String(id) + ")";
}

juce::var textList(const juce::StringArray& texts)
{
    juce::Array<juce::var> items;
    for (auto& text : texts)
        items.add(text);
    return juce::var(items);
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Helpers for the widget kinds

juce::String XControlBaseComponent::xcolourFromRow(const juce::var& value)
{
    const juce::String text = value.toString();
    // The default colour is kept as empty text, so its display name is not stored as if it were a
    // colour.
    return text == XUtility::C_defaultColourName ? juce::String() : text;
}

// Climbs the parent chain and returns the nearest object that can name project items. The search
// starts at the parent, not at the widget; a widget without such an ancestor gets null, which
// callers must test.
XControlProjectNames* XControlBaseComponent::xfindProjectNames() const
{
    for (XBaseObject* above = parent; above != nullptr; above = above->parent)
        if (auto* names = dynamic_cast<XControlProjectNames*>(above))
            return names;
    return nullptr;
}

void XControlBaseComponent::xshowRowWarning(int entry)
{
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(entry));
}

void XControlBaseComponent::xaddControlActionValueRow(XPropertyDataList& list, bool readOnly)
{
    const juce::StringArray& texts = XgetParameterStringList();
    const juce::String shown = XgetDSPDisplayStirngFromDisplayRawValue(targetValue);
    // A parameter with named options gets the choice row 27; one without gets row 26, where a
    // number is typed.
    if (texts.isEmpty())
    {
        list.XaddPropertyData(26, readOnly, shown);
        return;
    }
    list.XaddPropertyData(27, readOnly, shown);
    // The option IDs belong to the texts by position. xapplyControlActionOption relies on the same
    // pairing when a text is chosen.
    list.XsetPropertyOptions(27, texts,
                             cachedParameterDefinition != nullptr ? cachedParameterDefinition->optionIDs
                                                                  : C_emptyValueArray());
}

bool XControlBaseComponent::xapplyControlActionNumber(const juce::var& value)
{
    const juce::String text = value.toString();
    // Text that is not a number is refused before conversion, so targetValue keeps its old value.
    if (!XUtility::XisDoubleNumberString(text))
        return false;
    const int raw = XconvertDisplayDoubleToDisplayRawValue(XUtility::XreadDouble(text));
    // An unchanged value returns false and does not mark the design as modified.
    if (raw == targetValue)
        return false;
    targetValue = raw;
    XpropagateParentModifiedState(true);
    return true;
}

bool XControlBaseComponent::xapplyControlActionOption(const juce::var& value)
{
    // The edit arrives as the option's text, so it is turned back into a position; an unknown text
    // gives -1 and is refused.
    const int index = XgetParameterStringList().indexOf(value.toString());
    if (index < 0)
        return false;
    const juce::Array<int>& options =
        cachedParameterDefinition != nullptr ? cachedParameterDefinition->optionIDs : C_emptyValueArray();
    // Option IDs count from 1 and targetValue from 0, so an ID of 0 or less is refused. With texts
    // "Off", "On" and IDs 1, 2, choosing "On" gives index 1, ID 2 and targetValue 1. The size test
    // comes first because the ID list can be shorter than the texts.
    if (index >= options.size() || options[index] <= 0 || options[index] - 1 == targetValue)
        return false;
    targetValue = options[index] - 1;
    XpropagateParentModifiedState(true);
    return true;
}

// ------------------------------------------------------------------------------------------------
// Filling the list

bool XControlBaseComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // The base class adds its rows before those of the widget.
    XDragableComponent::XloadPropertyAttributes(list, first, second);
    const bool locked = xrowLockedUnlessEditable(first, second);
    XControlProjectNames* project = xfindProjectNames();
    // The kind decides which identity type the row helpers expect; each helper casts the first
    // identity and adds nothing if it does not fit.
    switch (controlKind)
    {
    case DORMEK_CONTROL_DSP: xaddDSPRows(list, locked, project); break;
    case DORMEK_CONTROL_3RD_PARTY: xaddThirdPartyRows(list, locked); break;
    case DORMEK_CONTROL_GENERIC: xaddGenericRows(list, locked, project); break;
    case DORMEK_CONTROL_LUA_DRIVER: xaddLuaDriverRows(list, locked, project); break;
    default: break;
    }
    // Range rows are added for all kinds, including those without rows of their own, and under a
    // different lock from the identity rows.
    xaddRangeRows(list, xrowLockedUnlessBoth(first, second));
    return true;
}

void XControlBaseComponent::xaddDSPRows(XPropertyDataList& list, bool locked, XControlProjectNames* project)
{
    auto* first = parameterList.isEmpty() ? nullptr : dynamic_cast<XDSPDormekParameterID*>(parameterList.getFirst());
    if (project == nullptr || first == nullptr)
        return;
    const unsigned short device = first->XgetDeviceProjectPermID();
    const unsigned short module = first->XgetModulePermID();
    const juce::String deviceName = project->XgetProjectDeviceName(device);
    const juce::String paramName =
        nameWithID(project->XgetProjectDeviceModuleParamName(device, module, first->XgetDSPParamID()),
                   first->XgetDSPParamID());
    // This form shows the first identity only, read-only throughout, and leaves out the list of
    // bound parameters.
    if (xshowsPresetParameterRows())
    {
        list.XaddPropertyData(16, true, (int) first->XgetDSPModType());
        list.XaddPropertyData(15, true, paramName);
        list.XaddPropertyData(13, true, deviceName);
        list.XaddPropertyData(14, true, nameWithID(project->XgetProjectDeviceModuleName(device, module), module));
        list.XaddPropertyData(17, true, (int) first->XgetDSPChannelID() + 1);
        list.XaddPropertyData(18, true, (int) first->XgetDSPAuxID() + 1);
        return;
    }
    if (superUser())
        list.XaddPropertyData(161, locked, nonControllable);
    list.XaddPropertyData(16, true, (int) first->XgetDSPModType());
    list.XaddPropertyData(15, true, paramName);
    juce::StringArray entries;
    for (auto* id : parameterList)
    {
        auto* dormek = dynamic_cast<XDSPDormekParameterID*>(id);
        if (dormek == nullptr)
            continue;
        const unsigned short entryDevice = dormek->XgetDeviceProjectPermID();
        const unsigned short entryModule = dormek->XgetModulePermID();
        // One entry per identity, on two lines, such as "Amp" and then "Gain (12): Ch 1 Aux 2" for
        // channel 0 and aux 1.
        entries.add(project->XgetProjectDeviceName(entryDevice) + "\n  "
                    + nameWithID(project->XgetDeviceDSPModuleName(entryDevice, entryModule), entryModule)
                    + ": Ch " + juce::String((int) dormek->XgetDSPChannelID() + 1) + " Aux "
                    + juce::String((int) dormek->XgetDSPAuxID() + 1));
    }
    // Added unlocked, because an edit of this row is how a bound parameter is removed.
    list.XaddPropertyData(19, false, textList(entries));
}

void XControlBaseComponent::xaddThirdPartyRows(XPropertyDataList& list, bool locked)
{
    auto* first = parameterList.isEmpty() ? nullptr : dynamic_cast<XDSP3rdPartyParameterID*>(parameterList.getFirst());
    if (first == nullptr)
        return;
    // The row takes a position counted from 1: 1 stands for no decimals, 3 for two.
    // xapplyIdentityRow subtracts the 1 again.
    list.XaddPropertyData(144, locked, first->dspDecimal + 1);
    list.XaddPropertyData(145, locked, first->displayUnit);
    list.XaddPropertyData(138, locked, first->paramDescName);
    list.XaddPropertyData(139, locked, first->deviceIP);
    list.XaddPropertyData(140, locked, (int) first->port);
    // Shown from 1 like the decimals, while the identity stores it from 0.
    list.XaddPropertyData(141, locked, first->transport + 1);
    list.XaddPropertyData(142, locked, first->keepTCPConnection);
    list.XaddPropertyData(143, locked, first->periodicRead);
}

// project must not be null: it is used without a test, so both callers check it first.
void XControlBaseComponent::xaddGenericControlList(XPropertyDataList& list, XControlProjectNames* project)
{
    juce::StringArray entries;
    for (auto* id : parameterList)
        if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(id))
            entries.add(project->XgetProjectDeviceName(generic->XgetDeviceProjectPermID()) + "\n  "
                        + generic->paramDescName);
    list.XaddPropertyData(19, false, textList(entries));
}

void XControlBaseComponent::xaddGenericRows(XPropertyDataList& list, bool locked, XControlProjectNames* project)
{
    auto* first = parameterList.isEmpty() ? nullptr : dynamic_cast<XDSPGenericParameterID*>(parameterList.getFirst());
    if (project == nullptr || first == nullptr)
        return;
    const bool super = superUser();
    // These two rows follow the super user setting and ignore locked, so an ordinary user sees
    // them read-only.
    list.XaddPropertyData(144, !super, first->dspDecimal + 1);
    list.XaddPropertyData(145, !super, first->displayUnit);
    // With several parameters there is no single device or description to show, so the list takes
    // the place of the rows below.
    if (parameterList.size() >= 2)
    {
        xaddGenericControlList(list, project);
        return;
    }
    list.XaddPropertyData(13, true, project->XgetProjectDeviceName(first->XgetDeviceProjectPermID()));
    list.XaddPropertyData(163, !super, description);
    // The connection rows are for the maker's own support staff only; hiding them is all the
    // setting does.
    if (!super)
        return;
    list.XaddPropertyData(139, locked, first->deviceIP);
    list.XaddPropertyData(143, locked, first->periodicRead);
    list.XaddPropertyData(160, locked, networkDelay);
    list.XaddPropertyData(161, locked, nonControllable);
}

void XControlBaseComponent::xaddLuaDriverRows(XPropertyDataList& list, bool locked, XControlProjectNames* project)
{
    auto* first = parameterList.isEmpty() ? nullptr : dynamic_cast<XDSPGenericParameterID*>(parameterList.getFirst());
    if (first == nullptr)
        return;
    if (parameterList.size() == 1)
    {
        juce::String objectName;
        // The fallback text is for display only; nothing is written to the identity.
        if (!first->XreadKeyAttr(0, objectName))
            objectName = "Unknown object name";
        list.XaddPropertyData(144, locked, first->dspDecimal + 1);
        list.XaddPropertyData(145, locked, first->displayUnit);
        list.XaddPropertyData(163, locked, description);
        list.XaddPropertyData(161, locked, nonControllable);
        list.XaddPropertyData(202, locked, objectName);
        // Only the device name needs the project, so a single binding still shows its other rows
        // without one.
        if (project != nullptr)
            list.XaddPropertyData(13, true, project->XgetProjectDeviceName(first->XgetDeviceProjectPermID()));
        return;
    }
    // With several parameters the list needs device names, so without a project no Lua rows are
    // added at all.
    if (project == nullptr)
        return;
    list.XaddPropertyData(144, locked, first->dspDecimal + 1);
    list.XaddPropertyData(145, locked, first->displayUnit);
    xaddGenericControlList(list, project);
}

void XControlBaseComponent::xaddRangeRows(XPropertyDataList& list, bool locked)
{
    // Works on copies, so showing the rows leaves the widget's own limits unchanged.
    int shownMax = maxValue;
    int shownMin = minValue;
    int shownStep = stepValue;
    if (auto* definition = cachedParameterDefinition)
    {
        // The shown range is where the widget's range and the definition's overlap: a widget
        // maximum of 500 against a definition maximum of 100 shows 100, while maxValue stays 500.
        shownMax = juce::jmin(shownMax, definition->maximum);
        shownMin = juce::jmax(shownMin, definition->minimum);
        // The definition's step is the finest one shown: a widget step of 1 against 5 shows 5, a
        // widget step of 10 stays 10.
        if (stepValue == C_unsetStep || stepValue < definition->step)
            shownStep = definition->step;
    }
    list.XaddPropertyData(95, locked, showUnit);
    list.XaddPropertyData(23, locked, XgetDSPDisplayStirngFromDisplayRawValue(shownMax));
    list.XaddPropertyData(24, locked, XgetDSPDisplayStirngFromDisplayRawValue(shownMin));
    list.XaddPropertyData(25, locked, XgetDSPDisplayStirngFromDisplayRawValue(shownStep));
}

// ------------------------------------------------------------------------------------------------
// Applying an edit

bool XControlBaseComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // False from the base class can mean "not my row" as well as "nothing changed", so the search
    // goes on.
    if (XDragableComponent::XupdatePropertyAttributes(id, value))
        return true;
    // Three answers: below 0 means the row belongs to someone else, 0 that it was refused or
    // unchanged, 1 that it was changed.
    const int applied = xapplyParameterRow(id, value);
    if (applied >= 0)
        return applied == 1;
    bool changed = false;
    switch (id)
    {
    case 95:
        changed = (bool) value != showUnit;
        if (changed)
        {
            // Stored before the display text is renewed, so that the renewal sees the new setting.
            showUnit = (bool) value;
            XforceUpdateDisplayString();
        }
        break;
    case 160:
        changed = (int) value != networkDelay;
        networkDelay = (int) value;
        break;
    case 161:
        changed = (bool) value != nonControllable;
        nonControllable = (bool) value;
        break;
    // Returns directly, past the common step below, because xapplyIdentityRow marks the design as
    // modified itself.
    default: return xapplyIdentityRow(id, value) == 1;
    }
    if (changed)
        XpropagateParentModifiedState(true);
    return changed;
}

int XControlBaseComponent::xapplyParameterRow(DormekPropertyID id, juce::var& value)
{
    if (id == 23 || id == 24 || id == 25)
        return xapplyRangeRow(id, value) ? 1 : 0;
    if (id != 19)
        return -1;
    // For row 19 the value is no text but the position in parameterList of the parameter to
    // remove.
    const int index = (int) value;
    // The last remaining parameter cannot be removed through this row, and a position outside the
    // list is ignored without a warning.
    if (parameterList.size() < 2 || index < 0 || index >= parameterList.size())
        return 0;
    if (!XremoveDSPParameter(parameterList[index]))
    {
        xshowRowWarning(C_removeParameterMessage);
        return 0;
    }
    // The cached definition and identity may belong to the removed parameter, so the cache is
    // renewed before the change is reported.
    XupdateDSPParameterCache();
    XpropagateParentModifiedState(true);
    return 1;
}

bool XControlBaseComponent::xapplyRangeRow(DormekPropertyID id, const juce::var& value)
{
    const juce::String text = value.toString();
    if (!XUtility::XisDoubleNumberString(text))
        return false;
    // Converted without the limit check, because the new limit may lie outside the present range:
    // a value held to 0..100 could never raise the maximum to 200.
    const int raw = XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(XUtility::XreadDouble(text));
    // The step is the only one of the three that is not compared with the limits.
    if (id == 25)
    {
        if (raw == stepValue)
            return false;
        stepValue = raw;
    }
    else if (id == 23)
    {
        if (raw == maxValue)
            return false;
        // Equality is refused too. Together with the test for the minimum, this keeps an edit from
        // making maxValue - minValue 0, the divisor in xlinearWidgetToDevice.
        if (raw <= minValue)
        {
            xshowRowWarning(C_maxBelowMinMessage);
            return false;
        }
        maxValue = raw;
        // Called once the new limit is stored, and not for a refused or unchanged one.
        xupdateLuaControlParameterMaxMinFromUI();
    }
    else
    {
        if (raw == minValue)
            return false;
        if (raw >= maxValue)
        {
            xshowRowWarning(C_minAboveMaxMessage);
            return false;
        }
        minValue = raw;
        xupdateLuaControlParameterMaxMinFromUI();
    }
    XpropagateParentModifiedState(true);
    return true;
}

// Applies a row to the first bound identity only. The casts below leave at most one of thirdParty
// and generic set, and a row whose identity is null returns 0. This is how a row meant for another
// widget kind is turned away.
int XControlBaseComponent::xapplyIdentityRow(DormekPropertyID id, juce::var& value)
{
    XDSPParameterID* firstID = parameterList.isEmpty() ? nullptr : parameterList.getFirst();
    auto* thirdParty = controlKind == DORMEK_CONTROL_3RD_PARTY ? dynamic_cast<XDSP3rdPartyParameterID*>(firstID) : nullptr;
    auto* generic = controlKind == DORMEK_CONTROL_GENERIC || controlKind == DORMEK_CONTROL_LUA_DRIVER
                        ? dynamic_cast<XDSPGenericParameterID*>(firstID)
                        : nullptr;
    const bool lua = controlKind == DORMEK_CONTROL_LUA_DRIVER;
    const juce::String text = value.toString();
    bool changed = false;
    // Each field edit goes through this helper, so changed takes the result of xassign and an edit
    // without effect is not reported.
    auto assign = [&changed](auto& field, auto newValue) { changed = xassign(field, newValue); };
    switch (id)
    {
    case 138:
        if (thirdParty == nullptr)
            return 0;
        assign(thirdParty->paramDescName, text);
        break;
    case 139:
    {
        // Picks the field by pointer, so the address check and the assignment below serve both
        // identity types.
        juce::String* ip = thirdParty != nullptr ? &thirdParty->deviceIP : generic != nullptr ? &generic->deviceIP : nullptr;
        if (ip == nullptr)
            return 0;
        // A conversion result of 0 counts as an invalid address; the stored one is then kept.
        if (XUtility::XconvertStringToIPAddress(text) == 0)
        {
            xshowRowWarning(C_invalidIPMessage);
            return 0;
        }
        assign(*ip, text);
        break;
    }
    case 140:
    {
        if (thirdParty == nullptr)
            return 0;
        const int port = (int) value;
        // Checked while still a signed int: after the cast, -1 would be 4294967295.
        if (port < 1 || port > 65535)
        {
            xshowRowWarning(C_invalidPortMessage);
            return 0;
        }
        assign(thirdParty->port, (unsigned int) port);
        break;
    }
    case 141:
        if (thirdParty == nullptr)
            return 0;
        // Undoes the offset of the row: the first entry is stored as 0.
        assign(thirdParty->transport, (int) value - 1);
        break;
    case 142:
        if (thirdParty == nullptr)
            return 0;
        assign(thirdParty->keepTCPConnection, (bool) value);
        break;
    case 143:
        // Lua driver identities are cast to the generic type as well, so lua has to be tested to
        // refuse this row for them.
        if (thirdParty != nullptr)
            assign(thirdParty->periodicRead, (bool) value);
        else if (generic != nullptr && !lua)
            assign(generic->periodicRead, (bool) value);
        else
            return 0;
        break;
    case 144:
    {
        // Entries above 5 are refused; entry 3 is stored as 2 decimals.
        int* decimals = thirdParty != nullptr ? &thirdParty->dspDecimal : generic != nullptr ? &generic->dspDecimal : nullptr;
        if (decimals == nullptr || (int) value > C_maxDecimalsEntry)
            return 0;
        // Choosing the present entry again still counts as an edit.
        *decimals = (int) value - 1;
        changed = true;
        break;
    }
    case 145:
    {
        if (thirdParty == nullptr && generic == nullptr)
            return 0;
        juce::String unit = text;
        bool unitChanged = false;
        if (thirdParty != nullptr)
            thirdParty->XsetDisplayUnit(unit, unitChanged);
        else
            generic->XsetDisplayUnit(unit, unitChanged);
        // The shown text is rebuilt from displayRawValue at once, so the new unit appears without
        // waiting for the next value.
        displayString = thirdParty != nullptr ? thirdParty->XconvertUIRawToUIString(displayRawValue)
                                              : generic->XconvertUIRawToUIString(displayRawValue);
        if (showUnit)
            displayString += unit;
        changed = true;
        break;
    }
    case 163:
        if (generic == nullptr)
            return 0;
        assign(description, text);
        break;
    case 202:
        // The object name exists for Lua driver widgets only, though generic widgets share the
        // identity type.
        if (generic == nullptr || !lua)
            return 0;
        // Writes the same key attribute 0 that xaddLuaDriverRows reads for this row.
        changed = generic->XreplaceKeyAttr(0, text);
        break;
    default: return 0;
    }
    // The one place that marks the design as modified for these rows; the early returns above skip
    // it.
    if (changed)
        XpropagateParentModifiedState(true);
    return changed ? 1 : 0;
}
