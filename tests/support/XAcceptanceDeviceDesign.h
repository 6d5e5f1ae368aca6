#pragma once
// The acceptance design as the device tests run it: the widgets of page 0 bound to the simulated
// DSP device (XAcceptanceDSPDevice) under its MAC, and to a module parameter of the embedded
// library, so that what the device reports can be shown. Shared by the device acceptance tests and the
// device benchmarks.

#include "tests/support/XAcceptanceDesigns.h"

#include <string>

namespace acceptance_design
{
inline const std::string C_deviceMac = "02-44-5A-00-00-24";
constexpr uint64_t C_deviceID = 0x02445A000024ULL;
/** The module both widgets are bound to here: a parameter of the embedded library (a pan, -100 to
    100 in steps of 1), so that the widgets can show what the device reports; a widget bound to a
    module the library does not define sends its values but cannot show any. */
inline const char* const C_libraryModule = "LrMix__0";
constexpr int C_libraryParameter = 2;
/** The slider's and the meter's control strings, as the panel writes them for the design. */
inline const std::string C_sliderTarget = "/DSP/LrMix__0/7/0/0/0/2";
inline const std::string C_meterTarget = "/DSP/LrMix__0/8/1/0/0/2";

inline XAcceptanceDesign XacceptanceDeviceDesign()
{
    XAcceptanceDesign d;
    d.deviceID = C_deviceID;
    return d;
}

/** The acceptance design with both widgets bound to the library module. */
inline std::string XacceptanceDeviceDesignXML(const XAcceptanceDesign& d = XacceptanceDeviceDesign())
{
    std::string xml = XacceptanceDesignXML(d);
    const auto rebind = [&xml](const std::string& module, int parameter) {
        const std::string from = "MN=\"" + module + "\"";
        const size_t at = xml.find(from);
        if (at == std::string::npos)
            return;
        xml.replace(at, from.size(), "MN=\"" + std::string(C_libraryModule) + "\"");
        const std::string oldParameter = " P=\"" + std::to_string(parameter) + "\"";
        const size_t p = xml.find(oldParameter, at);
        if (p != std::string::npos)
            xml.replace(p, oldParameter.size(), " P=\"" + std::to_string(C_libraryParameter) + "\"");
    };
    rebind(C_sliderModule, C_sliderParameter);
    rebind(C_meterModule, C_meterParameter);
    return xml;
}

} // namespace acceptance_design
