#pragma once
// Shared by the tests of the compilable module base, of the DSP modules and of the widgets bound to
// modules: a module kind that draws no buffers, for tests that do not compile, and current values
// made by hand.

#include <initializer_list>
#include <memory>
#include "model/component/XCompilableComponent.h"

/** A compilable module kind without buffers; its parameters take the process type of DSP modules. */
class XPlainCompilableModule : public XCompilableComponent
{
public:
    unsigned short XgetNextIOBuffer(int, unsigned short&, unsigned short&) override { return C_noBuffer; }
    void XreleaseIOBuffer(int, unsigned short) override {}
    unsigned short XgetEmptyInputIOBuffer(int, unsigned short&, unsigned short&) override { return C_noBuffer; }
    unsigned short XgetEmptyOutputIOBuffer(int, unsigned short&, unsigned short&) override { return C_noBuffer; }
    int XdetermineKaltorProcessType(DormekValueDataType type) override { return type == X_VALUE_TYPE_BINARY ? 2 : 0; }

private:
    static constexpr unsigned short C_noBuffer = 0xFFFF;
};

/** Gives the module a current-value set with the keys, each holding key * 10. */
inline void xgiveCurrentValues(XCompilableComponent& module, std::initializer_list<int> keys)
{
    module.currentValueSet = std::make_unique<XModulePreset>();
    module.currentValueSet->presetID = XCompilableComponent::C_currentValuePresetID;
    for (int key : keys)
    {
        juce::var v(key * 10);
        module.currentValueSet->XsetValue(key, v);
    }
}
