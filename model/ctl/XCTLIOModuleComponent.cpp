/*
 * Couples one device parameter to the control logic for three kinds of value: logic, numeric and
 * raw bytes. XattachValueProxy takes a counted hold on the parameter's proxy; a pass then forwards
 * a changed "Control" input to that proxy and afterwards puts the proxy's cached value on "Read".
 * The base holds the proxy, the ranges and the sending, while the derived classes convert the
 * values and keep lastValue. Attaching, releasing and the passes share processLock. Without a
 * proxy a pass moves no values, so attaching has to come first.
 */
#include "model/ctl/XCTLIOModuleComponent.h"
#include <cmath>
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/control/XControlBaseComponent.h"
#include "object/XParameterDefinition.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"

const juce::String XCTLIOModuleComponent::C_uiMaxTag(" UI_MAX=\"");
const juce::String XCTLIOModuleComponent::C_uiMinTag(" UI_MIN=\"");
const juce::String XCTLIOModuleComponent::C_uiStepTag(" UI_STEP=\"");
const juce::String XCTLIOModuleComponent::C_dspMaxTag(" DSP_MAX=\"");
const juce::String XCTLIOModuleComponent::C_dspMinTag(" DSP_MIN=\"");

namespace
{
/** The reported parameter of every bridge: (9, 255, 0, 0). */
constexpr unsigned char C_valueModType = 9;
constexpr unsigned char C_valueParameter = 0;

/** "Control" is input 0, "Read" output 0. */
constexpr int C_controlPin = 0;
constexpr int C_readPin = 0;

/** The step of the control, or the definition's when the control has none or a finer one. */
int xeffectiveStep(const XControlBaseComponent& control, int definitionStep)
{
    // A control may be coarser than the definition but not finer: with a definition step of 5, a
    // control step of 1 gives 5 and one of 10 gives 10.
    return control.stepValue == XControlBaseComponent::C_unsetStep || control.stepValue < definitionStep
               ? definitionStep
               : control.stepValue;
}
} // namespace

//==================================================================================================
// The bridge base

XCTLIOModuleComponent::~XCTLIOModuleComponent()
{
    XreleaseValueProxy();
}

void XCTLIOModuleComponent::XobjectInitialize()
{
    XCTLCompilableComponent::XobjectInitialize();
    dspMax = C_defaultDSPMax;
    dspMin = C_defaultDSPMin;
    uiMax = C_defaultUIMax;
    uiMin = C_defaultUIMin;
    uiStep = C_defaultUIStep;
    XreleaseValueProxy();
}

void XCTLIOModuleComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XCTLCompilableComponent::XobjectClone(target, deep);
    if (dynamic_cast<XCTLIOModuleComponent*>(target) == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XCTLIOModuleComponent::XobjectClone: Invalid object type!");
}

bool XCTLIOModuleComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XCTLCompilableComponent::XloadXMLAttribute(element);
    // Without an element the ranges keep what they had; with one, an absent attribute sets the
    // default rather than leaving the old value.
    if (element == nullptr)
        return true;
    auto readDouble = [element](const char* name, double absent) {
        return element->hasAttribute(name) ? XUtility::XreadDouble(element->getStringAttribute(name)) : absent;
    };
    auto readInt = [element](const char* name, int absent) {
        return element->hasAttribute(name) ? XXMLUtility::XatoiText(element->getStringAttribute(name)) : absent;
    };
    uiMax = readDouble("UI_MAX", C_defaultUIMax);
    uiMin = readDouble("UI_MIN", C_defaultUIMin);
    uiStep = readDouble("UI_STEP", C_defaultUIStep);
    dspMax = readInt("DSP_MAX", C_defaultDSPMax);
    dspMin = readInt("DSP_MIN", C_defaultDSPMin);
    return true;
}

bool XCTLIOModuleComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XCTLCompilableComponent::XupdateXMLAttribute(stream, second, third)
           && xwrite(stream, C_uiMaxTag + juce::String(uiMax) + C_endQuote)
           && xwrite(stream, C_uiMinTag + juce::String(uiMin) + C_endQuote)
           && xwrite(stream, C_uiStepTag + juce::String(uiStep) + C_endQuote)
           && xwrite(stream, C_dspMaxTag + juce::String(dspMax) + C_endQuote)
           && xwrite(stream, C_dspMinTag + juce::String(dspMin) + C_endQuote);
}

bool XCTLIOModuleComponent::XneedToProcessModule(bool*)
{
    // The device's value is polled from the proxy during the pass, so a change of it raises no
    // input flag; waiting for ioChanged would leave "Read" out of date.
    return true;
}

void XCTLIOModuleComponent::XcleanupProcessControl()
{
    XreleaseValueProxy();
}

bool XCTLIOModuleComponent::XattachValueProxy(long long deviceKey)
{
    const juce::ScopedLock hold(processLock);
    // Releasing first keeps the use counts balanced when attaching again, and means that a failed
    // attach leaves no proxy instead of the earlier one. XreleaseValueProxy takes processLock a
    // second time, which works because juce::CriticalSection is re-entrant.
    XreleaseValueProxy();
    if (boundParameter == nullptr)
        return false;
    valueProxy = XDSPProxyManager::XgetInstance()->XholdDSPProxyObject(deviceKey, boundParameter.get());
    return valueProxy != nullptr;
}

void XCTLIOModuleComponent::XreleaseValueProxy()
{
    const juce::ScopedLock hold(processLock);
    // Gives back the one use count taken by XholdDSPProxyObject. The pointer is nulled under the
    // same lock, so the destructor, cleanup and initialisation can all call this without giving
    // the count back twice.
    if (valueProxy != nullptr)
        valueProxy->XdecreaseUseCount();
    valueProxy = nullptr;
}

int XCTLIOModuleComponent::xchangedControlSlot(bool* ioValid, bool* ioChanged) const
{
    const int slot = xinputSlot(C_controlPin);
    return slot > 0 && ioValid[slot] && ioChanged[slot] ? slot : -1;
}

void XCTLIOModuleComponent::xsend(const juce::var& value)
{
    if (valueProxy == nullptr || !valueProxy->XisProxyOnline())
        return;
    juce::var copy(value);
    valueProxy->XupdateNetwork(copy, false);
}

void XCTLIOModuleComponent::xshowDeviceValue(const juce::var& value, bool differs, const juce::String& text,
                                             juce::var** ioValues, bool* ioValid, bool* ioChanged,
                                             juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues)
{
    const int read = xoutputSlot(C_readPin);
    if (read < 0)
        return;
    *ioValues[read] = value;
    // ioValid has to be read before it is set below: an empty slot counts as changed even when the
    // value equals lastValue, so the first device value gets passed on.
    if (!ioValid[read] || differs)
    {
        ioChanged[read] = true;
        xreport(reportTargets, reportValues, &stateTarget, text);
    }
    ioValid[read] = true;
}

void XCTLIOModuleComponent::xbuildStateTarget()
{
    stateTarget = xcontrolString(C_valueModType, C_moduleChannel, 0, C_valueParameter);
}

//==================================================================================================
// Logic

void XCTLLogicIOModuleComponent::XinitializeProcessControl()
{
    lastValue = (bool) xcurrentValue(C_valueModType, C_moduleChannel, 0, C_valueParameter);
    xbuildStateTarget();
    XrequestProcess();
}

void XCTLLogicIOModuleComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                       juce::Array<juce::String*>& reportTargets,
                                                       juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    if (valueProxy != nullptr)
    {
        const int control = xchangedControlSlot(ioValid, ioChanged);
        if (control > 0)
        {
            const bool v = (bool) *ioValues[control];
            if (v != lastValue)
            {
                lastValue = v;
                xwriteOutput(C_readPin, v, ioValues, ioValid, ioChanged);
                xreport(reportTargets, reportValues, &stateTarget, xboolText(v));
            }
            // Sending hangs on the changed flag alone, so an input that repeats lastValue still
            // goes to the proxy.
            xsend(v ? dspMax : dspMin);
        }
        if (valueProxy->XhasValue())
        {
            // The device's value is taken after the input, so it decides what lastValue and "Read"
            // hold at the end of the pass. With a range of 0 to 1, a cached 0 gives false, while 1
            // or 7 gives true and sends 1 back.
            const bool state = (int) valueProxy->XgetCachedValue() != dspMin;
            const bool previous = lastValue;
            lastValue = state;
            xshowDeviceValue(state, state != previous, xboolText(state), ioValues, ioValid, ioChanged, reportTargets,
                             reportValues);
            xsend(state ? dspMax : dspMin);
        }
    }
    xfinishPass();
}

bool XCTLLogicIOModuleComponent::XcheckDSPRange(XControlBaseComponent* control)
{
    // Widened to 64 bits before subtracting, since a range such as -2147483648 to 2147483647 would
    // overflow an int.
    return control != nullptr && (juce::int64) control->XgetDSPMaxValue() - control->XgetDSPMinValue() == 1;
}

bool XCTLLogicIOModuleComponent::XupdateDSPRange(XControlBaseComponent* control)
{
    if (control == nullptr)
        return false;
    if (const auto* definition = control->cachedParameterDefinition)
    {
        // The span test comes before any assignment, so a refused control leaves the ranges
        // untouched.
        if ((juce::int64) definition->maximum - definition->minimum != 1)
            return false;
        // The UI range is the overlap of control and definition, while the DSP range is the
        // definition's alone: definition 0 to 1 with control 0 to 10 gives uiMax 1 and dspMax 1.
        uiMax = std::min(definition->maximum, control->maxValue);
        uiMin = std::max(control->minValue, definition->minimum);
        uiStep = xeffectiveStep(*control, definition->step);
        dspMax = definition->maximum;
        dspMin = definition->minimum;
        return true;
    }
    if (!XcheckDSPRange(control))
        return false;
    uiMax = control->maxValue;
    uiMin = control->minValue;
    uiStep = control->stepValue;
    dspMax = control->XgetDSPMaxValue();
    dspMin = control->XgetDSPMinValue();
    return true;
}

//==================================================================================================
// Numeric

void XCTLNumericIOModuleComponent::XinitializeProcessControl()
{
    lastValue = (double) xcurrentValue(C_valueModType, C_moduleChannel, 0, C_valueParameter);
    xbuildStateTarget();
    XrequestProcess();
}

int XCTLNumericIOModuleComponent::XtoDeviceValue(double x) const
{
    const double uiSpan = uiMax - uiMin;
    const double dspSpan = (double) dspMax - (double) dspMin; // exact: no 32-bit overflow
    // Maps x by its share of the UI span. With UI 0 to 10 and DSP 0 to 255, x = 5 gives 127.5 and
    // so 127. An empty UI span yields dspMin instead of a division by zero.
    const double product = uiSpan != 0.0 ? (x - uiMin) / uiSpan * dspSpan : 0.0;
    // Only the offset is truncated, before dspMin is added: with DSP -100 to 100 an offset of 66.6
    // gives -34, where truncating the sum -33.4 would give -33.
    const double value = (double) dspMin + std::trunc(product);
    // NaN passes through a clamp, and converting it to int is undefined, so it is caught first.
    if (std::isnan(value))
        return dspMin;
    return (int) juce::jlimit(-2147483648.0, 2147483647.0, value);
}

double XCTLNumericIOModuleComponent::XfromDeviceValue(int r) const
{
    const double dspSpan = (double) dspMax - (double) dspMin;
    // An empty DSP span would divide by zero, so the result is then uiMin whatever r is.
    // Otherwise, with UI 0 to 10 and DSP 0 to 255, r = 51 gives 2.0.
    if (dspSpan == 0.0)
        return uiMin;
    return uiMin + (uiMax - uiMin) * ((double) r - (double) dspMin) / dspSpan;
}

void XCTLNumericIOModuleComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                         juce::Array<juce::String*>& reportTargets,
                                                         juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    if (valueProxy != nullptr)
    {
        const int control = xchangedControlSlot(ioValid, ioChanged);
        if (control > 0)
        {
            const double x = (double) *ioValues[control];
            if (XCTLNumericKind::Xdiffers(x, lastValue))
            {
                lastValue = x;
                xwriteOutput(C_readPin, x, ioValues, ioValid, ioChanged);
                xreport(reportTargets, reportValues, &stateTarget, juce::String(x));
            }
            // lastValue rather than x is sent, so an input that Xdiffers treats as equal sends the
            // value already kept.
            xsend(XtoDeviceValue(lastValue));
        }
        if (valueProxy->XhasValue())
        {
            const double previous = lastValue;
            lastValue = XfromDeviceValue((int) valueProxy->XgetCachedValue());
            xshowDeviceValue(lastValue, XCTLNumericKind::Xdiffers(lastValue, previous), juce::String(lastValue), ioValues,
                             ioValid, ioChanged, reportTargets, reportValues);
            xsend(XtoDeviceValue(lastValue));
        }
    }
    xfinishPass();
}

bool XCTLNumericIOModuleComponent::XcheckDSPRange(XControlBaseComponent* control)
{
    return control != nullptr;
}

bool XCTLNumericIOModuleComponent::XupdateDSPRange(XControlBaseComponent* control)
{
    if (control == nullptr)
        return false;
    const auto* definition = control->cachedParameterDefinition;
    // The limits are intersected as raw values and converted to display units only afterwards:
    // definition 0 to 1000 and control 100 to 5000 give the raw range 100 to 1000.
    const int top = definition != nullptr ? std::min(definition->maximum, control->maxValue) : control->maxValue;
    const int bottom = definition != nullptr ? std::max(control->minValue, definition->minimum) : control->minValue;
    const int step = definition != nullptr ? xeffectiveStep(*control, definition->step) : control->stepValue;
    uiMax = control->XconvertDisplayRawValueToDisplayDouble(top);
    uiMin = control->XconvertDisplayRawValueToDisplayDouble(bottom);
    uiStep = control->XconvertDisplayRawValueToDisplayDouble(step);
    // When either dyn flag is set, dspMax is the display maximum with its fraction cut off, so
    // 99.9 gives 99; dspMin comes from the control in both cases.
    dspMax = control->dynInputMax || control->dynOutputMax ? (int) uiMax : control->XgetDSPMaxValue();
    dspMin = control->XgetDSPMinValue();
    return true;
}

//==================================================================================================
// Byte stream

void XCTLBinaryIOModuleComponent::XinitializeProcessControl()
{
    xbuildStateTarget();
    lastValue.reset();
    XrequestProcess();
}

void XCTLBinaryIOModuleComponent::XcleanupProcessControl()
{
    XCTLIOModuleComponent::XcleanupProcessControl();
    const juce::ScopedLock hold(processLock);
    lastValue.reset();
}

void XCTLBinaryIOModuleComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                        juce::Array<juce::String*>& reportTargets,
                                                        juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    if (valueProxy != nullptr)
    {
        const int control = xchangedControlSlot(ioValid, ioChanged);
        // getBinaryData returns null for a value that holds no bytes, so such an input is neither
        // kept nor sent.
        if (control > 0)
            if (const auto* block = ioValues[control]->getBinaryData())
            {
                lastValue = *block;
                xreport(reportTargets, reportValues, &stateTarget,
                        XUtility::XconvertVarDataValueToString(*ioValues[control], X_VALUE_TYPE_BINARY));
                const juce::var value(lastValue);
                xwriteOutput(C_readPin, value, ioValues, ioValid, ioChanged);
                xsend(value);
            }
        if (valueProxy->XhasValue())
        {
            // The local var owns the bytes that block points to and has to outlive the copy into
            // lastValue.
            const juce::var device = valueProxy->XgetCachedValue();
            if (const auto* block = device.getBinaryData())
            {
                lastValue = *block;
                const juce::var value(lastValue);
                // No comparison guards this, so a pass that finds cached bytes writes and reports
                // them again. Unlike the other kinds, the value is not sent back to the device.
                xwriteOutput(C_readPin, value, ioValues, ioValid, ioChanged);
                xreport(reportTargets, reportValues, &stateTarget,
                        XUtility::XconvertVarDataValueToString(value, X_VALUE_TYPE_BINARY));
            }
        }
    }
    xfinishPass();
}

bool XCTLBinaryIOModuleComponent::XcheckDSPRange(XControlBaseComponent* control)
{
    return control != nullptr;
}

bool XCTLBinaryIOModuleComponent::XupdateDSPRange(XControlBaseComponent* control)
{
    // Bytes need no scaling, so a control is accepted without copying its ranges.
    return control != nullptr;
}
