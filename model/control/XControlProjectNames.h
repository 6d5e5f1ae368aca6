#pragma once
// What a widget asks of the enclosing design project: the device, module and parameter names its
// property rows show for its bound DSP parameters, and which device holds a project-wide role. The
// project document implements this interface; a widget finds it by walking up its enclosing
// containers. Message thread only.

#include <juce_core/juce_core.h>

class XControlProjectNames
{
public:
    /** The project-wide roles: scheduler master and controller master. */
    static constexpr int C_schedulerOption = 0;
    static constexpr int C_controllerOption = 1;

    virtual ~XControlProjectNames() = default;

    /** The project ID of the device holding the role; 0 when none does. */
    virtual unsigned short XgetProjectOptionDeviceID(int) { return 0; }

    /** The name of the project's device with that project ID; empty for 0 or an unknown ID. */
    virtual juce::String XgetProjectDeviceName(unsigned short deviceProjectID) = 0;
    /** The module's name in the project's schematic of that device. */
    virtual juce::String XgetProjectDeviceModuleName(unsigned short deviceProjectID, unsigned short moduleID) = 0;
    /** The name of one parameter of that module. */
    virtual juce::String XgetProjectDeviceModuleParamName(unsigned short deviceProjectID, unsigned short moduleID,
                                                          unsigned char paramID) = 0;
    /** The module name as the device itself keeps it, only for Kaltor DSP, Brivanta DSP and
        Brivanta console devices; empty otherwise. */
    virtual juce::String XgetDeviceDSPModuleName(unsigned short deviceProjectID, unsigned short moduleID) = 0;
};
