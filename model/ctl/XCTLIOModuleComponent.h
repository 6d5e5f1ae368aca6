#pragma once
// The IO bridge blocks: one device parameter that a panel control also controls, brought into the
// control logic. What reaches the "Control" input goes to the device through the parameter's value
// proxy, and the device's value comes out on "Read". One block per value kind (logic, numeric, byte
// stream); the editor creates one for a dropped panel control, copies the control's ranges into it
// and binds it to the control's first parameter identity.

#include "model/ctl/XCTLCompilableComponent.h"

class XControlBaseComponent;
class XDSPProxy;

class XCTLIOModuleComponent : public XCTLCompilableComponent
{
public:
    static const juce::String C_uiMaxTag;  // " UI_MAX=\""
    static const juce::String C_uiMinTag;  // " UI_MIN=\""
    static const juce::String C_uiStepTag; // " UI_STEP=\""
    static const juce::String C_dspMaxTag; // " DSP_MAX=\""
    static const juce::String C_dspMinTag; // " DSP_MIN=\""

    static constexpr int C_defaultDSPMax = 2147483647;
    static constexpr int C_defaultDSPMin = -2147483647;
    static constexpr double C_defaultUIMax = 2147483647.0;
    static constexpr double C_defaultUIMin = -2147483647.0;
    static constexpr double C_defaultUIStep = 2147483647.0;

    /** Lets go of the value proxy. */
    ~XCTLIOModuleComponent() override;

    /** The compilable initialisation, the default ranges and no value proxy. */
    void XobjectInitialize() override;
    /** The compilable copy; the ranges and the proxy are not copied (a copy has the defaults). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The compilable attributes and the five ranges (a missing one takes its default). */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** A bridge runs in every pass. */
    bool XneedToProcessModule(bool* ioChanged) override;
    /** Lets go of the value proxy (each leaf then frees its own state). */
    void XcleanupProcessControl() override;

    /** Whether the control suits the bridge. */
    virtual bool XcheckDSPRange(XControlBaseComponent* control) = 0;
    /** Copies the control's ranges into the bridge; false when the control does not suit it. */
    virtual bool XupdateDSPRange(XControlBaseComponent* control) = 0;

    /** Takes the value proxy of the bound identity on the device from the value-proxy manager,
        holding one use count on it until cleanup, so that no cleanup pass of the manager can
        delete it under a pass. False (no proxy) without a bound identity or when the manager has
        none for it. Not while a pass runs. */
    bool XattachValueProxy(long long deviceKey);
    /** Lets go of the value proxy (its use count goes down). */
    void XreleaseValueProxy();

    /** Value proxy of the bound parameter on the device, held; null when none. */
    XDSPProxy* valueProxy = nullptr;
    int dspMax = C_defaultDSPMax;
    int dspMin = C_defaultDSPMin;
    double uiMax = C_defaultUIMax;
    double uiMin = C_defaultUIMin;
    double uiStep = C_defaultUIStep;

protected:
    /** The slot of "Control" when its number is above 0 and its value is valid and changed; -1
        otherwise. */
    int xchangedControlSlot(bool* ioValid, bool* ioChanged) const;
    /** Hands value to the proxy when it is online. */
    void xsend(const juce::var& value);
    /** The device's value onto "Read": its changed flag set and stateTarget reported (with text)
        when the slot held no value yet or the value differs; valid in any case. */
    void xshowDeviceValue(const juce::var& value, bool differs, const juce::String& text, juce::var** ioValues,
                          bool* ioValid, bool* ioChanged, juce::Array<juce::String*>& reportTargets,
                          juce::StringArray& reportValues);
    /** Builds the control string of the one reported parameter (9, 255, 0, 0). */
    void xbuildStateTarget();

    juce::String stateTarget;
};

/** The logic bridge: true sends dspMax, false dspMin; any device value other than dspMin is true. */
class XCTLLogicIOModuleComponent : public XCTLIOModuleComponent
{
public:
    void XinitializeProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** True when the control's device range spans exactly 1. */
    bool XcheckDSPRange(XControlBaseComponent* control) override;
    bool XupdateDSPRange(XControlBaseComponent* control) override;

    bool lastValue = false;
};

/** The numeric bridge: uiMin..uiMax on the logic side maps linearly onto dspMin..dspMax. */
class XCTLNumericIOModuleComponent : public XCTLIOModuleComponent
{
public:
    void XinitializeProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    bool XcheckDSPRange(XControlBaseComponent* control) override;
    bool XupdateDSPRange(XControlBaseComponent* control) override;

    /** The device value of a logic-side value: truncated toward zero, without integer overflow. */
    int XtoDeviceValue(double x) const;
    /** The logic-side value of a device value. */
    double XfromDeviceValue(int r) const;

    double lastValue = 0.0;
};

/** The byte-stream bridge: bytes pass both ways unchanged, without comparison with earlier ones. */
class XCTLBinaryIOModuleComponent : public XCTLIOModuleComponent
{
public:
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    bool XcheckDSPRange(XControlBaseComponent* control) override;
    bool XupdateDSPRange(XControlBaseComponent* control) override;

    juce::MemoryBlock lastValue;
};
