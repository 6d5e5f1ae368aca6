#pragma once
// A Brivanta DSP design written from the device's byte layout, for the simulated device: a netlist
// image of 65536 bytes (module count in the core header; module, channel, aux, parameter and
// module-type tables per parameter index; perm IDs and names of the modules), preset records and
// the current-value block (byte 0 0x00, value i as big-endian 32 bits at 4608 + 4 i).

#include <map>

#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekParameterID.h"
#include "tests/net/XBrivantaDevicePeer.h"

namespace brivanta_test
{
/** Parameters per module of the test designs. */
constexpr int C_paramsPerModule = 16;

inline Bytes netlistBytes(int parameters)
{
    Bytes n(SimulatedDevice::C_netlistSize, 0xFF);
    std::fill(n.begin(), n.begin() + 24, 0);
    const int modules = (parameters + C_paramsPerModule - 1) / C_paramsPerModule;
    n[0] = (unsigned char) (modules >> 8);
    n[1] = (unsigned char) modules;
    for (int i = 0; i < parameters && i < 4096; ++i)
    {
        const int perm = i / C_paramsPerModule + 1;
        n[4096 + 2 * i] = (unsigned char) (perm >> 8);
        n[4096 + 2 * i + 1] = (unsigned char) perm;
        n[12288 + 2 * i] = 0;
        n[12288 + 2 * i + 1] = (unsigned char) (i % C_paramsPerModule);
        n[20480 + 2 * i] = 0;
        n[20480 + 2 * i + 1] = 0;
        n[28672 + 2 * i] = 0;
        n[28672 + 2 * i + 1] = (unsigned char) (i % 7);
        n[36864 + i] = 2;
    }
    for (int m = 0; m < modules && m < 512; ++m)
    {
        n[62464 + 2 * m] = (unsigned char) ((m + 1) >> 8);
        n[62464 + 2 * m + 1] = (unsigned char) (m + 1);
        const std::string name = "MOD" + std::to_string(m + 1);
        for (size_t k = 0; k < 8; ++k)
            n[57344 + 8 * m + k] = k < name.size() ? (unsigned char) name[k] : 0;
    }
    return n;
}

/** The MD5 the device reports for a netlist: over its core area, the first 4096 bytes. */
inline std::string netlistHash(const Bytes& netlist)
{
    return md5Of(Bytes(netlist.begin(), netlist.begin() + 4096));
}

inline Bytes presetRecord(int seed)
{
    Bytes r = randomBytes(20992, (unsigned) seed);
    r[0] = 0x00;
    return r;
}

/** The current values: value i is 7 i - 1000. */
inline int32_t valueOf(int i) { return 7 * i - 1000; }

inline Bytes valueBlock(int parameters)
{
    Bytes b(SimulatedDevice::C_valueBlockSize, 0xFF);
    b[0] = 0x00;
    for (int i = 0; i < parameters && 4608 + 4 * i + 3 < (int) b.size(); ++i)
    {
        const auto v = (uint32_t) valueOf(i);
        b[4608 + 4 * i] = (unsigned char) (v >> 24);
        b[4608 + 4 * i + 1] = (unsigned char) (v >> 16);
        b[4608 + 4 * i + 2] = (unsigned char) (v >> 8);
        b[4608 + 4 * i + 3] = (unsigned char) v;
    }
    return b;
}

/** Puts a whole design on the device: netlist, schematic, presets and current values. */
inline void installDesign(SimulatedDevice& device, int parameters, const std::map<int, Bytes>& presets,
                          const Bytes& schematic)
{
    const Bytes netlist = netlistBytes(parameters);
    const std::string hash = netlistHash(netlist);
    const std::string schematicHash = md5Of(schematic);
    for (auto& [n, record] : presets)
        SimulatedDevice::presetHash(record); // hashed once, outside the device's lock
    device.edit([&](SimulatedDevice::State& s) {
        s.netlist = netlist;
        s.netlistInfoSize = 4096;
        s.netlistInfoHash = hash;
        s.schematic = schematic;
        s.schematicInfoSize = (uint32_t) schematic.size();
        s.schematicInfoHash = schematicHash;
        s.presets = presets;
        s.currentValues = valueBlock(parameters);
    });
}

/** The identity of parameter index i of a netlist, as the proxy derives it. */
inline XDSPDormekParameterID parameterAt(const Bytes& netlist, uint64_t deviceID, unsigned int i)
{
    XDSPBrivantaNetlist image;
    image.XinitializeNetlistHeader(deviceID, 1);
    std::memcpy(image.XgetBuffer(), netlist.data(), netlist.size());
    image.XUpdateCacheFromBuffer((unsigned int) netlist.size());
    XDSPDormekParameterID id;
    image.XobtainParamIDFromIndex(i, id);
    return id;
}
} // namespace brivanta_test
