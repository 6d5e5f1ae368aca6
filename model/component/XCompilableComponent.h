#pragma once
// A module of a design that compiles into a device (a DSP module or a control-logic block), as far
// as the widget models attached to it in offline data mode reach it: its module listeners and its
// current values, kept by 32-bit parameter key. The schematic modules build on it and keep the
// current values themselves; this base holds none. Owned by its schematic; message thread only.

#include <juce_core/juce_core.h>

#include "model/component/XComponent.h"
#include "model/component/XModuleComponentListener.h"

class XCompilableComponent : public XComponent
{
public:
    XCompilableComponent() = default;
    ~XCompilableComponent() override = default;

    /** Adds a module listener once; null is ignored. */
    void XaddModuleListener(XModuleComponentListener* listener);
    void XremoveModuleListener(XModuleComponentListener* listener);
    /** Tells every module listener, the last registered first, that the value under the key changed;
        a listener that leaves during its call disturbs nothing. */
    void XnotifyCurrentValueUpdated(unsigned int key, bool all);

    /** The current value under the key; false when the module keeps no current values or none
        under the key. */
    virtual bool XgetCurrentValue(unsigned int key, juce::var& value);
    /** Stores the value under the key; false when the module keeps no current values or refuses the
        value (the module says why). */
    virtual bool XsetCurrentValue(unsigned int key, const juce::var& value);

    /** The widget models attached in offline data mode, in attachment order; not owned. */
    juce::Array<XModuleComponentListener*> moduleListeners;

private:
    JUCE_DECLARE_NON_COPYABLE(XCompilableComponent)
};
