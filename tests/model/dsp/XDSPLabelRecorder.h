#pragma once
// A container stand-in for the label tests of DSP modules: records every point label change that
// reaches it as one line of the changed point's type, behaviour, index, the flag and the label.

#include "model/component/XComponent.h"
#include "model/component/XIO.h"

class XDSPLabelRecorder : public XComponent
{
public:
    bool XtriggerConnectivityComponentLabelChange(bool, XComponent* point, XComponent*, bool flag,
                                                  juce::String& label) override
    {
        auto* io = dynamic_cast<XIO*>(point);
        changes.add(io == nullptr ? juce::String("not a point")
                                  : "type " + juce::String(io->ioPointType) + " behaviour " + juce::String(io->ioBehavior)
                                        + " index " + juce::String(io->ioPointNum) + " flag " + juce::String((int) flag)
                                        + " label " + label);
        return true;
    }

    juce::StringArray changes;
};
