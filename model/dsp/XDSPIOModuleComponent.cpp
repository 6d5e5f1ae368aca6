#include "model/dsp/XDSPIOModuleComponent.h"

#include "core/XLogger.h"

void XDSPIOModuleComponent::XobjectInitialize()
{
    physicalInputConnections = 0;
    physicalOutputConnections = 0;
    XDSPCompilableComponent::XobjectInitialize();
}

void XDSPIOModuleComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XDSPCompilableComponent::XobjectClone(target, deep);
    auto* module = dynamic_cast<XDSPIOModuleComponent*>(target);
    if (module == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPIOModuleComponent::XobjectClone: Invalid object type!");
        return;
    }
    module->physicalInputConnections = physicalInputConnections;
    module->physicalOutputConnections = physicalOutputConnections;
}
