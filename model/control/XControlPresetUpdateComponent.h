#pragma once
// The preset-update button of a control-panel page: a widget model that adds nothing to the base.
// Owned by its page; message thread only.

#include "model/control/XControlBaseComponent.h"

class XControlPresetUpdateComponent : public XControlBaseComponent
{
public:
    XControlPresetUpdateComponent() = default;
    ~XControlPresetUpdateComponent() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlPresetUpdateComponent)
};
