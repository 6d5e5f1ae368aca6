#pragma once
// The controls of a CAN bus panel's page: buttons and dials numbered CONTROL_ID on the panel, bound
// to device parameters like every widget. Owned by the CAN page; message thread only.

#include "model/control/XControlBaseComponent.h"

class XControlCANControlComponent : public XControlBaseComponent
{
public:
    /** Attribute text: a blank, CONTROL_ID, an equals sign and a double quote. */
    static const juce::String C_canControlIDTag;

    ~XControlCANControlComponent() override = default;

    /** Control 0; then the base's values. */
    void XobjectInitialize() override;
    /** The base's copy, then (for a CAN-control target) the control number. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base attributes, then CONTROL_ID (low 8 bits). */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The base attributes, then CONTROL_ID when not 0. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    /** The base rows without the unit row. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;

    juce::uint8 controlID = 0;

protected:
    /** Made only as a button or a dial. */
    XControlCANControlComponent() = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlCANControlComponent)
};

class XControlCANButtonComponent : public XControlCANControlComponent
{
public:
    XControlCANButtonComponent() = default;
    ~XControlCANButtonComponent() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlCANButtonComponent)
};

class XControlCANDialComponent : public XControlCANControlComponent
{
public:
    XControlCANDialComponent() = default;
    ~XControlCANDialComponent() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlCANDialComponent)
};
