// Data: the class constants of the widget model base, each built on first use so that no start-up
// object of another file depends on the order in which files are initialised.

#include "model/control/XControlBaseComponent.h"

// Hands out shared, read-only strings and empty containers through functions that each hold one
// function-local static. The object is built when its function is first called, an initialisation
// C++ makes thread-safe, and later calls return a reference to that same object. Callers can
// therefore keep the reference while the program runs, but not use it after static destruction.
// The texts named Tag share one shape: a leading space, an attribute name, an equals sign and an
// opening quote, so that a value and a closing quote complete the attribute.
const juce::String& XControlBaseComponent::C_controlThirdPartyTag()
{
    static const juce::String tag(" THIRD_PARTY=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_control3rdPartyTag()
{
    static const juce::String tag(" 3RD_PARTY=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlGenericTag()
{
    static const juce::String tag(" GENERIC=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlLuaDriverTag()
{
    static const juce::String tag(" LUA_DRIVER=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlDalmiranteTag()
{
    static const juce::String tag(" DALMIRANTE=\"");
    return tag;
}

// The leading space also keeps a search for this text from matching inside a longer name: in
// Y_MAX="5" it finds nothing, because an underscore stands before MAX.
const juce::String& XControlBaseComponent::C_controlMaxTag()
{
    static const juce::String tag(" MAX=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlMinTag()
{
    static const juce::String tag(" MIN=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlStepTag()
{
    static const juce::String tag(" STEP=\"");
    return tag;
}

// The function name and the attribute differ here: the text is VALUE, so a search for TARGET does
// not lead to it.
const juce::String& XControlBaseComponent::C_controlTargetTag()
{
    static const juce::String tag(" VALUE=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_nonControlTag()
{
    static const juce::String tag(" NON_CONTROLLABLE=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_onlineDisabledTag()
{
    static const juce::String tag(" ONLINE_DISABLE=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlUseAuxTag()
{
    static const juce::String tag(" USE_AUX=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlToAllDeviceTag()
{
    static const juce::String tag(" TO_ALL_DEVICES=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlDeviceListTag()
{
    static const juce::String tag(" ALL_DEVICE_ID=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlDSPTypeListTag()
{
    static const juce::String tag(" ALL_DSP_TYPE=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlNetworkDelayTag()
{
    static const juce::String tag(" NET_DELAY=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlAlwaysOnlineTag()
{
    static const juce::String tag(" ALWAYS_ONLINE=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlDescriptionTag()
{
    static const juce::String tag(" CTRL_DESC=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_controlShowUnitTag()
{
    static const juce::String tag(" SHOW_UNIT=\"");
    return tag;
}

const juce::String& XControlBaseComponent::C_optionStringTokens()
{
    static const juce::String text(",");
    return text;
}

const juce::String& XControlBaseComponent::C_optionStringQuotes()
{
    static const juce::String text("'");
    return text;
}

const juce::String& XControlBaseComponent::C_brivantaPresetModuleDefName()
{
    static const juce::String text("CPU____0");
    return text;
}

const juce::String& XControlBaseComponent::C_kaltorPresetModuleDefName()
{
    static const juce::String text("KLTCPU_0");
    return text;
}

// Lets a function that returns a list by reference answer "no texts" without a dangling temporary,
// as XgetParameterStringList does. Being const, it stays empty for everyone who shares it.
const juce::StringArray& XControlBaseComponent::C_emptyStringArray()
{
    static const juce::StringArray texts;
    return texts;
}

// The same device for option IDs: the property rows fall back to it when no parameter definition
// is cached.
const juce::Array<int>& XControlBaseComponent::C_emptyValueArray()
{
    static const juce::Array<int> values;
    return values;
}
