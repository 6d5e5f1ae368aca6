#pragma once
// Shared by the widget value tests: a widget fresh from the object factory, a parameter definition
// with a chosen range and display, a view that counts what the widget tells it, and a DSP module
// of a design that keeps its current values in a map and records what its widgets store.

#include <map>
#include <memory>
#include <vector>

#include "model/component/XCompilableComponent.h"
#include "tests/model/component/XCompilableTestSupport.h"
#include "model/control/XControlBaseComponent.h"
#include "model/control/XControlObjectCreators.h"
#include "object/XParameterDefinition.h"

namespace control_test
{
/** The preset-update widget (it adds nothing to the base), fresh from the object factory. */
inline std::unique_ptr<XControlBaseComponent> makeWidget()
{
    XControlObjectCreators::Xregister();
    return std::unique_ptr<XControlBaseComponent>(
        dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(112015, nullptr, nullptr)));
}

/** Binds the identity (owned by the widget from now on) with its key. */
template <class ID>
ID* bind(XControlBaseComponent& widget, std::unique_ptr<ID> id)
{
    const int key = id->XregenerateParamKey();
    widget.parameterList.add(id.get());
    widget.parameterKeySet.set(key, key);
    return id.release();
}

/** D_MIN, D_MAX, D_STEP, PRECISION, the display decimals and UNIT of a definition. */
inline void setRange(XParameterDefinition& definition, int minimum, int maximum, int step, int precision,
                     int displayDecimals, const juce::String& unit = {})
{
    definition.minimum = minimum;
    definition.maximum = maximum;
    definition.step = step;
    definition.precision = (unsigned short) precision;
    definition.displayDecimals = displayDecimals;
    definition.displayFormat = "%." + juce::String(displayDecimals) + "f";
    definition.unit = unit;
}

/** A view of the widget: counts the value messages and records the online messages. */
struct ValueListener : XControlComponentListener
{
    explicit ValueListener(XControlBaseComponent& model) : widget(model) { widget.XaddControlListener(this); }
    ~ValueListener() override { widget.XremoveControlListener(this); }
    void XcontrolComponentOnlineStatusChangedHandler(XBaseObject*, bool enabled) override { online.push_back(enabled); }
    void XcontrolComponentValueChangedHandler(XBaseObject*) override { ++values; }

    XControlBaseComponent& widget;
    int values = 0;
    std::vector<bool> online;
};

/** A DSP module whose current values live in a map (none at all while withValues is off); each
    store is recorded. */
struct MapModule : XPlainCompilableModule
{
    bool XgetCurrentValue(unsigned int key, juce::var& value) override
    {
        auto found = values.find(key);
        if (!withValues || found == values.end())
            return false;
        value = found->second;
        return true;
    }
    bool XsetCurrentValue(unsigned int key, const juce::var& value) override
    {
        if (!withValues)
            return false;
        values[key] = value;
        stores.push_back({ key, value });
        return true;
    }

    bool withValues = true;
    std::map<unsigned int, juce::var> values;
    std::vector<std::pair<unsigned int, juce::var>> stores;
};
} // namespace control_test
