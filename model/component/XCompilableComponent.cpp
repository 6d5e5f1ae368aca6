#include "model/component/XCompilableComponent.h"

void XCompilableComponent::XaddModuleListener(XModuleComponentListener* listener)
{
    if (listener != nullptr)
        moduleListeners.addIfNotAlreadyThere(listener);
}

void XCompilableComponent::XremoveModuleListener(XModuleComponentListener* listener)
{
    moduleListeners.removeAllInstancesOf(listener);
}

void XCompilableComponent::XnotifyCurrentValueUpdated(unsigned int key, bool all)
{
    for (int index = moduleListeners.size(); --index >= 0;)
    {
        index = juce::jmin(index, moduleListeners.size() - 1);
        if (index < 0)
            break;
        moduleListeners.getUnchecked(index)->XcurrentValueUpdatedHandler(key, all);
    }
}

bool XCompilableComponent::XgetCurrentValue(unsigned int, juce::var&)
{
    return false;
}

bool XCompilableComponent::XsetCurrentValue(unsigned int, const juce::var&)
{
    return false;
}
